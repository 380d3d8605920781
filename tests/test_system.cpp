// System-level statements: PARAMETER, PORT and IO_INTERFACE outside every
// block, and whatever else stands there.
#include "TestSupport.h"

#include <KestHardware/Hardware.h>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <iterator>
#include <random>
#include <string>
#include <vector>

namespace {

using kest_test::BaseParser;
using kest_test::EntryTexts;
using kest_test::kSystemSyntax;
using kest_test::Mhs;
using kest_test::Report;
using kest_test::Str;
using kest_test::StringBase;
using KestHardware::HwPort;
using KestHardware::NameValue;
using KestHardware::Property;
using KestHardware::PsfComp;

std::string EnvTrace(const char* value)
{
    return std::string(kest_test::kAllowAnyPropertyVariable) + "=" + value + "\n";
}

std::string ParamSubTrace(const char* sub_name)
{
    return std::string("\nDealing with ") + sub_name + "\n";
}

std::string InvalidDir(const char* value)
{
    return std::string("Invalid DIR value '") + value + "': use I, O or IO";
}

const char* EnvName(const char* env)
{
    return env == nullptr ? "unset" : env;
}

const char* const kOnlyVersion = "Only PARAMETER VERSION is allowed in MHS file";
const char* const kBadVersion = "Only version 2.1.0 is supported.";

class SystemStatements : public kest_test::MhsFixture {
protected:
    std::vector<std::string> Entries(Mhs::NodeType kind) const
    {
        return EntryTexts(mhs->GetPsfCompSeqRef(kind));
    }

    // The directions of the system ports, in order.
    std::vector<std::string> Directions() const
    {
        std::vector<std::string> out;
        for (const PsfComp* comp : mhs->GetPsfCompSeqRef(Mhs::NODE_PORT)) {
            const HwPort* port = dynamic_cast<const HwPort*>(comp);
            out.push_back(port == nullptr ? "(not a port)" : Str(port->GetDirection()));
        }
        return out;
    }

    const Property* Entry(Mhs::NodeType kind, std::size_t index) const
    {
        const std::vector<PsfComp*>& all = mhs->GetPsfCompSeqRef(kind);
        if (index >= all.size()) {
            ADD_FAILURE() << "no entry " << index << " of kind " << kind;
            return nullptr;
        }
        return static_cast<const Property*>(all[index]);
    }

    static void SetEnv(const char* env)
    {
        if (env != nullptr) AllowAnyProperty(env);
    }
};

struct SystemCase {
    const char* text;
    const char* env; // the variable's value; null: unset
    std::vector<std::string> parameters;
    std::vector<std::string> io_interfaces;
    std::vector<std::string> ports;
    std::vector<Report> reports;
    std::vector<std::string> debug;
};

// ---------------------------------------------------------------------------
// PARAMETER

TEST_F(SystemStatements, ParameterStatements)
{
    const SystemCase cases[] = {
        // The version is taken whatever the variable says, and without
        // reading it.
        {"PARAMETER VERSION = 2.1.0", nullptr, {"VERSION = 2.1.0"}, {}, {}, {}, {}},
        {"PARAMETER VERSION = 2.1.0", "1", {"VERSION = 2.1.0"}, {}, {}, {}, {}},
        {"PARAMETER version = 2.1.0", nullptr, {"version = 2.1.0"}, {}, {}, {}, {}},
        {"PARAMETER\tVERSION\t=\t2.1.0", nullptr, {"VERSION = 2.1.0"}, {}, {}, {}, {}},
        // Another version is reported and added all the same.
        {"PARAMETER VERSION = 2.0.0", nullptr, {"VERSION = 2.0.0"}, {}, {}, {{1, kBadVersion}}, {}},
        {"PARAMETER VERSION = 2.1.0.1", nullptr, {"VERSION = 2.1.0.1"}, {}, {}, {{1, kBadVersion}}, {}},
        {"PARAMETER VERSION =",
         nullptr,
         {"VERSION ="},
         {},
         {},
         {{1, "PARAMETER value is not specified"}, {1, kBadVersion}},
         {}},
        {"PARAMETER VERSION",
         "1",
         {"VERSION ="},
         {},
         {},
         {{1, "PARAMETER value is not specified"}, {1, kBadVersion}},
         {}},
        // Pairs after the version are neither read nor reported.
        {"PARAMETER VERSION = 2.1.0, X = 1", nullptr, {"VERSION = 2.1.0"}, {}, {}, {}, {}},
        {"PARAMETER VERSION = 2.1.0, X = 1, = 2, Y =", "1", {"VERSION = 2.1.0"}, {}, {}, {}, {}},
        {"PARAMETER VERSION = 1.0, X = 1", "1", {"VERSION = 1.0"}, {}, {}, {{1, kBadVersion}}, {}},
        // Seven characters make the version.
        {"PARAMETER VERSIONS = 2.1.0", nullptr, {"VERSIONS = 2.1.0"}, {}, {}, {}, {}},
        {"PARAMETER VERSIONS = 2.0", nullptr, {"VERSIONS = 2.0"}, {}, {}, {{1, kBadVersion}}, {}},
        {"PARAMETER VERSIO = 2.1.0", nullptr, {}, {}, {}, {{1, kOnlyVersion}}, {EnvTrace("")}},
        // Any other parameter needs the variable, read for each statement.
        {"PARAMETER X = 1", nullptr, {}, {}, {}, {{1, kOnlyVersion}}, {EnvTrace("")}},
        {"PARAMETER X = 1", "", {}, {}, {}, {{1, kOnlyVersion}}, {EnvTrace("")}},
        {"PARAMETER X = 1, A = 2", nullptr, {}, {}, {}, {{1, kOnlyVersion}}, {EnvTrace("")}},
        {"PARAMETER X = 1", "on", {"X = 1"}, {}, {}, {}, {EnvTrace("on")}},
        {"PARAMETER X",
         nullptr,
         {},
         {},
         {},
         {{1, "PARAMETER value is not specified"}, {1, kOnlyVersion}},
         {EnvTrace("")}},
        {"PARAMETER X", "1", {"X ="}, {}, {}, {{1, "PARAMETER value is not specified"}}, {EnvTrace("1")}},
        // Each pair is traced as soon as it is taken, the nameless one too.
        {"PARAMETER X = 1, A = 2, = 3, B =",
         "1",
         {"X = 1, A = 2, B ="},
         {},
         {},
         {{1, "property name is not specified"}, {1, "property value is not specified"}},
         {EnvTrace("1"), ParamSubTrace("A"), ParamSubTrace(""), ParamSubTrace("B")}},
        // A sub-name given twice takes the later value.
        {"PARAMETER X = 1, A = 2, A = 3",
         "1",
         {"X = 1, A = 3"},
         {},
         {},
         {},
         {EnvTrace("1"), ParamSubTrace("A"), ParamSubTrace("A")}},
        {"PARAMETER = 1", "1", {}, {}, {}, {{1, "PARAMETER name is not specified"}}, {}},
        {"PARAMETER", nullptr, {}, {}, {}, {{1, "PARAMETER name is not specified"}}, {}},
        {"PARAMETERX = 1", "1", {"X = 1"}, {}, {}, {}, {EnvTrace("1")}},
        // No duplicate test at system level.
        {"PARAMETER X = 1;PARAMETER X = 2",
         "1",
         {"X = 1", "X = 2"},
         {},
         {},
         {},
         {EnvTrace("1"), EnvTrace("1")}},
        {"PARAMETER VERSION = 2.1.0;PARAMETER VERSION = 2.1.0",
         nullptr,
         {"VERSION = 2.1.0", "VERSION = 2.1.0"},
         {},
         {},
         {},
         {}},
        {"PARAMETER X = 1;PARAMETER VERSION = 2.1.0;PARAMETER Y = 2",
         nullptr,
         {"VERSION = 2.1.0"},
         {},
         {},
         {{1, kOnlyVersion}, {3, kOnlyVersion}},
         {EnvTrace(""), EnvTrace("")}},
    };
    for (const SystemCase& c : cases) {
        SCOPED_TRACE(std::string(c.text) + " [variable " + EnvName(c.env) + "]");
        SetUp();
        SetEnv(c.env);
        const int count = Populate(c.text);
        EXPECT_THAT(Entries(Mhs::NODE_PARAMETER), ::testing::ElementsAreArray(c.parameters));
        EXPECT_THAT(Entries(Mhs::NODE_IO_INTERFACE), ::testing::ElementsAreArray(c.io_interfaces));
        EXPECT_THAT(Entries(Mhs::NODE_PORT), ::testing::ElementsAreArray(c.ports));
        EXPECT_THAT(kest_test::Reports(), ::testing::ElementsAreArray(c.reports));
        EXPECT_EQ(count, static_cast<int>(c.reports.size()));
        EXPECT_THAT(Port_MsgManData::GetDebugLines(), ::testing::ElementsAreArray(c.debug));
        EXPECT_TRUE(kest_test::Instances(*mhs).empty());
        TearDown();
    }
}

// ---------------------------------------------------------------------------
// PORT and IO_INTERFACE, and what no keyword matches. None of these reads the
// variable, so every case runs with it unset and set.

struct PortCase {
    const char* text;
    std::vector<std::string> io_interfaces;
    std::vector<std::string> ports;
    std::vector<std::string> directions; // of the ports, in order
    std::vector<Report> reports;
};

TEST_F(SystemStatements, PortInterfaceAndUnknownStatements)
{
    const PortCase cases[] = {
        {"PORT clk = sys_clk", {}, {"clk = sys_clk"}, {""}, {}},
        {"port clk = sys_clk", {}, {"clk = sys_clk"}, {""}, {}},
        {"PORT p", {}, {"p ="}, {""}, {}},
        {"PORT p =", {}, {"p ="}, {""}, {}},
        {"PORT = x", {}, {}, {}, {{1, "Port name is not specified"}}},
        {"PORT = x, DIR = sideways", {}, {}, {}, {{1, "Port name is not specified"}}},
        {"PORT", {}, {}, {}, {{1, "Port name is not specified"}}},
        // The keyword is a prefix: the rest of the word starts the name.
        {"PORTX = 1", {}, {"X = 1"}, {""}, {}},
        {"PORTS a = b", {}, {"S a = b"}, {""}, {}},
        // Sub-properties of a system port need no variable.
        {"PORT p = q, A = 1, B = 2", {}, {"p = q, A = 1, B = 2"}, {""}, {}},
        {"PORT p = q, DIR = I", {}, {"p = q, DIR = I"}, {"I"}, {}},
        {"PORT p = q, dir = io", {}, {"p = q, dir = io"}, {"io"}, {}},
        // The nameless pair is skipped; DIR goes in with its empty value,
        // then is checked, and still sets the direction.
        {"PORT p = q, = I, DIR =",
         {},
         {"p = q, DIR ="},
         {""},
         {{1, "Port property name is not specified"},
          {1, "Port property value is not specified"},
          {1, InvalidDir("")}}},
        {"PORT p = q, DIR = X", {}, {"p = q, DIR = X"}, {"X"}, {{1, InvalidDir("X")}}},
        // One message string for the statement: each complaint replaces the
        // last, and a sub-property that passes reports nothing.
        {"PORT p = q, DIR = X, dir = Y, A = 1",
         {},
         {"p = q, DIR = X, dir = Y, A = 1"},
         {"X"},
         {{1, InvalidDir("X")}, {1, InvalidDir("Y")}}},
        {"PORT p = q, dir = Y, A = 1, DIR = O",
         {},
         {"p = q, dir = Y, A = 1, DIR = O"},
         {"O"},
         {{1, InvalidDir("Y")}}},
        // A refused add is still looked up, checked and given its direction:
        // the sub-property found is the first one.
        {"PORT p = q, DIR = X, DIR = I",
         {},
         {"p = q, DIR = X"},
         {"X"},
         {{1, InvalidDir("X")}, {1, "Error adding subproperty 'DIR' to PORT"}, {1, InvalidDir("X")}}},
        {"PORT p = q, DIR = I, DIR = X",
         {},
         {"p = q, DIR = I"},
         {"I"},
         {{1, "Error adding subproperty 'DIR' to PORT"}}},
        {"PORT p = q, A = 1, A = 2",
         {},
         {"p = q, A = 1"},
         {""},
         {{1, "Error adding subproperty 'A' to PORT"}}},
        // No duplicate test at system level, and order is kept.
        {"PORT p = q;PORT p = q", {}, {"p = q", "p = q"}, {"", ""}, {}},
        {"PORT b = 1, DIR = O;PORT a = 2", {}, {"b = 1, DIR = O", "a = 2"}, {"O", ""}, {}},
        {"IO_INTERFACE i = v", {"i = v"}, {}, {}, {}},
        {"IO_INTERFACE i", {"i ="}, {}, {}, {}},
        {"IO_INTERFACEX = 1", {"X = 1"}, {}, {}, {}},
        {"IO_INTERFACE", {}, {}, {}, {{1, "IO_INTERFACE name is not specified"}}},
        {"IO_INTERFACE = v, A = 1", {}, {}, {}, {{1, "IO_INTERFACE name is not specified"}}},
        {"IO_INTERFACE i = v, A = 1", {"i = v, A = 1"}, {}, {}, {}},
        // No DIR step and no check for an IO interface.
        {"IO_INTERFACE i = v, DIR = X", {"i = v, DIR = X"}, {}, {}, {}},
        {"IO_INTERFACE i = v, = 1, B =, A = 1, A = 2",
         {"i = v, B =, A = 1"},
         {},
         {},
         {{1, "IO_INTERFACE property name is not specified"},
          {1, "IO_INTERFACE property value is not specified"},
          {1, "Error adding subproperty 'A' to IO_INTERFACE"}}},
        {"IO_INTERFACE i = 1;IO_INTERFACE i = 2", {"i = 1", "i = 2"}, {}, {}, {}},
        // Bus interfaces live only inside instances.
        {"BUS_INTERFACE b = c", {}, {}, {}, {{1, kSystemSyntax}}},
        {"FOO = 1", {}, {}, {}, {{1, kSystemSyntax}}},
        {"POR = 1", {}, {}, {}, {{1, kSystemSyntax}}},
        {"PARAM X = 1", {}, {}, {}, {{1, kSystemSyntax}}},
        {"IO_INTERFAC i = v", {}, {}, {}, {{1, kSystemSyntax}}},
        {"BUS_INTERFACE b = c;PORT p = q;FOO", {}, {"p = q"}, {""}, {{1, kSystemSyntax}, {3, kSystemSyntax}}},
    };
    const char* const envs[] = {nullptr, "1"};
    for (const PortCase& c : cases) {
        for (const char* env : envs) {
            SCOPED_TRACE(std::string(c.text) + " [variable " + EnvName(env) + "]");
            SetUp();
            SetEnv(env);
            const int count = Populate(c.text);
            EXPECT_TRUE(Entries(Mhs::NODE_PARAMETER).empty());
            EXPECT_THAT(Entries(Mhs::NODE_IO_INTERFACE), ::testing::ElementsAreArray(c.io_interfaces));
            EXPECT_THAT(Entries(Mhs::NODE_PORT), ::testing::ElementsAreArray(c.ports));
            EXPECT_THAT(Directions(), ::testing::ElementsAreArray(c.directions));
            EXPECT_THAT(kest_test::Reports(), ::testing::ElementsAreArray(c.reports));
            EXPECT_EQ(count, static_cast<int>(c.reports.size()));
            EXPECT_TRUE(Port_MsgManData::GetDebugLines().empty());
            EXPECT_TRUE(kest_test::Instances(*mhs).empty());
            TearDown();
        }
    }
}

// ---------------------------------------------------------------------------
// Line stamps and comments

// Every entry and every sub-component that went in carries the line of its
// statement.
TEST_F(SystemStatements, EntriesAndSubPropertiesAreStamped)
{
    AllowAnyProperty();
    EXPECT_EQ(Populate("PARAMETER VERSION = 2.1.0;;PORT p = q, DIR = I, A =;IO_INTERFACE i = v, B = 1;"
                       "PARAMETER X = 1, C = 2, C = 3"),
              1);
    const Property* version = Entry(Mhs::NODE_PARAMETER, 0);
    const Property* x = Entry(Mhs::NODE_PARAMETER, 1);
    const Property* p = Entry(Mhs::NODE_PORT, 0);
    const Property* i = Entry(Mhs::NODE_IO_INTERFACE, 0);
    ASSERT_TRUE(version != nullptr && x != nullptr && p != nullptr && i != nullptr);
    EXPECT_EQ(version->GetLineNo(), 1);
    EXPECT_EQ(p->GetLineNo(), 3);
    EXPECT_EQ(i->GetLineNo(), 4);
    EXPECT_EQ(x->GetLineNo(), 5);
    const struct {
        const Property* owner;
        std::size_t subs;
        int line;
    } owners[] = {{p, 2, 3}, {i, 1, 4}, {x, 1, 5}};
    for (const auto& o : owners) {
        SCOPED_TRACE(Str(o.owner->GetName()));
        ASSERT_EQ(o.owner->GetPsfCompSeqRef().size(), o.subs);
        for (const NameValue* sub : o.owner->GetPsfCompSeqRef()) EXPECT_EQ(sub->GetLineNo(), o.line);
    }
}

// The pending comment goes to the parameter before the variable is read, so
// a refused parameter takes it away; a statement without a name creates
// nothing and leaves the comment for the next entry.
TEST_F(SystemStatements, CommentsFollowTheObjectMade)
{
    struct Case {
        const char* text;
        const char* env;
        const char* port_comment;  // null: none
        const char* first_comment; // of the first entry of the first statement's kind; null: none or no entry
        Mhs::NodeType first_kind;
    };
    const Case cases[] = {
        {"PARAMETER X = 1 #gone;PORT p = q", nullptr, nullptr, nullptr, Mhs::NODE_PARAMETER},
        {"PARAMETER X = 1 #mine;PORT p = q", "1", nullptr, "mine", Mhs::NODE_PARAMETER},
        {"PARAMETER VERSION = 2.0 #mine;PORT p = q", nullptr, nullptr, "mine", Mhs::NODE_PARAMETER},
        {"PARAMETER = 1 #kept;PORT p = q", nullptr, "kept", nullptr, Mhs::NODE_PARAMETER},
        {"PORT = 1 #kept;PORT p = q", nullptr, "kept", nullptr, Mhs::NODE_PORT},
        {"IO_INTERFACE = 1 #kept;PORT p = q", nullptr, "kept", nullptr, Mhs::NODE_IO_INTERFACE},
        {"IO_INTERFACE i = 1 #mine;PORT p = q", nullptr, nullptr, "mine", Mhs::NODE_IO_INTERFACE},
        {"FOO #kept;PORT p = q", nullptr, "kept", nullptr, Mhs::NODE_PARAMETER},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.text) + " [variable " + EnvName(c.env) + "]");
        SetUp();
        SetEnv(c.env);
        Populate(c.text);
        const std::vector<PsfComp*>& ports = mhs->GetPsfCompSeqRef(Mhs::NODE_PORT);
        ASSERT_FALSE(ports.empty());
        const PsfComp* p = ports.back();
        if (c.port_comment == nullptr) {
            EXPECT_EQ(p->GetComment(), nullptr);
        } else if (p->GetComment() == nullptr) {
            ADD_FAILURE() << "port p has no comment";
        } else {
            EXPECT_EQ(Str(p->GetComment()->GetComment()), c.port_comment);
        }
        if (c.first_comment != nullptr) {
            const Property* first = Entry(c.first_kind, 0);
            ASSERT_NE(first, nullptr);
            ASSERT_NE(first->GetComment(), nullptr);
            EXPECT_EQ(Str(first->GetComment()->GetComment()), c.first_comment);
        }
        EXPECT_EQ(mhs->GetEndComment(), nullptr);
        TearDown();
    }
}

// The variable is read afresh: a second population sees the new value.
TEST_F(SystemStatements, VariableIsReadAtEveryParameter)
{
    EXPECT_EQ(Populate("PARAMETER X = 1"), 1);
    AllowAnyProperty("2");
    EXPECT_EQ(Populate("PARAMETER Y = 1"), 1);
    EXPECT_THAT(Entries(Mhs::NODE_PARAMETER), ::testing::ElementsAre("Y = 1"));
    EXPECT_THAT(Port_MsgManData::GetDebugLines(), ::testing::ElementsAre(EnvTrace(""), EnvTrace("2")));
    EXPECT_THAT(kest_test::Reports(), ::testing::ElementsAre(Report{1, kOnlyVersion}));
}

// System statements around a block go to the description, those inside it
// to the instance.
TEST_F(SystemStatements, SystemLevelAroundABlock)
{
    EXPECT_EQ(Populate("PARAMETER VERSION = 2.1.0;PORT clk = sys_clk, DIR = I;IO_INTERFACE gpio = g;"
                       "BEGIN cpu;PARAMETER INSTANCE = cpu_0;PORT clk = sys_clk;IO_INTERFACE gpio = g;END;"
                       "PORT rst = sys_rst"),
              0);
    EXPECT_THAT(Entries(Mhs::NODE_PARAMETER), ::testing::ElementsAre("VERSION = 2.1.0"));
    EXPECT_THAT(Entries(Mhs::NODE_PORT), ::testing::ElementsAre("clk = sys_clk, DIR = I", "rst = sys_rst"));
    EXPECT_THAT(Entries(Mhs::NODE_IO_INTERFACE), ::testing::ElementsAre("gpio = g"));
    ASSERT_EQ(kest_test::Instances(*mhs).size(), 1u);
    const KestHardware::MhsInst* inst = Inst(0);
    EXPECT_THAT(EntryTexts(inst->GetPropSeqRef(KestHardware::MhsInst::NODE_PORT)),
                ::testing::ElementsAre("clk = sys_clk"));
    EXPECT_THAT(EntryTexts(inst->GetPropSeqRef(KestHardware::MhsInst::NODE_IO_INTERFACE)),
                ::testing::ElementsAre("gpio = g"));
}

// The parser takes the words off a statement itself, by the rule of the
// services' splitters. Whatever blanks, tabs and line breaks stand around
// and inside the words, an entry holds what GetWordTillChar and
// GetTokenTillChar take off the same text.
TEST_F(SystemStatements, WordsReadAsTheServicesSplitThem)
{
    const char* const pads[] = {"", " ", "\t", "  ", " \t ", "\r\n", "\t\r \n"};
    const char* const words[] = {"a", "x_1", "two words", "w\tx", "[7:0]", "0x1F", "v\r1", "LVCMOS33"};
    std::mt19937 random(2024);
    const auto pick = [&random](std::size_t count) { return static_cast<std::size_t>(random() % count); };
    const auto padded = [&](const std::string& text) {
        return pads[pick(std::size(pads))] + text + pads[pick(std::size(pads))];
    };
    const auto word = [&]() { return std::string(words[pick(std::size(words))]); };
    for (int round = 0; round < 300; ++round) {
        std::string rest = padded(word()) + "=" + padded(word());
        const std::size_t pairs = pick(4);
        for (std::size_t k = 0; k < pairs; ++k)
            rest += "," + padded("s" + std::to_string(k) + (pick(2) == 0 ? "" : " b")) + "=" + padded(word());
        SCOPED_TRACE("IO_INTERFACE " + rest);

        StringBase text(rest.c_str());
        std::vector<std::string> expected;
        do {
            expected.push_back(Str(BaseParser::GetWordTillChar(text, '=', "")));
            expected.push_back(Str(BaseParser::GetTokenTillChar(text, ',', "")));
        } while (!text.IsEmpty());

        SetUp();
        EXPECT_EQ(Populate(("IO_INTERFACE " + rest).c_str()), 0);
        const std::vector<PsfComp*>& made = mhs->GetPsfCompSeqRef(Mhs::NODE_IO_INTERFACE);
        ASSERT_EQ(made.size(), 1u);
        const Property* io = static_cast<const Property*>(made[0]);
        std::vector<std::string> read = {Str(io->GetName()), Str(io->GetValueStr())};
        for (const NameValue* sub : io->GetPsfCompSeqRef()) {
            read.push_back(Str(sub->GetName()));
            read.push_back(Str(sub->GetValueStr()));
        }
        EXPECT_EQ(read, expected);
        TearDown();
    }
}

} // namespace
