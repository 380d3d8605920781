// PORT, BUS_INTERFACE and IO_INTERFACE statements inside a BEGIN ... END block.
#include "TestSupport.h"

#include <KestHardware/Hardware.h>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using kest_test::EntryTexts;
using kest_test::Report;
using kest_test::StringBase;
using KestHardware::HwPort;
using KestHardware::MhsInst;
using KestHardware::NameValue;
using KestHardware::Property;

// Every block below opens with these two statements, so the statements under
// test start at line 3.
const char* const kBlockHead = "BEGIN cpu;PARAMETER INSTANCE = cpu_0;";
const int kFirstLine = 3;

std::string EnvTrace(const char* value)
{
    return std::string(kest_test::kAllowAnyPropertyVariable) + "=" + value + "\n";
}

std::string PortSubTrace(const char* sub_name)
{
    return std::string("\nDealing with IP port sub-attribute:") + sub_name + "\n";
}

std::string Replace(std::string text, const std::string& from, const std::string& to)
{
    for (std::size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
        text.replace(at, from.size(), to);
    return text;
}

const char* EnvName(const char* env)
{
    return env == nullptr ? "unset" : env;
}

class InstancePortsAndInterfaces : public kest_test::MhsFixture {
protected:
    // Populates one block holding `body` and fails the test unless exactly
    // one instance, cpu_0, came out of it.
    int PopulateBlock(const std::string& body)
    {
        const std::string text = kBlockHead + body + ";END";
        const int count = Populate(text.c_str());
        EXPECT_EQ(kest_test::Instances(*mhs).size(), 1u) << text;
        return count;
    }

    std::vector<std::string> Entries(MhsInst::NodeType kind)
    {
        const MhsInst* inst = Inst(0);
        if (inst == nullptr) return {};
        return EntryTexts(inst->GetPropSeqRef(kind));
    }

    const Property* Entry(MhsInst::NodeType kind, const char* name)
    {
        const MhsInst* inst = Inst(0);
        return inst == nullptr ? nullptr : inst->GetPropertyByName(kind, name);
    }

    static void SetEnv(const char* env)
    {
        if (env != nullptr) AllowAnyProperty(env);
    }
};

// ---------------------------------------------------------------------------
// PORT

struct PortCase {
    const char* body; // the statements inside the block
    const char* env;  // the variable's value; null: unset
    std::vector<std::string> ports;
    std::vector<Report> reports;
    std::vector<std::string> debug;
};

TEST_F(InstancePortsAndInterfaces, PortStatements)
{
    const char* const refused_subs = "Can not overwrite any sub-properties on PORT in MHS file.";
    const PortCase cases[] = {
        {"PORT clk = sys_clk", nullptr, {"clk = sys_clk"}, {}, {}},
        {"PORT clk = sys_clk", "1", {"clk = sys_clk"}, {}, {}},
        {"PORT\tclk\t=\tsys_clk", nullptr, {"clk = sys_clk"}, {}, {}},
        // An empty value is no error for a port.
        {"PORT clk =", nullptr, {"clk ="}, {}, {}},
        {"PORT clk", nullptr, {"clk ="}, {}, {}},
        // Without a name nothing is made, and the rest of the statement,
        // sub-properties and all, is never looked at: no variable read.
        {"PORT = sys_clk", nullptr, {}, {{3, "PORT name is not specified"}}, {}},
        {"PORT = sys_clk, DIR = I", "1", {}, {{3, "PORT name is not specified"}}, {}},
        {"PORT", nullptr, {}, {{3, "PORT name is not specified"}}, {}},
        // Sub-properties need the variable; the port is in by then anyway.
        {"PORT clk = a, DIR = I", nullptr, {"clk = a"}, {{3, refused_subs}}, {EnvTrace("")}},
        {"PORT clk = a, DIR = I", "", {"clk = a"}, {{3, refused_subs}}, {EnvTrace("")}},
        {"PORT clk = a, DIR = I", "yes", {"clk = a, DIR = I"}, {}, {EnvTrace("yes"), PortSubTrace("DIR")}},
        // A trailing comma leaves nothing to read.
        {"PORT clk = a,", nullptr, {"clk = a"}, {}, {}},
        // Instance ports are not checked: any DIR value goes in.
        {"PORT clk = a, DIR = sideways",
         "1",
         {"clk = a, DIR = sideways"},
         {},
         {EnvTrace("1"), PortSubTrace("DIR")}},
        // The empty sub-name is traced before it is refused, and its value
        // goes with it; an empty sub-value is reported and added.
        {"PORT clk = a, = x, B =, C = 3",
         "1",
         {"clk = a, B =, C = 3"},
         {{3, "property name is not specified"}, {3, "property value is not specified"}},
         {EnvTrace("1"), PortSubTrace(""), PortSubTrace("B"), PortSubTrace("C")}},
        {"PORT clk = a, B = 1, B = 2",
         "1",
         {"clk = a, B = 1"},
         {{3, "Error adding subproperty 'B' to PORT"}},
         {EnvTrace("1"), PortSubTrace("B"), PortSubTrace("B")}},
        // The variable is read afresh for every port that has sub-properties,
        // and only for those.
        {"PORT a = 1, X = 1;PORT b = 2;PORT c = 3, Y = 2",
         "1",
         {"a = 1, X = 1", "b = 2", "c = 3, Y = 2"},
         {},
         {EnvTrace("1"), PortSubTrace("X"), EnvTrace("1"), PortSubTrace("Y")}},
        {"PORT a = 1, X = 1;PORT b = 2;PORT c = 3, Y = 2",
         nullptr,
         {"a = 1", "b = 2", "c = 3"},
         {{3, refused_subs}, {5, refused_subs}},
         {EnvTrace(""), EnvTrace("")}},
        // A refused port is reported before its sub-properties are read, and
        // each of them still gets its own messages.
        {"PORT clk = a;PORT clk = b, X =, = y, Y = 2",
         "1",
         {"clk = a"},
         {{4, "PORT is already added\n"},
          {4, "property value is not specified"},
          {4, "property name is not specified"}},
         {EnvTrace("1"), PortSubTrace("X"), PortSubTrace(""), PortSubTrace("Y")}},
        {"PORT clk = a;PORT clk = b, X = 1",
         nullptr,
         {"clk = a"},
         {{4, "PORT is already added\n"}, {4, refused_subs}},
         {EnvTrace("")}},
        {"PORT clk = a, X = 1;PORT clk = b, X = 1, X = 2",
         "1",
         {"clk = a, X = 1"},
         {{4, "PORT is already added\n"}, {4, "Error adding subproperty 'X' to PORT"}},
         {EnvTrace("1"), PortSubTrace("X"), EnvTrace("1"), PortSubTrace("X"), PortSubTrace("X")}},
        // Letter case of the keyword does not matter; that of names does.
        {"port clk = a;PORT CLK = b", nullptr, {"clk = a", "CLK = b"}, {}, {}},
    };
    for (const PortCase& c : cases) {
        SCOPED_TRACE(std::string(c.body) + " [variable " + EnvName(c.env) + "]");
        SetUp();
        SetEnv(c.env);
        const int count = PopulateBlock(c.body);
        EXPECT_THAT(Entries(MhsInst::NODE_PORT), ::testing::ElementsAreArray(c.ports));
        EXPECT_THAT(kest_test::Reports(), ::testing::ElementsAreArray(c.reports));
        EXPECT_EQ(count, static_cast<int>(c.reports.size()));
        EXPECT_THAT(Port_MsgManData::GetDebugLines(), ::testing::ElementsAreArray(c.debug));
        EXPECT_TRUE(Entries(MhsInst::NODE_BUS_INTERFACE).empty());
        EXPECT_TRUE(Entries(MhsInst::NODE_IO_INTERFACE).empty());
        EXPECT_THAT(Entries(MhsInst::NODE_PARAMETER), ::testing::ElementsAre("INSTANCE = cpu_0"));
        TearDown();
    }
}

// The DIR step belongs to system ports; an instance port keeps no direction.
TEST_F(InstancePortsAndInterfaces, PortDirectionIsNotAssigned)
{
    AllowAnyProperty();
    EXPECT_EQ(PopulateBlock("PORT clk = a, DIR = I"), 0);
    const HwPort* port = dynamic_cast<const HwPort*>(Entry(MhsInst::NODE_PORT, "clk"));
    ASSERT_NE(port, nullptr);
    EXPECT_EQ(kest_test::Str(port->GetDirection()), "");
}

// A port and its sub-properties carry the line of their statement, a
// sub-property whose value was missing included.
TEST_F(InstancePortsAndInterfaces, PortAndSubPropertiesAreStamped)
{
    AllowAnyProperty();
    EXPECT_EQ(PopulateBlock("PORT a = 1;PORT b = 2, X = 1, Y =, X = 3"), 2);
    const Property* a = Entry(MhsInst::NODE_PORT, "a");
    const Property* b = Entry(MhsInst::NODE_PORT, "b");
    ASSERT_NE(a, nullptr);
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(a->GetLineNo(), kFirstLine);
    EXPECT_EQ(b->GetLineNo(), kFirstLine + 1);
    ASSERT_EQ(b->GetPsfCompSeqRef().size(), 2u);
    for (const NameValue* sub : b->GetPsfCompSeqRef()) {
        SCOPED_TRACE(kest_test::Str(sub->GetName()));
        EXPECT_EQ(sub->GetLineNo(), kFirstLine + 1);
    }
}

// ---------------------------------------------------------------------------
// BUS_INTERFACE and IO_INTERFACE: one table for both, "{K}" standing for the
// keyword in the statements and in the messages.

struct InterfaceKind {
    const char* keyword;
    const char* lower_keyword;
    MhsInst::NodeType kind;
    MhsInst::NodeType other_kind;
};

const InterfaceKind kInterfaceKinds[] = {
    {"BUS_INTERFACE", "bus_interface", MhsInst::NODE_BUS_INTERFACE, MhsInst::NODE_IO_INTERFACE},
    {"IO_INTERFACE", "io_interface", MhsInst::NODE_IO_INTERFACE, MhsInst::NODE_BUS_INTERFACE},
};

struct InterfaceCase {
    const char* body;
    std::vector<std::string> entries;
    std::vector<Report> reports;
};

TEST_F(InstancePortsAndInterfaces, InterfaceStatements)
{
    const InterfaceCase cases[] = {
        {"{K} b = c", {"b = c"}, {}},
        {"{K}\tb\t=\tc", {"b = c"}, {}},
        {"{K} b = c,", {"b = c"}, {}},
        {"{K} b", {"b ="}, {{3, "{K} value is not specified"}}},
        {"{K} b =", {"b ="}, {{3, "{K} value is not specified"}}},
        {"{K} = c", {}, {{3, "{K} name is not specified"}}},
        {"{K} = c, A = 1", {}, {{3, "{K} name is not specified"}}},
        {"{K}", {}, {{3, "{K} name is not specified"}}},
        {"{K} b = c, POSITION = 1", {"b = c, POSITION = 1"}, {}},
        // A prefix test, and letter case ignored.
        {"{K} b = c, POSITIONX = 1, position = 2", {"b = c, POSITIONX = 1, position = 2"}, {}},
        // No test for an empty sub-value.
        {"{K} b = c, POSITION =", {"b = c, POSITION ="}, {}},
        // Other sub-names are reported and added all the same; one shorter
        // than the keyword never matches it.
        {"{K} b = c, POS = 1, A = 2",
         {"b = c, POS = 1, A = 2"},
         {{3, "Unknown {K} sub-property"}, {3, "Unknown {K} sub-property"}}},
        // An empty sub-name fails the POSITION test, then the add.
        {"{K} b = c, = 2, POSITION = 1",
         {"b = c, POSITION = 1"},
         {{3, "Unknown {K} sub-property"}, {3, "Error while adding subproperty \n"}}},
        {"{K} b = c, POSITION = 1, POSITION = 2",
         {"b = c, POSITION = 1"},
         {{3, "Error while adding subproperty POSITION\n"}}},
        // The name runs to the first '=', commas and all.
        {"{K} b, A", {"b, A ="}, {{3, "{K} value is not specified"}}},
        // A refused interface has collected its sub-properties, with their
        // messages, before the instance refuses it.
        {"{K} b = c;{K} b = d, A = 1, POSITION = 2, POSITION = 3",
         {"b = c"},
         {{4, "Unknown {K} sub-property"},
          {4, "Error while adding subproperty POSITION\n"},
          {4, "{K} is already added"}}},
        {"{K} b;{K} b",
         {"b ="},
         {{3, "{K} value is not specified"}, {4, "{K} value is not specified"}, {4, "{K} is already added"}}},
        {"{K} b = 1;{K} a = 2;{k} B = 3", {"b = 1", "a = 2", "B = 3"}, {}},
    };
    const char* const envs[] = {nullptr, "1"};
    for (const InterfaceKind& kind : kInterfaceKinds) {
        for (const InterfaceCase& c : cases) {
            for (const char* env : envs) {
                const std::string body =
                    Replace(Replace(c.body, "{K}", kind.keyword), "{k}", kind.lower_keyword);
                SCOPED_TRACE(body + " [variable " + EnvName(env) + "]");
                SetUp();
                SetEnv(env);
                std::vector<Report> reports;
                for (const Report& r : c.reports)
                    reports.push_back(Report{r.line, Replace(r.text, "{K}", kind.keyword)});
                const int count = PopulateBlock(body);
                EXPECT_THAT(Entries(kind.kind), ::testing::ElementsAreArray(c.entries));
                EXPECT_THAT(kest_test::Reports(), ::testing::ElementsAreArray(reports));
                EXPECT_EQ(count, static_cast<int>(reports.size()));
                // Interfaces never look at the variable.
                EXPECT_TRUE(Port_MsgManData::GetDebugLines().empty());
                EXPECT_TRUE(Entries(kind.other_kind).empty());
                EXPECT_TRUE(Entries(MhsInst::NODE_PORT).empty());
                TearDown();
            }
        }
    }
}

// An interface and each sub-property that went in carry the line of their
// statement.
TEST_F(InstancePortsAndInterfaces, InterfaceAndSubPropertiesAreStamped)
{
    for (const InterfaceKind& kind : kInterfaceKinds) {
        SCOPED_TRACE(kind.keyword);
        SetUp();
        const std::string body =
            std::string("PORT p = 1;") + kind.keyword + " b = c, POSITION = 1, A = 2, POSITION = 3";
        EXPECT_EQ(PopulateBlock(body), 2);
        const Property* entry = Entry(kind.kind, "b");
        ASSERT_NE(entry, nullptr);
        EXPECT_EQ(entry->GetLineNo(), kFirstLine + 1);
        ASSERT_EQ(entry->GetPsfCompSeqRef().size(), 2u);
        for (const NameValue* sub : entry->GetPsfCompSeqRef()) {
            SCOPED_TRACE(kest_test::Str(sub->GetName()));
            EXPECT_EQ(sub->GetLineNo(), kFirstLine + 1);
        }
        TearDown();
    }
}

// The three kinds are separate namespaces inside an instance.
TEST_F(InstancePortsAndInterfaces, OneNameInEveryKind)
{
    EXPECT_EQ(PopulateBlock("PORT x = 1;BUS_INTERFACE x = 2;IO_INTERFACE x = 3;PARAMETER x = 4"), 0);
    EXPECT_THAT(Entries(MhsInst::NODE_PORT), ::testing::ElementsAre("x = 1"));
    EXPECT_THAT(Entries(MhsInst::NODE_BUS_INTERFACE), ::testing::ElementsAre("x = 2"));
    EXPECT_THAT(Entries(MhsInst::NODE_IO_INTERFACE), ::testing::ElementsAre("x = 3"));
    EXPECT_THAT(Entries(MhsInst::NODE_PARAMETER), ::testing::ElementsAre("INSTANCE = cpu_0", "x = 4"));
}

// ---------------------------------------------------------------------------
// Comments: the pending comment goes to the object before the instance may
// refuse it, so a refused object takes it away with it rather than leaving it
// for the next entry.

TEST_F(InstancePortsAndInterfaces, CommentGoesWithTheObjectEvenWhenRefused)
{
    const char* const keywords[] = {"PORT", "BUS_INTERFACE", "IO_INTERFACE"};
    const MhsInst::NodeType kinds[] = {MhsInst::NODE_PORT, MhsInst::NODE_BUS_INTERFACE,
                                       MhsInst::NODE_IO_INTERFACE};
    for (int i = 0; i < 3; ++i) {
        const std::string kw = keywords[i];
        SCOPED_TRACE(kw);
        SetUp();
        PopulateBlock(kw + " a = 1 #first;" + kw + " a = 2 #lost;" + kw + " b = 3");
        const Property* a = Entry(kinds[i], "a");
        const Property* b = Entry(kinds[i], "b");
        ASSERT_NE(a, nullptr);
        ASSERT_NE(b, nullptr);
        ASSERT_NE(a->GetComment(), nullptr);
        EXPECT_EQ(kest_test::Str(a->GetComment()->GetComment()), "first");
        EXPECT_EQ(b->GetComment(), nullptr);
        EXPECT_EQ(mhs->GetEndComment(), nullptr);
        TearDown();
    }
}

// A statement without a name makes nothing, so its comment waits for the
// next component.
TEST_F(InstancePortsAndInterfaces, CommentOfANamelessStatementWaits)
{
    const char* const keywords[] = {"PORT", "BUS_INTERFACE", "IO_INTERFACE"};
    for (const char* kw : keywords) {
        SCOPED_TRACE(kw);
        SetUp();
        EXPECT_EQ(PopulateBlock(std::string(kw) + " = 1 #kept;PORT b = 3"), 1);
        const Property* b = Entry(MhsInst::NODE_PORT, "b");
        ASSERT_NE(b, nullptr);
        ASSERT_NE(b->GetComment(), nullptr);
        EXPECT_EQ(kest_test::Str(b->GetComment()->GetComment()), "kept");
        TearDown();
    }
}

// ---------------------------------------------------------------------------
// The description of the overview: a block with a parameter and a port.

TEST_F(InstancePortsAndInterfaces, OverviewExampleWithAPort)
{
    const char* const text =
        "BEGIN cpu; PARAMETER INSTANCE = cpu_0; PARAMETER C_WIDTH = 32; PORT clk = sys_clk; END";
    EXPECT_EQ(Populate(text), 0);
    EXPECT_TRUE(kest_test::Reports().empty());
    ASSERT_EQ(kest_test::Instances(*mhs).size(), 1u);
    const MhsInst* inst = Inst(0);
    EXPECT_EQ(kest_test::Str(inst->GetName()), "cpu_0");
    EXPECT_EQ(kest_test::Str(inst->GetValueStr()), "cpu");
    EXPECT_THAT(Entries(MhsInst::NODE_PARAMETER), ::testing::ElementsAre("INSTANCE = cpu_0", "C_WIDTH = 32"));
    EXPECT_THAT(Entries(MhsInst::NODE_PORT), ::testing::ElementsAre("clk = sys_clk"));
    const Property* clk = Entry(MhsInst::NODE_PORT, "clk");
    ASSERT_NE(clk, nullptr);
    EXPECT_EQ(clk->GetLineNo(), 4);
    EXPECT_TRUE(mhs->GetPsfCompSeqRef(kest_test::Mhs::NODE_PORT).empty());
    EXPECT_EQ(kest_test::MhsTestUtil::DoesMhsIncludeStr(mhs.get(), StringBase(text)), 1);
}

} // namespace
