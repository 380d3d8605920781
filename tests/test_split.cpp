// Splitting the text into statements at every ';'. The statement list is
// private, so the tests read it back through what the driver does with each
// statement: the line counter counts the statements, the empty-line counter
// counts the empty ones at the end, and an END outside a block reports at the
// number of its own statement.
#include "TestSupport.h"

#include <string>
#include <vector>

namespace kest_test {
namespace {

class SplitTest : public MhsFixture {};

TEST_F(SplitTest, EverySemicolonEndsOneStatement)
{
    struct Case {
        const char* text;
        int statements;                  // lines counted
        int trailing_empty;              // empty statements at the end
        std::vector<int> end_statements; // the statements that hold END
    };
    // clang-format off
    const Case cases[] = {
        {"", 0, 0, {}},
        {"END", 1, 0, {1}},
        {"END;", 1, 0, {1}},                 // a final ';' makes no empty statement
        {"END;END", 2, 0, {1, 2}},
        {"END;;END", 3, 0, {1, 3}},          // ";;" leaves an empty statement between
        {";END", 2, 0, {2}},                 // a leading ';' makes an empty first one
        {"END;;", 2, 1, {1}},                // ";;" at the end makes an empty last one
        {";", 1, 1, {}},
        {";;;", 3, 3, {}},
        {"  ;\t; ", 3, 3, {}},               // blanks only: lines, and empty ones
        {" END ;\tEND\t; END ", 3, 0, {1, 2, 3}},
        {"END;;;END;", 4, 0, {1, 4}},
        {";;END;;;", 5, 2, {3}},
        // Statements keep what surrounds them, and the driver's empty test
        // knows only blanks and tabs: a line break is a line, not an empty one.
        {"END;\r\n", 2, 0, {1}},
        {"\n;\t", 2, 1, {}},
    };
    // clang-format on
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string("text: \"") + c.text + "\"");
        const Population p = PopulateFresh(c.text);

        std::vector<Report> expected;
        for (int line : c.end_statements) expected.push_back(Report{line, kEndWithoutBegin});
        EXPECT_EQ(p.reports, expected);
        EXPECT_EQ(p.errors, static_cast<int>(c.end_statements.size()));
        EXPECT_EQ(BaseParser::s_lineno, c.statements);
        EXPECT_EQ(BaseParser::s_num_empty_lines, c.trailing_empty);
        EXPECT_TRUE(p.instances.empty());
        EXPECT_TRUE(p.mhs->GetPsfCompSeqRef(Mhs::NODE_PARAMETER).empty());
    }
}

TEST_F(SplitTest, EmptyTextParsesNothingAndReturnsTheCounterAsItStands)
{
    EXPECT_EQ(Populate(""), 0);
    EXPECT_EQ(BaseParser::s_lineno, 0);
    EXPECT_TRUE(Reports().empty());

    // The counter is not reset: an empty text returns what earlier parses left.
    EXPECT_EQ(Populate("END"), 1);
    EXPECT_EQ(Populate(""), 1);
    EXPECT_EQ(BaseParser::s_lineno, 1);
    EXPECT_EQ(Reports().size(), 1u);
}

TEST_F(SplitTest, BlanksAndSemicolonsAddNothing)
{
    EXPECT_EQ(Populate(" ; ;\t;  "), 0);
    EXPECT_EQ(BaseParser::s_lineno, 4);
    EXPECT_EQ(BaseParser::s_num_empty_lines, 4);
    EXPECT_EQ(BaseParser::s_first_comp_read, 0);
    EXPECT_TRUE(Instances(*mhs).empty());
    for (Mhs::NodeType kind : {Mhs::NODE_PARAMETER, Mhs::NODE_PORT, Mhs::NODE_IO_INTERFACE})
        EXPECT_TRUE(mhs->GetPsfCompSeqRef(kind).empty()) << "kind " << kind;
}

TEST_F(SplitTest, SemicolonSeparatesInsideQuotes)
{
    // The ';' inside the quotes ends the third statement: its value is x, and
    // y" is a statement of its own that the block does not understand.
    EXPECT_EQ(Populate("BEGIN ip; PARAMETER INSTANCE = u1; PARAMETER P = \"x;y\"; END"), 1);
    EXPECT_EQ(Reports(), (std::vector<Report>{{4, "Syntax error. Use PARAMETER, PORT, or BUS_INTERFACE"}}));
    ASSERT_EQ(InstanceLabels(*mhs), (std::vector<std::string>{"ip:u1"}));
    EXPECT_EQ(EntryTexts(Inst(0)->GetPropSeqRef(MhsInst::NODE_PARAMETER)),
              (std::vector<std::string>{"INSTANCE = u1", "P = x"}));
    EXPECT_EQ(BaseParser::s_lineno, 5);
}

TEST_F(SplitTest, CommentEndsAtTheNextSemicolon)
{
    EXPECT_EQ(Populate("# note; END"), 1);
    EXPECT_EQ(Reports(), (std::vector<Report>{{2, kEndWithoutBegin}}));
    ASSERT_NE(mhs->GetEndComment(), nullptr);
    EXPECT_EQ(Str(mhs->GetEndComment()->GetComment()), " note");
}

TEST_F(SplitTest, TrailingSemicolonChangesNothing)
{
    const char* const texts[] = {
        "BEGIN cpu; PARAMETER INSTANCE = cpu_0; PARAMETER C_WIDTH = 32; END",
        "BEGIN cpu; PARAMETER INSTANCE = cpu_0; FOO; END # bye",
        "END; BEGIN a; PARAMETER X = 1",
        "# only a comment",
    };
    for (const char* text : texts) {
        SCOPED_TRACE(text);
        const Population plain = PopulateFresh(text);
        const int plain_lines = BaseParser::s_lineno;

        const Population with_semicolon = PopulateFresh(std::string(text) + ";");
        EXPECT_EQ(with_semicolon.errors, plain.errors);
        EXPECT_EQ(with_semicolon.reports, plain.reports);
        EXPECT_EQ(BaseParser::s_lineno, plain_lines);
        EXPECT_EQ(Str(MhsInclusion::PrintMhs(with_semicolon.mhs.get())),
                  Str(MhsInclusion::PrintMhs(plain.mhs.get())));
        const bool plain_end = plain.mhs->GetEndComment() != nullptr;
        ASSERT_EQ(with_semicolon.mhs->GetEndComment() != nullptr, plain_end);
        if (plain_end) {
            EXPECT_EQ(Str(with_semicolon.mhs->GetEndComment()->GetComment()),
                      Str(plain.mhs->GetEndComment()->GetComment()));
        }
    }
}

// Many statements, each of them counted and reported at its own number.
TEST_F(SplitTest, LongTextSplitsIntoEveryStatement)
{
    const int count = 100000;
    std::string text;
    for (int i = 0; i < count; ++i) text += i % 2 == 0 ? "END;" : " ;";
    RecordedReports recorded;
    EXPECT_EQ(Populate(text.c_str()), count / 2);
    EXPECT_EQ(BaseParser::s_lineno, count);
    const std::vector<Report>& reports = recorded.reports;
    ASSERT_EQ(reports.size(), static_cast<std::size_t>(count / 2));
    EXPECT_EQ(reports.front(), (Report{1, kEndWithoutBegin}));
    EXPECT_EQ(reports.back(), (Report{count - 1, kEndWithoutBegin}));
}

// The split works in a buffer of its own: the caller's text, and every other
// string sharing its characters, are left as they were, with their ';'.
TEST_F(SplitTest, CallersTextIsLeftAsItWas)
{
    const std::string original =
        "BEGIN uart;PARAMETER INSTANCE = uart_0;PORT tx = uart_tx, DIR = O;END;PARAMETER VERSION = 2.1.0";
    const StringBase text(original.c_str());
    const StringBase copy = text;
    MhsTestUtil::PopulateMhsFromString(text, mhs.get());
    EXPECT_EQ(Str(text), original);
    EXPECT_EQ(Str(copy), original);
    ASSERT_EQ(Instances(*mhs).size(), 1u);
    EXPECT_EQ(Str(Instances(*mhs).front()->GetName()), "uart_0");

    // The same text populated again gives the same description.
    Mhs again;
    MhsTestUtil::PopulateMhsFromString(copy, &again);
    EXPECT_EQ(MhsTestUtil::DoesMhsIncludeMhs(mhs.get(), &again), 1);
    EXPECT_EQ(MhsTestUtil::DoesMhsIncludeMhs(&again, mhs.get()), 1);
}

} // namespace
} // namespace kest_test
