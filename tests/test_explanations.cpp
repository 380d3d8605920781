// Why one description does not include another, and the statement syntax
// printer the explanations are written in.
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace {

using namespace kest_test;
using KestHardwareTestUtils::MhsCheckOptions;
using KestHardwareTestUtils::MhsTextForm;

// Checks the words given when a container does not include an expected description, starting from
// a table of text pairs and their full explanations. Later tests give the expectation as text,
// where shortfalls carry a line or statement number and a text that does not populate cleanly is
// answered with its errors instead. One test holds the combined report against the separate calls
// for explanation and shortfalls, and the last ones cover the limit on named places and the
// printer. Tests that need a container in common with several checks fill the fixture's mhs
// through Populate before asking.
class Explanation : public AnyPropertyFixture {};

// The container is what is searched and the contained text is the expectation. An empty
// explanation means that the container includes it.
struct Case {
    const char* what;
    const char* container;
    const char* contained;
    const char* explanation;
};

// One entry of each kind, all in cpu_0. The four rows that use it expect other values and drop one
// kind after another, so each kind in turn becomes the first to be reported.
const char* const kFourKinds =
    "BEGIN cpu; PARAMETER INSTANCE = cpu_0; PARAMETER C = 1; BUS_INTERFACE B = b1; "
    "IO_INTERFACE io = 1; PORT p = 1; END";

// A lone shortfall is told on one line with its place, two or more under a count and a heading for
// each place. For a candidate of the right name the value is judged first, then the
// sub-properties, and the first one lacking is named: PORT clk = b, SIGIS = DATA is told it lacks
// DIR = I, though SIGIS = CLK is not met either. The hint "did you mean" appears in the rows where
// a name differs only in letter case, as I0 and i0 or Clk and clk, and not for g_0 beside a_0.
const Case kCases[] = {
    {"included", "PORT clk = c, DIR = I; BEGIN cpu; PARAMETER INSTANCE = cpu_0; PORT p = 1; END",
     "BEGIN cpu; PARAMETER INSTANCE = cpu_0; END; PORT clk = c", ""},
    {"empty in empty", "", "", "the expected description is empty: it checks nothing"},

    // A missing instance, with the names the container does have.
    {"missing instance", "BEGIN a; PARAMETER INSTANCE = a_0; END; BEGIN b; PARAMETER INSTANCE = b_0; END",
     "BEGIN a; PARAMETER INSTANCE = a_0; END; BEGIN g; PARAMETER INSTANCE = g_0; END",
     "does not include instance g_0: the container has no instance of that name, only a_0, b_0"},
    {"every missing instance is named, each candidate name once",
     "BEGIN a; PARAMETER INSTANCE = a_0; END; BEGIN a; PARAMETER INSTANCE = a_0; END; BEGIN x; END",
     "BEGIN h; PARAMETER INSTANCE = h_0; END; BEGIN g; PARAMETER INSTANCE = g_0; END",
     "does not include 2 expected entries: instance h_0, instance g_0\n"
     "  instance h_0: the container has no instance of that name, only a_0\n"
     "  instance g_0: the container has no instance of that name, only a_0"},
    {"two missing instances of one name are two places", "BEGIN a; PARAMETER INSTANCE = a_0; END",
     "BEGIN g; PARAMETER INSTANCE = g_0; PORT p = 1; END; BEGIN g; PARAMETER INSTANCE = g_0; PORT q = 2; END",
     "does not include 2 expected entries: instance g_0, instance g_0\n"
     "  instance g_0: the container has no instance of that name, only a_0\n"
     "  instance g_0: the container has no instance of that name, only a_0"},
    {"no named instance at all", "BEGIN x; END; PORT clk = c", "BEGIN g; PARAMETER INSTANCE = g_0; END",
     "does not include instance g_0: the container has no named instance"},
    {"a long list is cut",
     "BEGIN x; PARAMETER INSTANCE = i0; END; BEGIN x; PARAMETER INSTANCE = i1; END; "
     "BEGIN x; PARAMETER INSTANCE = i2; END; BEGIN x; PARAMETER INSTANCE = i3; END; "
     "BEGIN x; PARAMETER INSTANCE = i4; END; BEGIN x; PARAMETER INSTANCE = i5; END; "
     "BEGIN x; PARAMETER INSTANCE = i6; END; BEGIN x; PARAMETER INSTANCE = i7; END; "
     "BEGIN x; PARAMETER INSTANCE = i8; END; BEGIN x; PARAMETER INSTANCE = i9; END",
     "BEGIN x; PARAMETER INSTANCE = I0; END",
     "does not include instance I0: the container has no instance of that name, only i0, i1, i2, i3, i4, i5, "
     "i6, i7 and 2 more; did you mean i0?"},
    {"instances come before the system level", "PORT clk = c",
     "PORT clk = other; BEGIN g; PARAMETER INSTANCE = g_0; END",
     "does not include 2 expected entries: instance g_0, 1 at system level\n"
     "  instance g_0: the container has no named instance\n"
     "  at system level:\n"
     "    PORT clk = other\n"
     "      the container has PORT clk = c  (value differs)"},

    // In an instance, the kinds in the check's order, whatever the text's.
    {"parameters first", kFourKinds,
     "BEGIN cpu; PORT p = 2; IO_INTERFACE io = 2; BUS_INTERFACE B = b2; PARAMETER C = 2; "
     "PARAMETER INSTANCE = cpu_0; END",
     "does not include 4 expected entries: 4 in instance cpu_0\n"
     "  in instance cpu_0:\n"
     "    PARAMETER C = 2\n"
     "      the container's cpu_0 has PARAMETER C = 1  (value differs)\n"
     "    BUS_INTERFACE B = b2\n"
     "      the container's cpu_0 has BUS_INTERFACE B = b1  (value differs)\n"
     "    IO_INTERFACE io = 2\n"
     "      the container's cpu_0 has IO_INTERFACE io = 1  (value differs)\n"
     "    PORT p = 2\n"
     "      the container's cpu_0 has PORT p = 1  (value differs)"},
    {"then bus interfaces", kFourKinds,
     "BEGIN cpu; PORT p = 2; IO_INTERFACE io = 2; BUS_INTERFACE B = b2; PARAMETER INSTANCE = cpu_0; END",
     "does not include 3 expected entries: 3 in instance cpu_0\n"
     "  in instance cpu_0:\n"
     "    BUS_INTERFACE B = b2\n"
     "      the container's cpu_0 has BUS_INTERFACE B = b1  (value differs)\n"
     "    IO_INTERFACE io = 2\n"
     "      the container's cpu_0 has IO_INTERFACE io = 1  (value differs)\n"
     "    PORT p = 2\n"
     "      the container's cpu_0 has PORT p = 1  (value differs)"},
    {"then IO interfaces", kFourKinds,
     "BEGIN cpu; PORT p = 2; IO_INTERFACE io = 2; PARAMETER INSTANCE = cpu_0; END",
     "does not include 2 expected entries: 2 in instance cpu_0\n"
     "  in instance cpu_0:\n"
     "    IO_INTERFACE io = 2\n"
     "      the container's cpu_0 has IO_INTERFACE io = 1  (value differs)\n"
     "    PORT p = 2\n"
     "      the container's cpu_0 has PORT p = 1  (value differs)"},
    {"then ports", kFourKinds, "BEGIN cpu; PORT p = 2; PARAMETER INSTANCE = cpu_0; END",
     "does not include, in instance cpu_0: PORT p = 2\n"
     "  the container's cpu_0 has PORT p = 1  (value differs)"},
    {"every failing entry of a kind, the matching ones left out",
     "BEGIN c; PARAMETER INSTANCE = c_0; PORT a = 1; PORT b = 2; PORT d = 3; END",
     "BEGIN c; PARAMETER INSTANCE = c_0; PORT a = 1; PORT b = 9; PORT d = 9; END",
     "does not include 2 expected entries: 2 in instance c_0\n"
     "  in instance c_0:\n"
     "    PORT b = 9\n"
     "      the container's c_0 has PORT b = 2  (value differs)\n"
     "    PORT d = 9\n"
     "      the container's c_0 has PORT d = 3  (value differs)"},

    // What the container instance holds under the name.
    {"a sub-property held with another value",
     "BEGIN cpu; PARAMETER INSTANCE = cpu_0; PORT clk = sys_clk, SIGIS = DATA, DIR = I; END",
     "BEGIN cpu; PARAMETER INSTANCE = cpu_0; PORT clk = sys_clk, DIR = I, SIGIS = CLK; END",
     "does not include, in instance cpu_0: PORT clk = sys_clk, DIR = I, SIGIS = CLK\n"
     "  the container's cpu_0 has PORT clk = sys_clk, SIGIS = DATA, DIR = I  (lacks SIGIS = CLK)"},
    {"no entry of that name", "BEGIN cpu; PARAMETER INSTANCE = cpu_0; PORT clk = c; PORT rst = r; END",
     "BEGIN cpu; PARAMETER INSTANCE = cpu_0; PORT Clk = c; END",
     "does not include, in instance cpu_0: PORT Clk = c\n"
     "  the container's cpu_0 has no PORT named Clk, only clk, rst; did you mean clk?"},
    {"a parameter of another name: the INSTANCE parameter is one of them",
     "BEGIN cpu; PARAMETER INSTANCE = cpu_0; END",
     "BEGIN cpu; PARAMETER INSTANCE = cpu_0; PARAMETER C_W = 16; END",
     "does not include, in instance cpu_0: PARAMETER C_W = 16\n"
     "  the container's cpu_0 has no PARAMETER named C_W, only INSTANCE"},
    {"only the first of two same-named container instances",
     "BEGIN cpu; PARAMETER INSTANCE = cpu_0; PORT clk = a; END; BEGIN cpu; PARAMETER INSTANCE = cpu_0; PORT "
     "clk = b; END",
     "BEGIN cpu; PARAMETER INSTANCE = cpu_0; PORT clk = b; END",
     "does not include, in instance cpu_0: PORT clk = b\n"
     "  the container's cpu_0 has PORT clk = a  (value differs)"},
    {"the second of two same-named contained instances",
     "BEGIN cpu; PARAMETER INSTANCE = cpu_0; PORT a = 1; END",
     "BEGIN cpu; PARAMETER INSTANCE = cpu_0; PORT a = 1; END; BEGIN cpu; PARAMETER INSTANCE = cpu_0; PORT b "
     "= 2; END",
     "does not include, in instance cpu_0: PORT b = 2\n"
     "  the container's cpu_0 has no PORT named b, only a"},

    // The system level, in the order parameters, IO interfaces, ports.
    {"system parameters first", "PARAMETER C_S = 1; IO_INTERFACE io = 1; PORT p = 1",
     "PORT p = 2; IO_INTERFACE io = 2; PARAMETER C_S = 2",
     "does not include 3 expected entries: 3 at system level\n"
     "  at system level:\n"
     "    PARAMETER C_S = 2\n"
     "      the container has PARAMETER C_S = 1  (value differs)\n"
     "    IO_INTERFACE io = 2\n"
     "      the container has IO_INTERFACE io = 1  (value differs)\n"
     "    PORT p = 2\n"
     "      the container has PORT p = 1  (value differs)"},
    {"then system IO interfaces", "PARAMETER C_S = 1; IO_INTERFACE io = 1; PORT p = 1",
     "PORT p = 2; IO_INTERFACE io = 2",
     "does not include 2 expected entries: 2 at system level\n"
     "  at system level:\n"
     "    IO_INTERFACE io = 2\n"
     "      the container has IO_INTERFACE io = 1  (value differs)\n"
     "    PORT p = 2\n"
     "      the container has PORT p = 1  (value differs)"},
    {"every same-named candidate, in the container's order",
     "PORT clk = a; PORT rst = r; PORT clk = b, DIR = O; PORT clk = b, SIGIS = DATA",
     "PORT clk = b, DIR = I, SIGIS = CLK",
     "does not include, at system level: PORT clk = b, DIR = I, SIGIS = CLK\n"
     "  the container has PORT clk = a  (value differs)\n"
     "  the container has PORT clk = b, DIR = O  (lacks DIR = I)\n"
     "  the container has PORT clk = b, SIGIS = DATA  (lacks DIR = I)"},
    {"names listed once", "PORT clk = a; PORT rst = r; PORT clk = b", "PORT irq = i",
     "does not include, at system level: PORT irq = i\n"
     "  the container has no PORT named irq, only clk, rst"},
    {"an entry without a value", "IO_INTERFACE io = 1", "IO_INTERFACE io =",
     "does not include, at system level: IO_INTERFACE io =\n"
     "  the container has IO_INTERFACE io = 1  (value differs)"},
};

// Compares whole explanations, so spacing, order and line breaks are fixed along with the words. A
// change of wording in the library has to be made in the table too.
TEST_F(Explanation, NamesEveryShortfallAndTheContainersCandidates)
{
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.what);
        const std::unique_ptr<Mhs> container = Parse(c.container);
        const std::unique_ptr<Mhs> contained = Parse(c.contained);
        // Both descriptions are owned by this loop body, and only plain pointers are passed on.
        // The result is turned into a std::string so that gtest can print and compare it.
        const std::string why = Str(MhsInclusion::Explain(container.get(), contained.get()));
        EXPECT_EQ(c.explanation, why);
        // The rules pass an expectation that describes nothing.
        if (!MhsInclusion::DescribesNothing(contained.get())) {
            // Words and verdict must agree: an empty explanation goes with the result 1, any other
            // with 0. The row with two empty texts is kept out by the condition, since it has an
            // explanation although the check passes.
            EXPECT_EQ(why.empty() ? 1 : 0, MhsTestUtil::DoesMhsIncludeMhs(container.get(), contained.get()));
        }
    }
}

// For a text that populates cleanly the text form explains as the
// description form does, each shortfall after the place it was written,
// whatever the process counted before.
TEST_F(Explanation, ACleanTextIsExplainedAsItsDescription)
{
    // Fills the fixture's own description, which is the container for the calls below.
    Populate("PORT clk = c; BEGIN cpu; PARAMETER INSTANCE = cpu_0; PORT p = 1; END");
    Mhs scratch;
    // Leaves two errors counted in the process before the explanations are asked for. It asserts
    // because the last check of the test relies on that count being exactly 2.
    ASSERT_EQ(2, MhsTestUtil::PopulateMhsFromString("FOO; BAR", &scratch));

    EXPECT_EQ("", Str(MhsInclusion::ExplainStr(mhs.get(), "BEGIN cpu; PARAMETER INSTANCE = cpu_0; END")));
    // The number counts from this text's own start: BEGIN is 1, PARAMETER is 2, PORT p = 2 is 3.
    // Had numbering gone on from the two statements read into scratch, it would be 5.
    EXPECT_EQ(
        "does not include, statement 3: in instance cpu_0: PORT p = 2\n"
        "  the container's cpu_0 has PORT p = 1  (value differs)",
        Str(MhsInclusion::ExplainStr(mhs.get(), "BEGIN cpu; PARAMETER INSTANCE = cpu_0; PORT p = 2; END")));
    // The count is shared by the whole process, and the two calls above must neither add to it nor
    // reset it.
    EXPECT_EQ(2, BaseParser::s_numerr);
}

// The reports of the text's own population, numbered from its first
// statement, each with that statement and without a trailing line break; in
// a text of several lines, numbered by line, a lone CR ending a line as LF
// does.
TEST_F(Explanation, ATextWithErrorsListsItsReports)
{
    // The container does hold what the first case's valid statement asks for, so it is the error
    // alone that makes that text fail.
    Populate("PORT clk = c");
    Mhs scratch;
    MhsTestUtil::PopulateMhsFromString("FOO; BAR; BAZ",
                                       &scratch); // earlier statements and errors in the process

    const MhsTextForm S = MhsTextForm::Statements;
    const MhsTextForm L = MhsTextForm::Lines;
    // The text is a std::string and not a C string because one of the cases has a NUL byte in its
    // middle.
    struct TextCase {
        std::string text;
        MhsTextForm form;
        const char* explanation;
    };
    // Empty statements count: in the second text PORT is 1, the blank one 2, BEGIN 3, END 4,
    // another empty one 5 and FOO 6, and BEGIN stands at column 16. A block left open is reported
    // at the last statement, which may be an empty one shown without text. The text with the NUL
    // byte gives its length, 17, as it would otherwise end after ten characters. In the last case
    // the break lies inside a statement, which is numbered by the line it starts on.
    const TextCase cases[] = {
        {"PORT clk = c; FOO", S,
         "does not include the text: it populates with 1 error\n"
         "  statement 2 (FOO): Syntax error. Unsupported keyword."},
        {"PORT clk = c; ;BEGIN x;  END\t;; FOO # why", S,
         "does not include the text: it populates with 2 errors\n"
         "  statement 4 (END): IP x does not have instance name\n"
         "    note: the block opened at line 1, column 16\n"
         "  statement 6 (FOO # why): Syntax error. Unsupported keyword."},
        {"BEGIN c; PARAMETER INSTANCE = c_0; PORT p = 1; PORT p = 2; END", S,
         "does not include the text: it populates with 1 error\n"
         "  statement 4 (PORT p = 2): PORT is already added"},
        {"BEGIN c; PARAMETER INSTANCE = c_0;", S,
         "does not include the text: it populates with 1 error\n"
         "  statement 2 (PARAMETER INSTANCE = c_0): No END found. Every BEGIN block must have an END\n"
         "    note: the block opened at line 1, column 1"},
        {"BEGIN c; PARAMETER INSTANCE = c_0;;", S,
         "does not include the text: it populates with 1 error\n"
         "  statement 3: No END found. Every BEGIN block must have an END\n"
         "    note: the block opened at line 1, column 1"},
        // A NUL byte would end the report for every reader of C strings.
        {std::string("PORT a = b\0c; FOO", 17), S,
         "does not include the text: it populates with 2 errors\n"
         "  statement 1 (PORT a = b\\0c): Statement holds a NUL byte: the rest of it is not read\n"
         "  statement 2 (FOO): Syntax error. Unsupported keyword."},
        // Lines, not statements: two statements share the second line.
        {"FOO\rBAR; BAZ", L,
         "does not include the text: it populates with 3 errors\n"
         "  line 1 (FOO): Syntax error. Unsupported keyword.\n"
         "  line 2 (BAR): Syntax error. Unsupported keyword.\n"
         "  line 2 (BAZ): Syntax error. Unsupported keyword."},
        {"FOO; BAR\rBAZ; QUX", S,
         "does not include the text: it populates with 3 errors\n"
         "  line 1 (FOO): Syntax error. Unsupported keyword.\n"
         "  line 1 (BAR\rBAZ): Syntax error. Unsupported keyword.\n"
         "  line 2 (QUX): Syntax error. Unsupported keyword."},
    };
    for (const TextCase& c : cases) {
        SCOPED_TRACE(c.text);
        // Built from pointer and length, so the NUL byte and what follows it reach the parser.
        const StringBase text(c.text.data(), c.text.size());
        MhsCheckOptions options;
        // The form decides whether a line break ends a statement. FOO and BAR with a CR between
        // them are two statements as Lines, while BAR and BAZ stay one as Statements.
        options.form = c.form;
        EXPECT_EQ(c.explanation, Str(MhsInclusion::ExplainStr(mhs.get(), text, options)));
        // The verdict has to be negative for a text with errors, even where its valid statements
        // are all included.
        EXPECT_FALSE(MhsInclusion::IncludesStr(mhs.get(), text, options));
        // This call is given no form, so it reads the text by its own default. Each case has an
        // error either way, and the result must be 0.
        EXPECT_EQ(0, MhsTestUtil::DoesMhsIncludeStr(mhs.get(), text));
    }
}

// A text check lists its shortfalls in the order they were written, each
// after its line (in a text of several lines) or its statement (on one);
// the first few of them when there are more.
TEST_F(Explanation, ATextCheckListsShortfallsWhereTheyWereWritten)
{
    Populate("PORT clk = c; BEGIN cpu; PARAMETER INSTANCE = cpu_0; PORT p = 1; END");
    const char* const text = "PORT clk = d\n"
                             "BEGIN cpu\n"
                             "  PARAMETER INSTANCE = cpu_0\n"
                             "  PORT p = 2\n"
                             "END\n"
                             "BEGIN uart\n"
                             "  PARAMETER INSTANCE = uart_0\n"
                             "END\n";
    EXPECT_EQ("does not include 3 expected entries: 1 at system level, 1 in instance cpu_0, instance uart_0\n"
              "  at system level:\n"
              "    line 1: PORT clk = d\n"
              "      the container has PORT clk = c  (value differs)\n"
              "  in instance cpu_0:\n"
              "    line 4: PORT p = 2\n"
              "      the container's cpu_0 has PORT p = 1  (value differs)\n"
              "  line 6: instance uart_0: the container has no instance of that name, only cpu_0",
              Str(MhsInclusion::ExplainStr(mhs.get(), text)));
    MhsCheckOptions two;
    // Two of the three are described, which leaves uart_0 out of the details. The heading names it
    // all the same, and the last line accounts for it with 3 - 2 = 1.
    two.max_shortfalls = 2;
    EXPECT_EQ("does not include 3 expected entries: 1 at system level, 1 in instance cpu_0, instance uart_0\n"
              "  at system level:\n"
              "    line 1: PORT clk = d\n"
              "      the container has PORT clk = c  (value differs)\n"
              "  in instance cpu_0:\n"
              "    line 4: PORT p = 2\n"
              "      the container's cpu_0 has PORT p = 1  (value differs)\n"
              "  and 1 more",
              Str(MhsInclusion::ExplainStr(mhs.get(), text, two)));
    // On one line, by statement.
    EXPECT_EQ("does not include 2 expected entries: 1 at system level, instance uart_0\n"
              "  at system level:\n"
              "    statement 1: PORT clk = d\n"
              "      the container has PORT clk = c  (value differs)\n"
              "  statement 2: instance uart_0: the container has no instance of that name, only cpu_0",
              Str(MhsInclusion::ExplainStr(mhs.get(),
                                           "PORT clk = d; BEGIN uart; PARAMETER INSTANCE = uart_0; END")));
    // A description has no place written: the check's own order.
    const std::unique_ptr<Mhs> expected = Parse("PORT clk = d; BEGIN uart; PARAMETER INSTANCE = uart_0; END");
    // The same expectation as the one-line text above, but parsed beforehand and passed without a
    // record of places. The numbers are gone, and the instance moves ahead of the system level.
    EXPECT_EQ("does not include 2 expected entries: instance uart_0, 1 at system level\n"
              "  instance uart_0: the container has no instance of that name, only cpu_0\n"
              "  at system level:\n"
              "    PORT clk = d\n"
              "      the container has PORT clk = c  (value differs)",
              Str(MhsInclusion::Explain(mhs.get(), expected.get())));
}

// The report of one walk is what Explain and Shortfalls give for the same
// record, whatever the bound: the first shortfalls in the text's order,
// the same ones in words and as data, every one counted.
TEST_F(Explanation, AReportIsTheExplanationAndTheShortfallsOfOneWalk)
{
    // The container differs from the expectation below in three ways: clk and p hold other values,
    // and there is no q.
    Populate("PORT clk = c; BEGIN cpu; PARAMETER INSTANCE = cpu_0; PORT p = 1; END");
    Mhs expected;
    // The record returned here is what ties entries to the lines they were written on. It is
    // passed along with the description in the calls below, which would otherwise have no line to
    // give.
    const MhsPopulation record = MhsPopulation::Populate(
        "PORT clk = d\nBEGIN cpu\nPARAMETER INSTANCE = cpu_0\nPORT p = 2\nPORT q = 1\nEND\n", &expected,
        MhsTextForm::Lines);
    // The line numbers checked below presume that all six lines were accepted, so an error here
    // ends the test.
    ASSERT_EQ(0, record.ErrorCount());
    // Covers a bound below the total of three, one equal to it, and 0 for no bound.
    for (const std::size_t bound : {1u, 2u, 3u, 0u}) {
        SCOPED_TRACE(bound);
        MhsCheckOptions options;
        options.max_shortfalls = bound;
        // The report carries both the words and the data; each half is compared below with the
        // call that gives that half alone, under the same options.
        const KestHardwareTestUtils::MhsCheckReport report =
            MhsInclusion::IncludesReport(mhs.get(), &expected, record, options);
        EXPECT_EQ(Str(MhsInclusion::Explain(mhs.get(), &expected, record, options)), Str(report.explanation));
        const KestHardwareTestUtils::MhsShortfallList list =
            MhsInclusion::Shortfalls(mhs.get(), &expected, record, options);
        // The total does not depend on the bound, while the number of entries in the list does.
        EXPECT_EQ(3u, report.shortfalls.total);
        // These two assertions guard the loop, which indexes both lists with one counter. If the
        // sizes differed, one of them would be read past its end.
        ASSERT_EQ(bound == 0 ? 3u : bound, report.shortfalls.shortfalls.size());
        ASSERT_EQ(list.shortfalls.size(), report.shortfalls.shortfalls.size());
        for (std::size_t i = 0; i < list.shortfalls.size(); ++i) {
            const auto& s = report.shortfalls.shortfalls[i];
            EXPECT_EQ(static_cast<int>(i) + (i == 0 ? 1 : 3), s.line); // lines 1, 4, 5
            EXPECT_EQ(list.shortfalls[i].line, s.line);
            // The shortfalls are compared through their description, which covers their content
            // without naming each field here.
            EXPECT_EQ(Str(MhsInclusion::DescribeShortfall(list.shortfalls[i])),
                      Str(MhsInclusion::DescribeShortfall(s)));
        }
    }
    // A description includes itself, so there is nothing to count and nothing to say. The record
    // passed is that of the other description, and it must make no difference to the outcome.
    const KestHardwareTestUtils::MhsCheckReport held =
        MhsInclusion::IncludesReport(mhs.get(), mhs.get(), record);
    EXPECT_EQ(0u, held.shortfalls.total);
    EXPECT_TRUE(held.explanation.IsEmpty());
}

// Every report is listed, each at its own statement, however many there are.
TEST_F(Explanation, ManyReportsAreEachListed)
{
    std::string text;
    // The count covers the refused statements only; the empty ones in between are no errors.
    std::string expected = "does not include the text: it populates with 3000 errors";
    for (int i = 1; i <= 3000; ++i) {
        // The number in the name makes each statement distinct, so a report paired with a
        // neighbour's text would be noticed.
        const std::string statement = "BAD" + std::to_string(i);
        // An even i adds a second semicolon, and with it an empty statement that takes up a
        // number.
        text += statement + (i % 2 == 0 ? ";;" : ";");
        // Every second statement is followed by an empty one, which shifts the numbers.
        const int number = i + i / 2 - (i % 2 == 0 ? 1 : 0);
        // Before statement i there are (i - 1) / 2 empty ones. The formula gives 1, 2, 4, 5 for i
        // = 1 to 4, and 3000 + 1500 - 1 = 4499 for the last. The subtraction is there because the
        // empty statement of an even i comes after it, not before.
        expected += "\n  statement " + std::to_string(number) + " (" + statement +
                    "): Syntax error. Unsupported keyword.";
    }
    // Called with default options and still expected to list all 3000, so the default bound on
    // described shortfalls does not cut the errors of a text.
    EXPECT_EQ(expected, Str(MhsInclusion::ExplainStr(mhs.get(), text.c_str())));
}

// ---------------------------------------------------------------------------
// Printing

// The first line names eight places at most, then counts the others: 7, 8
// and 9 places, for inclusion and for equality.
TEST_F(Explanation, TheFirstLineNamesEightPlacesThenCountsTheRest)
{
    // Local to this test, where it hides the table's Case.
    struct Case {
        int places;
        const char* tail; // after the eighth place named, or the last
    };
    // Seven and eight places are both named in full, so only the ninth brings in a tail. The
    // wording stays "places" even when a single one is left.
    const Case cases[] = {{7, ""}, {8, ""}, {9, " and 1 more places"}};
    MhsCheckOptions one;
    // Keeps the body of the explanation to one entry. The first line must name its places
    // regardless, and it is the only one looked at.
    one.max_shortfalls = 1;
    // Holds a port but no instance, so that each expected instance is missing and becomes a place
    // of its own.
    const std::unique_ptr<Mhs> other = Parse("PORT z = 1");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.places);
        std::string text;
        std::string named;
        for (int i = 0; i < c.places; ++i) {
            text += "BEGIN ip; PARAMETER INSTANCE = i" + std::to_string(i) + "; END;";
            // Collects the names i0 to i7 and stops there, as the first line is expected to do;
            // the rest is left to the tail.
            if (i < 8) named += (i == 0 ? "instance i" : ", instance i") + std::to_string(i);
        }
        const std::unique_ptr<Mhs> instances = Parse(text);
        const std::string count = std::to_string(c.places);
        // The instances are the expected side here, and the container lacks them all.
        const std::string included = Str(MhsInclusion::Explain(other.get(), instances.get(), one));
        // Cuts at the first line break, since the details that follow are not the subject of this
        // test.
        EXPECT_EQ("does not include " + count + " expected entries: " + named + c.tail,
                  included.substr(0, included.find('\n')));
        const Mhs empty;
        // For equality the instances stand on the first side against an empty description, which
        // gives the same number of places as the inclusion check above.
        const std::string equal = Str(MhsInclusion::ExplainDifferences(instances.get(), &empty, one));
        EXPECT_EQ("differs in " + count + " entries: " + named + c.tail, equal.substr(0, equal.find('\n')));
    }
}

TEST_F(Explanation, PrintsADescriptionInTheStatementSyntax)
{
    // The statements are deliberately out of the printer's order, and they include a port without
    // a value and a block without an IP name.
    Populate("PORT clk = c, DIR = I; IO_INTERFACE io = u, IO_TYPE = UART; PARAMETER VERSION = 2.1.0; "
             "BEGIN cpu; PORT p = 1, SIGIS = CLK; PORT q =; PARAMETER INSTANCE = cpu_0; BUS_INTERFACE B = b; "
             "IO_INTERFACE i = 1; PARAMETER C_W = 32, S = 1; END; BEGIN; PARAMETER INSTANCE = x_0; END");
    // System entries come first, then the blocks. Kinds go parameters, bus interfaces, IO
    // interfaces, ports, and entries of one kind keep the order they were written in, as p before
    // q. An absent value or IP name leaves no trailing space. Each line ends in a line break, the
    // last one too, unlike the explanations.
    EXPECT_EQ("PARAMETER VERSION = 2.1.0\n"
              "IO_INTERFACE io = u, IO_TYPE = UART\n"
              "PORT clk = c, DIR = I\n"
              "BEGIN cpu\n"
              "PARAMETER INSTANCE = cpu_0\n"
              "PARAMETER C_W = 32, S = 1\n"
              "BUS_INTERFACE B = b\n"
              "IO_INTERFACE i = 1\n"
              "PORT p = 1, SIGIS = CLK\n"
              "PORT q =\n"
              "END\n"
              "BEGIN\n"
              "PARAMETER INSTANCE = x_0\n"
              "END\n",
              Str(MhsInclusion::PrintMhs(mhs.get())));
    // The temporary from Parse lives until the end of the full expression, so the pointer taken
    // from it is still good while the print is made. An empty description prints as nothing, not
    // as a blank line.
    EXPECT_EQ("", Str(MhsInclusion::PrintMhs(Parse("").get())));

    // A plain pointer into the fixture's description, valid only while that is left alone. Index 0
    // is p, the port written first in the cpu block.
    const Property* port = Inst(0)->GetPropSeqRef(MhsInst::NODE_PORT)[0];
    // The keyword is passed in by the caller, and the result is the bare statement without the
    // line break that the full print adds.
    EXPECT_EQ("PORT p = 1, SIGIS = CLK", Str(MhsInclusion::PrintEntry("PORT", port)));
}

} // namespace
