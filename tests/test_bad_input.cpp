// Hostile and oversized texts: huge statements, floods of separators and of
// errors, format directives in user text, high bytes, line breaks inside
// statements and BEGIN nested thousands deep. Each has an exact outcome, and
// nothing is lost on the way (the sanitizer and valgrind stages run these
// too, so nothing may leak either).
#include "TestSupport.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstddef>
#include <string>
#include <vector>

namespace kest_test {
namespace {

class BadInputTest : public MhsFixture {
protected:
    // Binary-safe: the text keeps every byte, NUL included.
    int PopulateBytes(const std::string& text)
    {
        return MhsTestUtil::PopulateMhsFromString(StringBase(text.data(), text.size()), mhs.get());
    }

    // The description, printed, must include itself as a text: by the lax
    // rules, which skip an instance without a name.
    void ExpectSelfInclusion()
    {
        EXPECT_EQ(MhsTestUtil::DoesMhsIncludeMhs(mhs.get(), mhs.get()), 1);
        KestHardwareTestUtils::MhsCheckOptions lax;
        lax.strict = false;
        EXPECT_TRUE(MhsInclusion::Explain(mhs.get(), mhs.get(), lax).IsEmpty());
    }

    std::vector<std::string> SystemEntries(Mhs::NodeType kind) const
    {
        return EntryTexts(mhs->GetPsfCompSeqRef(kind));
    }
};

// ---------------------------------------------------------------------------
// Size

TEST_F(BadInputTest, MultiMegabyteStatementsKeepEveryByte)
{
    const std::string big_value(4u << 20, 'v');
    const std::string big_name(3u << 20, 'n');
    const std::string big_ip(2u << 20, 'i');
    const std::string big_comment(3u << 20, 'c');
    const std::string text = "PARAMETER VERSION = 2.1.0;PORT " + big_name + " = " + big_value + ";BEGIN " +
                             big_ip + ";PARAMETER INSTANCE = u1;PARAMETER C_BIG = " + big_value + ";END;#" +
                             big_comment;

    EXPECT_EQ(PopulateBytes(text), 0);
    EXPECT_TRUE(Reports().empty());
    const std::vector<PsfComp*>& ports = mhs->GetPsfCompSeqRef(Mhs::NODE_PORT);
    ASSERT_EQ(ports.size(), 1u);
    EXPECT_TRUE(Str(static_cast<const Property*>(ports[0])->GetName()) == big_name);
    EXPECT_TRUE(Str(static_cast<const Property*>(ports[0])->GetValueStr()) == big_value);

    ASSERT_EQ(Instances(*mhs).size(), 1u);
    const MhsInst* inst = Inst(0);
    EXPECT_TRUE(Str(inst->GetValueStr()) == big_ip);
    const Property* param = inst->GetPropertyByName(MhsInst::NODE_PARAMETER, "C_BIG");
    ASSERT_NE(param, nullptr);
    EXPECT_TRUE(Str(param->GetValueStr()) == big_value);

    ASSERT_NE(mhs->GetEndComment(), nullptr);
    EXPECT_TRUE(Str(mhs->GetEndComment()->GetComment()) == big_comment);
    EXPECT_EQ(BaseParser::s_lineno, 7);

    ExpectSelfInclusion();
    // The same entries from a second text: the megabyte value is compared whole.
    Mhs other;
    const std::string one_byte_off = "PORT " + big_name + " = " + big_value.substr(1) + "w";
    EXPECT_EQ(
        MhsTestUtil::PopulateMhsFromString(StringBase(one_byte_off.data(), one_byte_off.size()), &other), 0);
    EXPECT_EQ(MhsTestUtil::DoesMhsIncludeMhs(mhs.get(), &other), 0);
    EXPECT_EQ(MhsTestUtil::DoesMhsIncludeMhs(&other, &other), 1);
}

TEST_F(BadInputTest, AMillionSemicolonsAreAMillionEmptyStatements)
{
    const std::size_t n = 1000000;
    EXPECT_EQ(PopulateBytes(std::string(n, ';')), 0);
    EXPECT_EQ(BaseParser::s_lineno, static_cast<int>(n));
    EXPECT_EQ(BaseParser::s_num_empty_lines, static_cast<int>(n));
    EXPECT_EQ(BaseParser::s_first_comp_read, 0);
    for (Mhs::NodeType kind :
         {Mhs::NODE_PARAMETER, Mhs::NODE_PORT, Mhs::NODE_IO_INTERFACE, Mhs::NODE_INSTANCE})
        EXPECT_TRUE(mhs->GetPsfCompSeqRef(kind).empty()) << "kind " << kind;

    // Inside a block they change nothing either; the statements after them
    // are numbered on from the last of them.
    BaseParser::ResetState();
    const std::string text = "BEGIN a;PARAMETER INSTANCE = a1;" + std::string(n, ';') + "PORT p = q;END;END";
    EXPECT_EQ(PopulateBytes(text), 1);
    EXPECT_EQ(Reports(), (std::vector<Report>{{static_cast<int>(n) + 5, kEndWithoutBegin}}));
    ASSERT_EQ(Instances(*mhs).size(), 1u);
    EXPECT_EQ(EntryTexts(Inst(0)->GetPropSeqRef(MhsInst::NODE_PORT)), (std::vector<std::string>{"p = q"}));
}

TEST_F(BadInputTest, AHugeNumberOfErrorsIsCountedAndReportedInOrder)
{
    // Three kinds of error in turn, each at its own statement.
    const int rounds = 50000;
    std::string text;
    for (int i = 0; i < rounds; ++i) text += "FOO;END;PORT = x;";
    RecordedReports recorded;
    const int errors = PopulateBytes(text);
    EXPECT_EQ(errors, 3 * rounds);
    EXPECT_EQ(BaseParser::s_numerr, 3 * rounds);
    const std::vector<Report>& reports = recorded.reports;
    ASSERT_EQ(reports.size(), static_cast<std::size_t>(3 * rounds));
    const char* const expected[] = {kSystemSyntax, kEndWithoutBegin, "Port name is not specified"};
    for (std::size_t i = 0; i < reports.size(); ++i) {
        if (reports[i].line != static_cast<int>(i) + 1 || reports[i].text != expected[i % 3]) {
            ADD_FAILURE() << "report " << i << " is {" << reports[i].line << ", " << reports[i].text << "}";
            break;
        }
    }
    for (Mhs::NodeType kind :
         {Mhs::NODE_PARAMETER, Mhs::NODE_PORT, Mhs::NODE_IO_INTERFACE, Mhs::NODE_INSTANCE})
        EXPECT_TRUE(mhs->GetPsfCompSeqRef(kind).empty()) << "kind " << kind;

    // The text form answers 0, and its explanation gives every report of
    // the text's own population, in order.
    const std::string small = "FOO;END;PORT = x;FOO;END;PORT = x";
    EXPECT_EQ(MhsTestUtil::DoesMhsIncludeStr(mhs.get(), StringBase(small.c_str())), 0);
    const std::string why = Str(MhsInclusion::ExplainStr(mhs.get(), StringBase(small.c_str())));
    std::size_t at = 0;
    for (int i = 0; i < 6; ++i) {
        at = why.find(expected[i % 3], at);
        ASSERT_NE(at, std::string::npos) << "report " << i << " missing from: " << why;
        ++at;
    }
    EXPECT_EQ(why.find(expected[0], at), std::string::npos) << why;
}

// Thousands of BEGIN without END: each one finishes the open instance and
// starts the next. Nothing recurses, so depth costs nothing but time.
TEST_F(BadInputTest, BeginNestedThousandsDeep)
{
    const int depth = 3000;
    std::string named;
    for (int i = 0; i < depth; ++i)
        named += "BEGIN ip" + std::to_string(i) + ";PARAMETER INSTANCE = u" + std::to_string(i) + ";";
    named += "END";
    EXPECT_EQ(PopulateBytes(named), depth - 1);
    std::vector<Report> reports = Reports();
    ASSERT_EQ(reports.size(), static_cast<std::size_t>(depth - 1));
    for (int i = 0; i < depth - 1; ++i) {
        if (reports[i].line != 2 * i + 3 || reports[i].text != kBeginInBlock) {
            ADD_FAILURE() << "report " << i << " is {" << reports[i].line << ", " << reports[i].text << "}";
            break;
        }
    }
    std::vector<const MhsInst*> insts = Instances(*mhs);
    ASSERT_EQ(insts.size(), static_cast<std::size_t>(depth));
    for (int i = 0; i < depth; ++i) {
        if (Str(insts[i]->GetName()) != "u" + std::to_string(i) ||
            Str(insts[i]->GetValueStr()) != "ip" + std::to_string(i)) {
            ADD_FAILURE() << "instance " << i << " is " << Str(insts[i]->GetValueStr()) << ":"
                          << Str(insts[i]->GetName());
            break;
        }
    }
    // Every instance is looked up by name among all: quadratic, so once.
    EXPECT_EQ(MhsTestUtil::DoesMhsIncludeMhs(mhs.get(), mhs.get()), 1);

    // Without instance names each nested BEGIN makes two reports, and a
    // missing END at the end leaves the innermost block out.
    BaseParser::ResetState();
    Mhs bare;
    std::string text;
    for (int i = 0; i < depth; ++i) text += "BEGIN b" + std::to_string(i) + ";";
    EXPECT_EQ(MhsTestUtil::PopulateMhsFromString(StringBase(text.c_str()), &bare), 2 * (depth - 1) + 1);
    reports = Reports();
    ASSERT_EQ(reports.size(), static_cast<std::size_t>(2 * (depth - 1) + 1));
    EXPECT_EQ(reports[0], (Report{2, kBeginInBlock}));
    EXPECT_EQ(reports[1], (Report{2, NoInstanceName("b0")}));
    EXPECT_EQ(reports[2 * (depth - 1) - 1], (Report{depth, NoInstanceName("b" + std::to_string(depth - 2))}));
    EXPECT_EQ(reports.back(), (Report{depth, kNoEnd}));
    insts = Instances(bare);
    ASSERT_EQ(insts.size(), static_cast<std::size_t>(depth - 1));
    EXPECT_EQ(Str(insts.back()->GetValueStr()), "b" + std::to_string(depth - 2));
}

// ---------------------------------------------------------------------------
// Content

// Format directives in every field reach the model, the reports, the traces
// and the explanations as the text wrote them: user text is only ever an
// argument, never a format.
TEST_F(BadInputTest, FormatDirectivesInEveryFieldStayVerbatim)
{
    AllowAnyProperty();
    const std::string text =
        "PARAMETER VERSION = 2.1.0;"
        "PARAMETER %s%n = %n%s, %d = %x;"             // 2: system parameter, sub-property
        "PORT %n%n = %s%s, DIR = %n, %x = 1, %x = 2;" // 3: system port: bad DIR, repeated sub-name
        "IO_INTERFACE %d%d = %x%x, %s = 1, %s = 2;"   // 4: system IO interface, repeated sub-name
        "BEGIN %s%n%d%x;END;"                         // 5, 6: IP name without an instance name
        "BEGIN %n%s;"                                 // 7
        "PARAMETER INSTANCE = %s %n;"                 // 8: instance name with a blank
        "PARAMETER %x%x = %s, %n = %d;"               // 9
        "PORT %s = %n, %d = %s, %d = 1;"              // 10: repeated sub-name
        "BUS_INTERFACE %n = %s, %x = 1, %x = 2;"      // 11: unknown and repeated sub-name
        "IO_INTERFACE %s%x = %d, POSITION = %n;"      // 12
        "%s%n;"                                       // 13: no keyword
        "END # %s %n %d %x";                          // 14
    const int errors = PopulateBytes(text);
    EXPECT_EQ(Reports(), (std::vector<Report>{
                             {3, "Invalid DIR value '%n': use I, O or IO"},
                             {3, "Error adding subproperty '%x' to PORT"},
                             {4, "Error adding subproperty '%s' to IO_INTERFACE"},
                             {6, NoInstanceName("%s%n%d%x")},
                             {8, "INSTANCE name '%s %n' contains space"},
                             {10, "Error adding subproperty '%d' to PORT"},
                             {11, "Unknown BUS_INTERFACE sub-property"},
                             {11, "Unknown BUS_INTERFACE sub-property"},
                             {11, "Error while adding subproperty %x\n"},
                             {13, kInstanceSyntax},
                         }));
    EXPECT_EQ(errors, 10);

    EXPECT_EQ(SystemEntries(Mhs::NODE_PARAMETER),
              (std::vector<std::string>{"VERSION = 2.1.0", "%s%n = %n%s, %d = %x"}));
    EXPECT_EQ(SystemEntries(Mhs::NODE_PORT), (std::vector<std::string>{"%n%n = %s%s, DIR = %n, %x = 1"}));
    EXPECT_EQ(SystemEntries(Mhs::NODE_IO_INTERFACE), (std::vector<std::string>{"%d%d = %x%x, %s = 1"}));
    ASSERT_EQ(Instances(*mhs).size(), 2u);
    EXPECT_EQ(Str(Inst(0)->GetValueStr()), "%s%n%d%x");
    const MhsInst* inst = Inst(1);
    EXPECT_EQ(Str(inst->GetValueStr()), "%n%s");
    EXPECT_EQ(Str(inst->GetName()), "%s %n");
    EXPECT_EQ(EntryTexts(inst->GetPropSeqRef(MhsInst::NODE_PARAMETER)),
              (std::vector<std::string>{"INSTANCE = %s %n", "%x%x = %s, %n = %d"}));
    EXPECT_EQ(EntryTexts(inst->GetPropSeqRef(MhsInst::NODE_PORT)),
              (std::vector<std::string>{"%s = %n, %d = %s"}));
    EXPECT_EQ(EntryTexts(inst->GetPropSeqRef(MhsInst::NODE_BUS_INTERFACE)),
              (std::vector<std::string>{"%n = %s, %x = 1"}));
    EXPECT_EQ(EntryTexts(inst->GetPropSeqRef(MhsInst::NODE_IO_INTERFACE)),
              (std::vector<std::string>{"%s%x = %d, POSITION = %n"}));
    ASSERT_NE(mhs->GetEndComment(), nullptr);
    EXPECT_EQ(Str(mhs->GetEndComment()->GetComment()), " %s %n %d %x");

    const std::vector<std::string>& traces = Port_MsgManData::GetDebugLines();
    EXPECT_THAT(traces, ::testing::Contains("\nDealing with %d\n"));
    EXPECT_THAT(traces, ::testing::Contains("\nDealing with IP param sub-attribute:%n\n"));
    EXPECT_THAT(traces, ::testing::Contains("\nDealing with IP port sub-attribute:%d\n"));

    ExpectSelfInclusion();
    // An explanation quotes the entry and the container's candidates as written.
    Mhs wanted;
    EXPECT_EQ(
        MhsTestUtil::PopulateMhsFromString("BEGIN x;PARAMETER INSTANCE = %s %n;PORT %s = %x%n;END", &wanted),
        errors + 1); // the blank in the instance name
    EXPECT_EQ(MhsTestUtil::DoesMhsIncludeMhs(mhs.get(), &wanted), 0);
    const std::string why = Str(MhsInclusion::Explain(mhs.get(), &wanted));
    EXPECT_THAT(why, ::testing::HasSubstr("%s %n"));
    EXPECT_THAT(why, ::testing::HasSubstr("PORT %s = %x%n"));
    EXPECT_THAT(why, ::testing::HasSubstr("PORT %s = %n, %d = %s"));
    // And the text form quotes the reports of its text as made.
    const std::string unnamed = Str(MhsInclusion::ExplainStr(mhs.get(), StringBase("BEGIN %x%n;END")));
    EXPECT_THAT(unnamed, ::testing::HasSubstr("IP %x%n does not have instance name"));
}

// Bytes 0x80 to 0xFF are plain characters: kept in names and values, never
// taken for blanks, letters of a keyword or the ends of a statement.
// A NUL byte would end every C string the model is given: the statement
// that holds one is reported and read up to it, and the statements after it
// are read as usual, so nothing is dropped without a word.
template <std::size_t N> std::string Bytes(const char (&text)[N])
{
    return std::string(text, N - 1);
}

TEST_F(BadInputTest, NulBytesAreReportedAtTheirStatement)
{
    const char* const kNul = "Statement holds a NUL byte: the rest of it is not read";
    struct Case {
        const char* what;
        std::string text;
        std::vector<Report> reports;
        std::vector<std::string> ports; // system ports
    };
    const Case cases[] = {
        {"inside the one statement", Bytes("PORT a = b\0PORT z = q"), {{1, kNul}}, {"a = b"}},
        {"a later statement still counts",
         Bytes("PORT a = b;PORT c\0 = d;PORT e = f"),
         {{2, kNul}},
         {"a = b", "c =", "e = f"}},
        {"a NUL first leaves an empty statement", Bytes("\0PORT z = q;PORT e = f"), {{1, kNul}}, {"e = f"}},
        {"each statement once, however many",
         Bytes("PORT a\0\0;PORT b\0;"),
         {{1, kNul}, {2, kNul}},
         {"a =", "b ="}},
        {"in a block, before the statement's own reports",
         Bytes("BEGIN c;PARAMETER INSTANCE = c0;FOO\0 = 1;END"),
         {{3, kNul}, {3, kInstanceSyntax}},
         {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        BaseParser::ResetState();
        mhs.reset(new Mhs());
        EXPECT_EQ(PopulateBytes(c.text), static_cast<int>(c.reports.size()));
        EXPECT_EQ(Reports(), c.reports);
        EXPECT_EQ(SystemEntries(Mhs::NODE_PORT), c.ports);
        // A text that was not read whole never passes for included.
        EXPECT_EQ(MhsTestUtil::DoesMhsIncludeStr(mhs.get(), StringBase(c.text.data(), c.text.size())), 0);
    }
}

TEST_F(BadInputTest, HighBytesArePlainCharacters)
{
    std::string high;
    for (int c = 0x80; c <= 0xFF; ++c) high += static_cast<char>(c);
    const std::string text = "PORT p" + high + " = " + high + ";BEGIN " + high +
                             ";PARAMETER INSTANCE = " + high + ";PARAMETER " + high + " = v" + high +
                             ";END;" + high + "PORT x = y;\xC5ND";
    EXPECT_EQ(PopulateBytes(text), 2);
    EXPECT_EQ(Reports(), (std::vector<Report>{{6, kSystemSyntax}, {7, kSystemSyntax}}));
    EXPECT_EQ(SystemEntries(Mhs::NODE_PORT), (std::vector<std::string>{"p" + high + " = " + high}));
    ASSERT_EQ(Instances(*mhs).size(), 1u);
    const MhsInst* inst = Inst(0);
    EXPECT_EQ(Str(inst->GetValueStr()), high);
    EXPECT_EQ(Str(inst->GetName()), high);
    EXPECT_EQ(EntryTexts(inst->GetPropSeqRef(MhsInst::NODE_PARAMETER)),
              (std::vector<std::string>{"INSTANCE = " + high, high + " = v" + high}));
    ExpectSelfInclusion();

    // Equality is byte for byte: a high byte differs from every other byte,
    // letter case included.
    const std::string lower =
        "BEGIN x;PARAMETER INSTANCE = " + high + ";PARAMETER " + high + " = V" + high + ";END";
    EXPECT_EQ(MhsTestUtil::DoesMhsIncludeStr(mhs.get(), StringBase(lower.c_str())), 0);
}

// The driver trims blanks and tabs only; carriage returns and line feeds at
// the ends of a statement go with the whitespace the parser services trim
// around each word, and inside a value they stay.
TEST_F(BadInputTest, LineBreaksInsideStatements)
{
    struct Case {
        const char* text;
        std::vector<Report> reports;
        std::vector<std::string> ports;       // system ports
        std::vector<std::string> instances;   // "IP name:instance name"
        std::vector<std::string> inst_params; // of the first instance
    };
    // clang-format off
    const Case cases[] = {
        {"PORT p = q\r\n", {}, {"p = q"}, {}, {}},
        {"\r\nPORT p = q", {}, {"p = q"}, {}, {}},
        {"PORT\r\np\r\n=\r\nq\r\n,\r\nDIR\r\n=\r\nI\r\n", {}, {"p = q, DIR = I"}, {}, {}},
        {"PORT p = a\r\nb", {}, {"p = a\r\nb"}, {}, {}},
        {"PORT p\n = q\nr, S\n=\nt", {}, {"p = q\nr, S = t"}, {}, {}},
        {"BEGIN\na\n;PARAMETER INSTANCE = u\n;PARAMETER X = 1\r\n2;END\r\n", {}, {}, {"a:u"},
         {"INSTANCE = u", "X = 1\r\n2"}},
        {"BEGIN a\r;PARAMETER INSTANCE = u;\r\nEND\r\n", {}, {}, {"a:u"}, {"INSTANCE = u"}},
        {"BEGIN a;PARAMETER INSTANCE = u;END\nmore", {{3, "Any thing after keyword END on the same line is ignored"}},
         {}, {"a:u"}, {"INSTANCE = u"}},
        // Only a blank or a tab counts as a space in an instance name.
        {"BEGIN a;PARAMETER INSTANCE = u\r\nv;END", {}, {}, {"a:u\r\nv"}, {"INSTANCE = u\r\nv"}},
        {"BEGIN a;PARAMETER INSTANCE = u\tv;END", {{2, "INSTANCE name 'u\tv' contains space"}}, {}, {"a:u\tv"},
         {"INSTANCE = u\tv"}},
        {"\r\n", {}, {}, {}, {}},
        {"P\nORT p = q", {{1, kSystemSyntax}}, {}, {}, {}},
    };
    // clang-format on
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        BaseParser::ResetState();
        mhs.reset(new Mhs());
        EXPECT_EQ(Populate(c.text), static_cast<int>(c.reports.size()));
        EXPECT_EQ(Reports(), c.reports);
        EXPECT_EQ(SystemEntries(Mhs::NODE_PORT), c.ports);
        std::vector<std::string> instances;
        for (const MhsInst* inst : Instances(*mhs))
            instances.push_back(Str(inst->GetValueStr()) + ":" + Str(inst->GetName()));
        EXPECT_EQ(instances, c.instances);
        if (!c.instances.empty()) {
            EXPECT_EQ(EntryTexts(Inst(0)->GetPropSeqRef(MhsInst::NODE_PARAMETER)), c.inst_params);
        }
    }
}

} // namespace
} // namespace kest_test
