// The population record: one population's own reports, each at the
// statement, line and column where it was made, in either form of text, and
// the same description, reports and traces as PopulateMhsFromString.
#include <KestHardwareTestUtils/MhsPopulation.h>

#include "TestSupport.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <vector>

namespace kest_test {
namespace {

using KestHardwareTestUtils::MhsParseReport;
using KestHardwareTestUtils::MhsPopulation;
using KestHardwareTestUtils::MhsStatementPosition;
using KestHardwareTestUtils::MhsTextForm;

// Record populates the fixture's own description, so helpers such as Inst(0) read what the latest
// Record made. Tests that need two descriptions alive at once declare the others as locals.
class PopulationRecord : public MhsFixture {
protected:
    MhsPopulation Record(const std::string& text, MhsTextForm form)
    {
        // The description before is replaced, so component pointers taken from it must not be used
        // after another Record. The text is passed with its size, not as a C string, so that a NUL
        // byte inside it reaches the parser.
        mhs.reset(new Mhs());
        return MhsPopulation::Populate(StringBase(text.data(), text.size()), mhs.get(), form);
    }
};

// A report as the tests state it: where, the statement and the message.
struct Where {
    // All three count from 1 and belong to the text of one population: statement is the ordinal in
    // that text, not the shared counter's value.
    int statement, line, column;
    std::string statement_text, message;
    // Needed by EXPECT_EQ on vectors of Where. Every field takes part, so a right message at a
    // wrong column fails.
    bool operator==(const Where& o) const
    {
        return statement == o.statement && line == o.line && column == o.column &&
               statement_text == o.statement_text && message == o.message;
    }
};

// GoogleTest finds this by the type of its argument, so it has to stay in the namespace of Where.
// Without it a failure would show raw bytes in place of the positions and texts.
void PrintTo(const Where& w, std::ostream* os)
{
    *os << "{" << w.statement << ", " << w.line << ":" << w.column << ", \"" << w.statement_text << "\", \""
        << w.message << "\"}";
}

// Keeps the order of the reports, so the comparisons below check the order as well as the content.
std::vector<Where> WhereOf(const MhsPopulation& record)
{
    std::vector<Where> out;
    for (const MhsParseReport& r : record.Reports())
        out.push_back(Where{r.statement, r.line, r.column, Str(r.statement_text), Str(r.message)});
    return out;
}

TEST_F(PopulationRecord, ReportsStandAtTheirStatementLineAndColumn)
{
    // Here what is the label a failure shows, and form decides whether a line break ends a
    // statement or is part of it. The number of reports is also the expected error count.
    struct Case {
        const char* what;
        std::string text;
        MhsTextForm form;
        std::vector<Where> reports;
    };
    const MhsTextForm S = MhsTextForm::Statements;
    const MhsTextForm L = MhsTextForm::Lines;
    // A column is that of the first character that is not blank. In "PORT clk = c; FOO; END" the
    // first ';' is at 13 and a blank at 14, so FOO stands at 15 and END at 20. A tab counts as one
    // column, which puts FOO at 27 after "\tPARAMETER INSTANCE = c0; ". A statement of blanks
    // alone has no such character and stands right after its separator: "BEGIN a; " gives 9. The
    // text with a NUL byte needs its length of 16 spelled out, or the string would end at that
    // byte.
    const Case cases[] = {
        {"one line",
         "PORT clk = c; FOO; END",
         S,
         {{2, 1, 15, "FOO", kSystemSyntax}, {3, 1, 20, "END", kEndWithoutBegin}}},
        {"statements over lines",
         "BEGIN cpu;\n  PARAMETER INSTANCE = c0;\n  PROT p = 1; END",
         S,
         {{3, 3, 3, "PROT p = 1", kInstanceSyntax}}},
        {"a line break ends a statement in the Lines form",
         "BEGIN cpu\n  PARAMETER INSTANCE = c0\n  PROT p = 1\nEND",
         L,
         {{3, 3, 3, "PROT p = 1", kInstanceSyntax}}},
        {"several statements on one line",
         "BEGIN cpu\n\tPARAMETER INSTANCE = c0; FOO = 1;BAR\nEND",
         L,
         {{3, 2, 27, "FOO = 1", kInstanceSyntax}, {4, 2, 35, "BAR", kInstanceSyntax}}},
        {"CR LF, lone CR and LF",
         "FOO\r\nBAR\rBAZ\n\r\nQUX",
         L,
         {{1, 1, 1, "FOO", kSystemSyntax},
          {2, 2, 1, "BAR", kSystemSyntax},
          {3, 3, 1, "BAZ", kSystemSyntax},
          {5, 5, 1, "QUX", kSystemSyntax}}},
        {"a lone CR ends a line: lines, not statements, are counted",
         "FOO\rBAR;BAZ\rQUX",
         L,
         {{1, 1, 1, "FOO", kSystemSyntax},
          {2, 2, 1, "BAR", kSystemSyntax},
          {3, 2, 5, "BAZ", kSystemSyntax},
          {4, 3, 1, "QUX", kSystemSyntax}}},
        {"a lone CR inside a statement",
         "FOO;BAR\rBAZ;QUX",
         S,
         {{1, 1, 1, "FOO", kSystemSyntax},
          {2, 1, 5, "BAR\rBAZ", kSystemSyntax},
          {3, 2, 5, "QUX", kSystemSyntax}}},
        {"CR LF inside a statement counts one line",
         "FOO;\r\n\r\n  BAR",
         S,
         {{1, 1, 1, "FOO", kSystemSyntax}, {2, 3, 3, "BAR", kSystemSyntax}}},
        {"the statement as written: quotes, comment and all",
         "BEGIN c\n  PORT \"p\" # note\n",
         L,
         {{2, 2, 3, "PORT \"p\" # note", "No END found. Every BEGIN block must have an END"}}},
        {"a report at the end stands at the last statement",
         "BEGIN c;PARAMETER INSTANCE = c0;;",
         S,
         {{3, 1, 33, "", "No END found. Every BEGIN block must have an END"}}},
        {"a statement of blanks stands where it starts",
         "BEGIN a; ",
         S,
         {{2, 1, 9, "", "No END found. Every BEGIN block must have an END"}}},
        {"blanks only, in the Lines form",
         "BEGIN a\n\t\t",
         L,
         {{2, 2, 1, "", "No END found. Every BEGIN block must have an END"}}},
        {"blanks over a line break",
         "BEGIN a;\n  \n",
         S,
         {{2, 1, 9, "", "No END found. Every BEGIN block must have an END"}}},
        {"the trailing line break of a message goes",
         "BEGIN x\nEND",
         L,
         {{2, 2, 1, "END", "IP x does not have instance name"}}},
        {"a NUL byte, named in its statement",
         std::string("PORT a = b\0c;FOO", 16),
         S,
         {{1, 1, 1, std::string("PORT a = b\0c", 12),
           "Statement holds a NUL byte: the rest of it is not read"},
          {2, 1, 14, "FOO", kSystemSyntax}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case starts from the same state of the shared counters, whatever the one before it
        // left.
        BaseParser::ResetState();
        const int before = BaseParser::s_numerr;
        const MhsPopulation record = Record(c.text, c.form);
        EXPECT_EQ(WhereOf(record), c.reports);
        EXPECT_EQ(record.ErrorCount(), static_cast<int>(c.reports.size()));
        // The record's own count must agree with the rise of the shared counter over this one
        // population.
        EXPECT_EQ(record.ErrorCount(), BaseParser::s_numerr - before);
        EXPECT_EQ(record.Form(), c.form);
    }
}

// The record counts only its own population's errors, wherever the shared
// counters stand, and its numbers start at its own first statement.
TEST_F(PopulationRecord, CountsOnlyItsOwnErrors)
{
    // Moves the shared counters to 3 statements and 3 errors first, so that a record that took
    // them as they stand would show up below.
    Mhs scratch;
    ASSERT_EQ(3, MhsTestUtil::PopulateMhsFromString("FOO; BAR; BAZ", &scratch));
    const MhsPopulation clean = Record("PORT clk = c", MhsTextForm::Statements);
    EXPECT_EQ(clean.ErrorCount(), 0);
    EXPECT_TRUE(clean.Reports().empty());

    // END is statement 2 of this text, though the shared counter has reached 6 by then. Its column
    // is 13: ten characters of PORT, the ';' and a blank come before it.
    const MhsPopulation one = Record("PORT a = b; END", MhsTextForm::Statements);
    EXPECT_EQ(WhereOf(one), (std::vector<Where>{{2, 1, 13, "END", kEndWithoutBegin}}));
    // Three errors from the scratch text, none from the second and one from the third. The
    // statements add up likewise: 3 + 1 + 2 = 6.
    EXPECT_EQ(BaseParser::s_numerr, 4);
    EXPECT_EQ(BaseParser::s_lineno, 6);
}

// With Statements the record's population is PopulateMhsFromString's: the
// same description, reports, traces and counters.
TEST_F(PopulationRecord, StatementsPopulateAsPopulateMhsFromString)
{
    // Admits the sub-property S of parameter C, so that its trace is among those compared.
    AllowAnyProperty();
    const std::string text = "# head\n;PARAMETER VERSION = 2.1.0; PORT clk = c, DIR = X; BEGIN cpu # "
                             "block;PARAMETER INSTANCE = c0;"
                             "PARAMETER C = 1, S = 2; PORT p = q, SIGIS = CLK; BUS_INTERFACE B = b, POS = 1; "
                             "FOO;BEGIN x;END x;END;#tail";
    Mhs plain;
    BaseParser::ResetState();
    Port_MsgManData::ClearDebugLines();
    // Both runs share the counters and the debug lines, so the results of this one are copied out
    // before the reset below.
    const int plain_errors = MhsTestUtil::PopulateMhsFromString(StringBase(text.c_str()), &plain);
    const std::vector<Report> plain_reports = Reports();
    const std::vector<std::string> plain_traces = Port_MsgManData::GetDebugLines();
    const int plain_lines = BaseParser::s_lineno;

    // The second run must start from the same state as the first. Otherwise its statement numbers
    // would go on from the first run's, and the debug lines of both would stand in one list.
    BaseParser::ResetState();
    Port_MsgManData::ClearDebugLines();
    const MhsPopulation record = Record(text, MhsTextForm::Statements);
    EXPECT_EQ(record.ErrorCount(), plain_errors);
    EXPECT_EQ(BaseParser::s_numerr, plain_errors);
    EXPECT_EQ(Reports(), plain_reports);
    EXPECT_EQ(Port_MsgManData::GetDebugLines(), plain_traces);
    EXPECT_EQ(BaseParser::s_lineno, plain_lines);
    EXPECT_EQ(Str(MhsInclusion::PrintMhs(mhs.get())), Str(MhsInclusion::PrintMhs(&plain)));
    EXPECT_EQ(CommentOf(Inst(0)), CommentOf(Instances(plain)[0]));
    // A comment after the last ';' has no statement to follow it and becomes the end comment of
    // the description. The assertion guards the pointer used on the next line.
    ASSERT_NE(mhs->GetEndComment(), nullptr);
    EXPECT_EQ(Str(mhs->GetEndComment()->GetComment()), "tail");
    EXPECT_EQ(mhs->GetComments().size(), plain.GetComments().size());
    // Every message, in order, as the log has it, less its line break.
    ASSERT_EQ(record.Reports().size(), plain_reports.size());
    // The record's statement and the logged line are equal here only because the count was reset
    // before the run; after another population the logged line would be larger. The logged text
    // may end in line breaks, which the record leaves out.
    for (std::size_t i = 0; i < plain_reports.size(); ++i) {
        std::string message = plain_reports[i].text;
        while (!message.empty() && message.back() == '\n') message.pop_back();
        EXPECT_EQ(Str(record.Reports()[i].message), message);
        EXPECT_EQ(record.Reports()[i].statement, plain_reports[i].line);
    }
}

// Where every statement stands, and which statement made a component.
TEST_F(PopulationRecord, LocatesStatementsAndWhatTheyMade)
{
    AllowAnyProperty();
    const MhsPopulation record =
        Record("PORT clk = c\r\n\r\nBEGIN cpu\n  PARAMETER INSTANCE = c0 ;  PORT p = 1, DIR = I\nEND\n",
               MhsTextForm::Lines);
    // The last line break starts no seventh statement, while the empty line between PORT and BEGIN
    // counts as statement 2.
    EXPECT_EQ(record.StatementCount(), 6);
    // Statement, line, column and text as strings, so that one comparison shows all four. PORT p
    // stands at column 30: the ';' is at 27, after "c0" and a blank, and two more blanks follow.
    // The blank before that ';' is not part of the text of statement 4.
    const std::vector<std::vector<std::string>> expected = {{"1", "1", "1", "PORT clk = c"},
                                                            {"2", "2", "1", ""},
                                                            {"3", "3", "1", "BEGIN cpu"},
                                                            {"4", "4", "3", "PARAMETER INSTANCE = c0"},
                                                            {"5", "4", "30", "PORT p = 1, DIR = I"},
                                                            {"6", "5", "1", "END"}};
    for (int n = 1; n <= 6; ++n) {
        MhsStatementPosition where{};
        ASSERT_TRUE(record.Locate(n, &where));
        EXPECT_EQ((std::vector<std::string>{std::to_string(where.statement), std::to_string(where.line),
                                            std::to_string(where.column), Str(where.text)}),
                  expected[static_cast<std::size_t>(n) - 1]);
    }
    // Numbers run from 1 to StatementCount, so 0 and 7 are just outside. Locate then returns
    // false, and the 7 put in beforehand shows that it did not write the line.
    MhsStatementPosition untouched{7, 7, 7, StringBase("x")};
    EXPECT_FALSE(record.Locate(0, &untouched));
    EXPECT_FALSE(record.Locate(7, &untouched));
    EXPECT_EQ(untouched.line, 7);

    // The list of the system level holds the base type, hence the cast; the instance's own list
    // gives Property pointers directly.
    const Property* port = static_cast<const Property*>(mhs->GetPsfCompSeqRef(Mhs::NODE_PORT)[0]);
    const MhsInst* cpu = Inst(0);
    const Property* inst_port = cpu->GetPropSeqRef(MhsInst::NODE_PORT)[0];
    EXPECT_EQ(record.StatementOf(port), 1);
    // An instance belongs to its BEGIN, not to its END at 6. A sub-property such as DIR below
    // belongs to the statement of its port, and a null pointer gives 0, which is no statement's
    // number.
    EXPECT_EQ(record.StatementOf(cpu), 3);
    EXPECT_EQ(record.StatementOf(cpu->GetPropertyByName(MhsInst::NODE_PARAMETER, "INSTANCE")), 4);
    EXPECT_EQ(record.StatementOf(inst_port), 5);
    EXPECT_EQ(record.StatementOf(inst_port->GetPsfCompByName("DIR")), 5);
    EXPECT_EQ(record.StatementOf(nullptr), 0);

    // A component of another population is not this one's.
    Mhs other;
    MhsTestUtil::PopulateMhsFromString("PORT x = y", &other);
    EXPECT_EQ(record.StatementOf(other.GetPsfCompSeqRef(Mhs::NODE_PORT)[0]), 0);
}

// The shared counters are ints that nobody resets: at their end they wrap,
// and a record's statements, positions and StatementOf stay its own.
TEST_F(PopulationRecord, StatementsStayRightWhereTheCountersWrap)
{
    // One step below the end, so that the wrap falls inside the text: statement 1 is stamped
    // INT_MAX, statement 2 INT_MIN, and statement 7 INT_MIN + 5. Of the three errors the first
    // brings the counter to INT_MAX and the last to INT_MIN + 1.
    BaseParser::s_lineno = INT_MAX - 1;
    BaseParser::s_numerr = INT_MAX - 1;
    const MhsPopulation record = Record("PORT a = 1; FOO; BEGIN c; PARAMETER INSTANCE = c0; PROT x; END; BAR",
                                        MhsTextForm::Statements);
    EXPECT_EQ(WhereOf(record), (std::vector<Where>{{2, 1, 13, "FOO", kSystemSyntax},
                                                   {5, 1, 52, "PROT x", kInstanceSyntax},
                                                   {7, 1, 65, "BAR", kSystemSyntax}}));
    // The start is INT_MAX - 1 and the end INT_MIN + 1, so a plain signed subtraction of the two
    // would overflow; the count must still come out as 3.
    EXPECT_EQ(record.ErrorCount(), 3);
    EXPECT_EQ(BaseParser::s_lineno, INT_MIN + 5);
    EXPECT_EQ(BaseParser::s_numerr, INT_MIN + 1);

    const MhsInst* c = Inst(0);
    EXPECT_EQ(record.StatementOf(mhs->GetPsfCompSeqRef(Mhs::NODE_PORT)[0]), 1); // stamped INT_MAX
    // Stamped INT_MIN + 1, which is below the INT_MAX of statement 1. Comparing stamps by size
    // would put the instance before the port.
    EXPECT_EQ(record.StatementOf(c), 3);
    EXPECT_EQ(record.StatementOf(c->GetPropertyByName(MhsInst::NODE_PARAMETER, "INSTANCE")), 4);
    MhsStatementPosition where{};
    ASSERT_TRUE(record.Locate(7, &where));
    EXPECT_EQ(Str(where.text), "BAR");

    // A text check that reports counts on from there.
    EXPECT_EQ(0, MhsTestUtil::DoesMhsIncludeStr(mhs.get(), "FOO"));
    EXPECT_EQ(BaseParser::s_numerr, INT_MIN + 2);
    EXPECT_EQ(BaseParser::s_lineno, INT_MIN + 6);
}

// A record knows only what its own population made, even where a later
// population stamps the same statement numbers: after ResetState, or with
// the counter set back by hand.
TEST_F(PopulationRecord, KnowsOnlyItsOwnComponents)
{
    const MhsPopulation first =
        Record("PORT a = 1; BEGIN c; PARAMETER INSTANCE = c0; END", MhsTextForm::Statements);
    const PsfComp* first_port = mhs->GetPsfCompSeqRef(Mhs::NODE_PORT)[0];
    // The positive case comes first: without it a StatementOf that gave 0 for everything would
    // pass most of the checks below.
    ASSERT_EQ(first.StatementOf(first_port), 1);

    // The next population stamps from 1 again, so its port, instance and parameter carry the same
    // numbers as those of the first. A match by number alone would give 1, 2 and 3 where 0 is due.
    BaseParser::ResetState();
    Mhs after_reset;
    MhsTestUtil::PopulateMhsFromString("PORT x = 1; BEGIN d; PARAMETER INSTANCE = d0; END", &after_reset);
    const MhsInst* d = Instances(after_reset)[0];
    EXPECT_EQ(first.StatementOf(after_reset.GetPsfCompSeqRef(Mhs::NODE_PORT)[0]), 0);
    EXPECT_EQ(first.StatementOf(d), 0);
    EXPECT_EQ(first.StatementOf(d->GetPropertyByName(MhsInst::NODE_PARAMETER, "INSTANCE")), 0);

    // Sets back the statement counter alone, without the rest of what ResetState does, so that the
    // port below is stamped 1 once more.
    BaseParser::s_lineno = 0;
    Mhs set_back;
    // Populated into a local rather than through Record, which would replace the fixture's
    // description and leave first_port dangling for the checks below.
    const MhsPopulation second = MhsPopulation::Populate("PORT y = 1", &set_back);
    const PsfComp* second_port = set_back.GetPsfCompSeqRef(Mhs::NODE_PORT)[0];
    EXPECT_EQ(second.StatementOf(second_port), 1);
    EXPECT_EQ(first.StatementOf(second_port), 0);
    EXPECT_EQ(second.StatementOf(first_port), 0);
    EXPECT_EQ(first.StatementOf(first_port), 1);

    // Nor what was made by hand and never stamped.
    const KestHardware::HwPort by_hand("p", "1");
    EXPECT_EQ(first.StatementOf(&by_hand), 0);
}

// The split rules of the Lines form: no statement for a last line break, an
// empty one for each empty line; ';' still separates.
TEST_F(PopulationRecord, TheLinesFormSplitsAtEveryLineBreak)
{
    struct Case {
        const char* text;
        int statements;
    };
    // CR LF is one break, but LF CR is two, so "a\n\r" holds "a" and an empty statement. "a\r\rb"
    // gives "a", an empty one and "b". A ';' at the very end starts no statement either: ";\n;"
    // has three separators and three empty statements.
    const Case cases[] = {{"", 0},       {"\n", 1},   {"a", 1},        {"a\n", 1},
                          {"a\r\n", 1},  {"a\r", 1},  {"a\n\n", 2},    {"a;b\nc", 3},
                          {"a\r\rb", 3}, {";\n;", 3}, {"\r\n\r\n", 2}, {"a\n\r", 2}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        BaseParser::ResetState();
        const MhsPopulation record = Record(c.text, MhsTextForm::Lines);
        EXPECT_EQ(record.StatementCount(), c.statements);
        // Empty statements move the shared counter too, and after the reset it starts from zero,
        // so it equals the record's own count.
        EXPECT_EQ(BaseParser::s_lineno, c.statements);
    }
}

// The Lines form unless told otherwise: a text written one statement a
// line, with a comment on its first line as files have, reads as written.
// In the Statements form the comment runs to the first ';', here the end.
TEST_F(PopulationRecord, ReadsLinesUnlessToldOtherwise)
{
    const char* const text = "# the expected board\n"
                             "BEGIN kest_uart\n"
                             "  PARAMETER INSTANCE = uart_0\n"
                             "  PARAMETER C_BAUDRATE = 9600\n"
                             "END\n";
    Mhs by_default;
    // No form is given, which is the point: the first line's comment must end at its line break,
    // or BEGIN would be read as part of it.
    const MhsPopulation record = MhsPopulation::Populate(text, &by_default);
    EXPECT_EQ(MhsTextForm::Lines, record.Form());
    EXPECT_EQ(0, record.ErrorCount());
    EXPECT_THAT(InstanceLabels(by_default), ::testing::ElementsAre("kest_uart:uart_0"));

    Mhs as_statements;
    const MhsPopulation statements = MhsPopulation::Populate(text, &as_statements, MhsTextForm::Statements);
    // No error does not mean that anything was read: without a ';' the whole text is one statement
    // that opens with '#', so the block is part of the comment and the description stays empty.
    EXPECT_EQ(0, statements.ErrorCount());
    EXPECT_TRUE(InstanceLabels(as_statements).empty());
}

} // namespace
} // namespace kest_test
