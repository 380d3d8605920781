// The checks with options and their shortfalls: strict checks, the nearest
// name, how many shortfalls an explanation lists, the shortfalls as data,
// and the copy that the matchers keep.
#include "TestSupport.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace kest_test {
namespace {

using KestHardwareTestUtils::MhsCandidate;
using KestHardwareTestUtils::MhsCheckOptions;
using KestHardwareTestUtils::MhsShortfall;
using KestHardwareTestUtils::MhsShortfallList;
using KestHardwareTestUtils::MhsTextForm;

// Tests what the inclusion checks answer, and how they word it, when a container description is
// compared with an expected one. Most tests run a table of cases: both texts are parsed, the
// descriptions go to the MhsInclusion calls with strict, lax or default options, and the answer,
// the explanation and the shortfall list must agree. MhsTestUtil's own rule serves as the
// yardstick for the lax answers. Shortfalls can point into the expected description, so a test
// that compares those pointers keeps it alive. The last tests cover copying a description and
// using a shortfall after its source is gone.
class Shortfalls : public AnyPropertyFixture {
protected:
    // Every description these tests compare populates without an error.
    static std::unique_ptr<Mhs> ParseClean(const std::string& text)
    {
        // Starting from false means that a Parse that never sets the flag fails the expectation
        // below.
        bool clean = false;
        std::unique_ptr<Mhs> out = Parse(text, &clean);
        // EXPECT and not ASSERT: a fatal gtest assertion returns without a value, which a function
        // that returns a pointer cannot do. A text with errors therefore fails the test, but the
        // caller still gets the result and goes on.
        EXPECT_TRUE(clean) << text;
        return out;
    }

    static MhsCheckOptions Strict()
    {
        MhsCheckOptions options;
        // Set outright, although the tests also show that a check called without options is
        // strict. Tests that use Strict() keep their meaning if that default changes.
        options.strict = true;
        return options;
    }

    static MhsCheckOptions Lax()
    {
        MhsCheckOptions options;
        // The default is strict, as the calls without options show, so a lax check has to ask for
        // it.
        options.strict = false;
        return options;
    }
};

// Strict checks fail a kind that the container lacks entirely; every other
// answer stays what the rule (`plain`) gives, and the lax check gives the
// rule's answer but for an empty side. Run both ways round.
TEST_F(Shortfalls, StrictChecksFailAKindTheContainerLacks)
{
    // plain is what DoesMhsIncludeMhs must answer, strict what the strict check must answer. The
    // lax answer has no column because the loop derives it from plain.
    struct Case {
        const char* what;
        const char* container;
        const char* contained;
        bool plain, strict;
    };
    // A row with true, false is one where strictness alone decides. For example, a bare c0 against
    // a c0 with PORT p passes the rule, since the container has no port to compare with, and fails
    // strictly. The rows with equal answers guard against strictness changing anything else.
    const Case cases[] = {
        {"an instance without ports", "BEGIN c; PARAMETER INSTANCE = c0; END",
         "BEGIN c; PARAMETER INSTANCE = c0; PORT p = 1; END", true, false},
        {"every instance kind", "BEGIN c; PARAMETER INSTANCE = c0; END",
         "BEGIN c; PARAMETER INSTANCE = c0; BUS_INTERFACE b = 1; IO_INTERFACE i = 1; END", true, false},
        {"no system ports", "PARAMETER VERSION = 2.1.0", "PORT clk = c", true, false},
        {"no system IO interfaces", "PORT clk = c", "IO_INTERFACE io = u", true, false},
        {"no system parameters", "PORT clk = c", "PARAMETER VERSION = 2.1.0", true, false},
        {"a kind the contained side lacks too", "PORT clk = c", "PORT clk = c", true, true},
        {"an empty contained description checks nothing", "", "", true, false},
        {"a mismatch is one either way", "PORT clk = c", "PORT clk = d", false, false},
        {"a missing instance fails either way", "", "BEGIN c; PARAMETER INSTANCE = c0; END", false, false},
        // Strict all the way down: a container entry without sub-properties
        // includes none of the contained entry's, at either level.
        {"a system port without sub-properties", "PORT clk = x", "PORT clk = x, DIR = I", true, false},
        {"an interface without sub-properties", "BEGIN c; PARAMETER INSTANCE = c0; BUS_INTERFACE b = 1; END",
         "BEGIN c; PARAMETER INSTANCE = c0; BUS_INTERFACE b = 1, POSITION = 2; END", true, false},
        {"sub-properties the container has", "PORT clk = x, DIR = I, SIGIS = CLK", "PORT clk = x, DIR = I",
         true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::unique_ptr<Mhs> container = ParseClean(c.container);
        const std::unique_ptr<Mhs> contained = ParseClean(c.contained);
        // The lax check departs from the rule where nothing is expected. For the row with two
        // empty texts plain is true, but DescribesNothing holds, so lax is false. The row with an
        // empty container needs no such term, because its missing instance already makes plain
        // false.
        const bool lax = c.plain && !MhsInclusion::DescribesNothing(contained.get());
        EXPECT_EQ(lax, MhsInclusion::Includes(container.get(), contained.get(), Lax()));
        EXPECT_EQ(c.plain, MhsTestUtil::DoesMhsIncludeMhs(container.get(), contained.get()) == 1);
        EXPECT_EQ(c.strict, MhsInclusion::Includes(container.get(), contained.get(), Strict()));
        // Without options the answer must be the strict one, which pins the default.
        EXPECT_EQ(c.strict, MhsInclusion::Includes(container.get(), contained.get()));
        // An explanation is empty exactly when the check passes. Callers can rely on either one,
        // so both are held to the same column.
        EXPECT_EQ(c.strict, MhsInclusion::Explain(container.get(), contained.get(), Strict()).IsEmpty());
        EXPECT_EQ(lax, MhsInclusion::Explain(container.get(), contained.get(), Lax()).IsEmpty());
        // The text forms parse the contained side themselves and must reach the same answer as the
        // check on the parsed description.
        EXPECT_EQ(c.strict, MhsInclusion::IncludesStr(container.get(), c.contained, Strict()));
        EXPECT_EQ(c.strict, MhsInclusion::ExplainStr(container.get(), c.contained, Strict()).IsEmpty());
    }
    // A missing kind is counted once for each expected entry and not once for the kind: two ports
    // against an instance without ports give two shortfalls, both with the same reason.
    const std::unique_ptr<Mhs> bare = ParseClean("BEGIN c; PARAMETER INSTANCE = c0; END");
    const std::unique_ptr<Mhs> ported =
        ParseClean("BEGIN c; PARAMETER INSTANCE = c0; PORT p = 1; PORT q = 2; END");
    EXPECT_EQ("does not include 2 expected entries: 2 in instance c0\n"
              "  in instance c0:\n"
              "    PORT p = 1\n"
              "      the container's c0 has no PORT at all\n"
              "    PORT q = 2\n"
              "      the container's c0 has no PORT at all",
              Str(MhsInclusion::Explain(bare.get(), ported.get(), Strict())));
}

// What a strict check says where the lax rules would have passed.
TEST_F(Shortfalls, StrictShortfallsSayWhatTheContainerLacks)
{
    // explanation is the whole text of Explain, compared character for character, so a change in
    // wording or indentation has to be made here too.
    struct Case {
        const char* what;
        const char* container;
        const char* contained;
        const char* explanation;
    };
    // One shortfall is told in the short form, with the place on the first line. With several, the
    // first line counts them by place and the details follow, grouped under their place. In the
    // last row that gives three: the unnamed instance, uart0, and PORT clk at system level.
    const Case cases[] = {
        {"a sub-property list missing", "PORT clk = x", "PORT clk = x, DIR = I",
         "does not include, at system level: PORT clk = x, DIR = I\n"
         "  the container has PORT clk = x  (lacks DIR = I)"},
        // A text makes an unnamed instance only with a report of its own
        // ("IP ... does not have instance name"); a description built by
        // hand, or a population with errors, holds one.
        {"an unnamed instance", "PORT clk = x", "PORT clk = x; BEGIN kest_cpu; PORT p = 1; END",
         "does not include BEGIN kest_cpu: takes no part in the check: it has no PARAMETER INSTANCE"},
        {"an empty expectation", "PORT clk = x", "", "the expected description is empty: it checks nothing"},
        {"an unnamed instance among others", "BEGIN c; PARAMETER INSTANCE = uart_0; END",
         "BEGIN c; END; BEGIN c; PARAMETER INSTANCE = uart0; END; PORT clk = x",
         "does not include 3 expected entries: an unnamed instance, instance uart0, 1 at system level\n"
         "  BEGIN c: takes no part in the check: it has no PARAMETER INSTANCE\n"
         "  instance uart0: the container has no instance of that name, only uart_0; did you mean uart_0?\n"
         "  at system level:\n"
         "    PORT clk = x\n"
         "      the container has no PORT at all"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::unique_ptr<Mhs> container = ParseClean(c.container);
        // Parse and not ParseClean, because the unnamed instances in this table make the parser
        // report, which ParseClean would turn into a failure.
        const std::unique_ptr<Mhs> contained = Parse(c.contained);
        EXPECT_EQ(c.explanation, Str(MhsInclusion::Explain(container.get(), contained.get(), Strict())));
        EXPECT_FALSE(MhsInclusion::Includes(container.get(), contained.get(), Strict()));
        const MhsShortfallList list = MhsInclusion::Shortfalls(container.get(), contained.get(), Strict());
        // The list must be non-empty whenever Includes fails, so that the data and the answer
        // cannot disagree.
        EXPECT_NE(0u, list.total);
    }
    // The rule passes the clean ones, and the lax check each of them.
    for (const Case& c : {cases[0], cases[1]}) {
        const std::unique_ptr<Mhs> container = ParseClean(c.container);
        const std::unique_ptr<Mhs> contained = Parse(c.contained);
        EXPECT_EQ(1, MhsTestUtil::DoesMhsIncludeMhs(container.get(), contained.get()));
        EXPECT_TRUE(MhsInclusion::Includes(container.get(), contained.get(), Lax()));
    }
    // The parsed container is a temporary. It lives to the end of the full expression, so the
    // pointer stays valid during the call.
    EXPECT_EQ(1, MhsTestUtil::DoesMhsIncludeStr(ParseClean("PORT clk = x").get(), "PORT clk = x, DIR = I"));
}

// Strictly, a named instance must be of the container's IP, and its
// entries are compared as well; the lax rules ignore IP names, and say so
// among their lax passes.
TEST_F(Shortfalls, AStrictCheckComparesIpNames)
{
    // strict doubles as the expected explanation and the expected answer: an empty text means that
    // the strict check passes.
    struct Case {
        const char* what;
        const char* contained;
        const char* strict; // empty: included
        bool lax;
    };
    // The rows separate the IP name from the entries. kest_timer alone passes laxly and fails
    // strictly. With PORT tx = r added, the lax check fails too, but for the value and not for the
    // IP. A missing instance gives one shortfall and no second one about its IP.
    const Case cases[] = {
        {"the same IP", "BEGIN kest_uart; PARAMETER INSTANCE = u0; END", "", true},
        {"another IP", "BEGIN kest_timer; PARAMETER INSTANCE = u0; END",
         "does not include, in instance u0: BEGIN kest_timer: the container's u0 is a kest_uart", true},
        {"another IP and an entry", "BEGIN kest_timer; PARAMETER INSTANCE = u0; PORT tx = r; END",
         "does not include 2 expected entries: 2 in instance u0\n"
         "  in instance u0:\n"
         "    BEGIN kest_timer: the container's u0 is a kest_uart\n"
         "    PORT tx = r\n"
         "      the container's u0 has PORT tx = t  (value differs)",
         false},
        {"a missing instance is no other IP", "BEGIN kest_timer; PARAMETER INSTANCE = u1; END",
         "does not include instance u1: the container has no instance of that name, only u0", false},
    };
    const std::unique_ptr<Mhs> container =
        ParseClean("BEGIN kest_uart; PARAMETER INSTANCE = u0; PORT tx = t; END");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::unique_ptr<Mhs> contained = ParseClean(c.contained);
        EXPECT_EQ(c.strict, Str(MhsInclusion::Explain(container.get(), contained.get())));
        // Derived from the text column, so a row cannot expect an explanation and a passing check
        // at once.
        EXPECT_EQ(*c.strict == '\0', MhsInclusion::Includes(container.get(), contained.get()));
        EXPECT_EQ(c.lax, MhsInclusion::Includes(container.get(), contained.get(), Lax()));
        EXPECT_EQ(c.lax, MhsTestUtil::DoesMhsIncludeMhs(container.get(), contained.get()) == 1);
    }
    const std::unique_ptr<Mhs> timer = ParseClean("BEGIN kest_timer; PARAMETER INSTANCE = u0; END");
    const MhsShortfallList list = MhsInclusion::Shortfalls(container.get(), timer.get());
    // Fatal, because the lines below index the list and would read past its end if it were empty.
    ASSERT_EQ(1u, list.shortfalls.size());
    const MhsShortfall& s = list.shortfalls[0];
    EXPECT_EQ(MhsShortfall::DIFFERENT_IP, s.what);
    // For a wrong IP both instance and name hold the instance's name, the keyword is BEGIN, and
    // found holds the container's IP name without a keyword.
    EXPECT_EQ("u0", Str(s.instance));
    EXPECT_EQ("u0", Str(s.name));
    EXPECT_EQ("BEGIN", Str(s.keyword));
    EXPECT_EQ("BEGIN kest_timer", Str(s.expected));
    EXPECT_EQ("kest_uart", Str(s.found));
    // Compared as a pointer: source refers to the instance inside timer itself, not to a copy, so
    // timer must still be alive here.
    EXPECT_EQ(Instances(*timer)[0], s.source);
    // The same difference that fails the strict check is listed here as a lax pass, since the lax
    // rules let it through.
    const MhsShortfallList lax = MhsInclusion::LaxPasses(container.get(), timer.get());
    ASSERT_EQ(1u, lax.shortfalls.size());
    EXPECT_EQ(MhsShortfall::DIFFERENT_IP, lax.shortfalls[0].what);
    // The differing IP is left out of a lax explanation, so a single shortfall remains and the
    // short form is used. The words "by the lax rules" tell the reader which rules gave the
    // answer.
    EXPECT_EQ("does not include, by the lax rules, in instance u0: PORT tx = r\n"
              "  the container's u0 has PORT tx = t  (value differs)",
              Str(MhsInclusion::Explain(
                  container.get(),
                  ParseClean("BEGIN kest_timer; PARAMETER INSTANCE = u0; PORT tx = r; END").get(), Lax())));
}

// The checks of our own fail an expectation that describes nothing, and an
// empty container, strict or not; the rule never.
TEST_F(Shortfalls, AnExpectationThatChecksNothingFails)
{
    // The board holds one system entry and one instance, so neither side of the checks below is
    // empty by accident.
    const std::unique_ptr<Mhs> board = ParseClean("PORT clk = x; BEGIN c; PARAMETER INSTANCE = c0; END");
    const Mhs empty;
    // Blank text, comments and bare semicolons all populate to nothing, and must be treated like
    // the empty string.
    for (const char* text : {"", "   ", "# only a comment", ";;", "# one\n# two\n"}) {
        SCOPED_TRACE(text);
        EXPECT_FALSE(MhsInclusion::IncludesStr(board.get(), text));
        EXPECT_FALSE(MhsInclusion::IncludesStr(board.get(), text, Lax()));
        EXPECT_EQ("the expected description is empty: it checks nothing",
                  Str(MhsInclusion::ExplainStr(board.get(), text)));
        EXPECT_EQ("the expected description is empty: it checks nothing",
                  Str(MhsInclusion::ExplainStr(board.get(), text, Lax())));
        // The rule still answers 1 for the same text, so the refusal belongs to the MhsInclusion
        // checks alone.
        EXPECT_EQ(1, MhsTestUtil::DoesMhsIncludeStr(board.get(), text));
    }
    // Holds plain pointers that it does not own. board and empty are declared before the table and
    // outlive it.
    struct Case {
        const char* what;
        const Mhs* container;
        const Mhs* contained;
        MhsShortfall::What shortfall;
        const char* explanation;
    };
    // The last row fixes the order of the two tests: when both sides are empty, the empty
    // expectation is what gets reported.
    const Case cases[] = {
        {"an empty expectation", board.get(), &empty, MhsShortfall::EMPTY_EXPECTATION,
         "the expected description is empty: it checks nothing"},
        {"an empty container", &empty, board.get(), MhsShortfall::EMPTY_CONTAINER,
         "the container describes nothing: no instance and no entry"},
        {"both empty", &empty, &empty, MhsShortfall::EMPTY_EXPECTATION,
         "the expected description is empty: it checks nothing"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        for (const MhsCheckOptions& options : {Strict(), Lax()}) {
            EXPECT_FALSE(MhsInclusion::Includes(c.container, c.contained, options));
            EXPECT_EQ(c.explanation, Str(MhsInclusion::Explain(c.container, c.contained, options)));
            const MhsShortfallList list = MhsInclusion::Shortfalls(c.container, c.contained, options);
            // Fatal, because the next lines read the first shortfall.
            ASSERT_EQ(1u, list.total);
            EXPECT_EQ(c.shortfall, list.shortfalls[0].what);
            // These shortfalls concern a whole side and have no place, so Explain adds no "does
            // not include" in front and its text equals that of DescribeShortfall.
            EXPECT_EQ(c.explanation, Str(MhsInclusion::DescribeShortfall(list.shortfalls[0])));
        }
    }
    EXPECT_EQ(1, MhsTestUtil::DoesMhsIncludeMhs(board.get(), &empty));
    EXPECT_EQ(1, MhsTestUtil::DoesMhsIncludeMhs(&empty, &empty));
    // One shortfall for an empty container, not one per expected entry.
    EXPECT_EQ(1u, MhsInclusion::Shortfalls(&empty, board.get(), Lax()).total);
}

// Where only a lax rule let the contained side pass, as a strict check
// would name it; nothing where the rules decide nothing.
TEST_F(Shortfalls, LaxPassesAreTheStrictShortfallsOfAPassingCheck)
{
    // passes lists the expected kinds in the order they are reported, one for each entry that got
    // through. It is empty where no lax rule was needed.
    struct Case {
        const char* what;
        const char* container;
        const char* contained;
        std::vector<MhsShortfall::What> passes;
    };
    // Two ports against an instance without ports give MISSING_KIND twice. Where the container has
    // PORT clk = x both with and without DIR = I, the full match counts and nothing is lax. In the
    // last row PORT clk = y is a real mismatch and stays out of the list, while the IO_INTERFACE,
    // a kind the container lacks, goes in.
    const Case cases[] = {
        {"nothing lax", "PORT clk = x, DIR = I", "PORT clk = x, DIR = I", {}},
        {"a kind the instance lacks",
         "BEGIN r; PARAMETER INSTANCE = ram_0; END",
         "BEGIN r; PARAMETER INSTANCE = ram_0; PORT clk = c; PORT rst = r; END",
         {MhsShortfall::MISSING_KIND, MhsShortfall::MISSING_KIND}},
        {"a sub-property list", "PORT clk = x", "PORT clk = x, DIR = I", {MhsShortfall::UNMATCHED_ENTRY}},
        {"a full match beside one without sub-properties",
         "PORT clk = x; PORT clk = x, DIR = I",
         "PORT clk = x, DIR = I",
         {}},
        {"an unnamed instance",
         "PORT clk = x",
         "BEGIN c; END; PORT clk = x",
         {MhsShortfall::UNNAMED_INSTANCE}},
        {"beside a shortfall",
         "PORT clk = x",
         "PORT clk = y; IO_INTERFACE io = u",
         {MhsShortfall::MISSING_KIND}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::unique_ptr<Mhs> container = ParseClean(c.container);
        // The row with an unnamed instance makes the parser report, so the result is not required
        // to be clean.
        const std::unique_ptr<Mhs> contained = Parse(c.contained);
        const MhsShortfallList lax = MhsInclusion::LaxPasses(container.get(), contained.get());
        std::vector<MhsShortfall::What> whats;
        for (const MhsShortfall& s : lax.shortfalls) whats.push_back(s.what);
        // Comparing the vectors checks kind, number and order together. total is checked on its
        // own below, as it is a separate count.
        EXPECT_EQ(c.passes, whats);
        EXPECT_EQ(c.passes.size(), lax.total);
        if (MhsInclusion::Includes(container.get(), contained.get())) {
            // A passing check: the strict check fails exactly at these.
            EXPECT_EQ(lax.total, MhsInclusion::Shortfalls(container.get(), contained.get(), Strict()).total);
        }
    }
}

// "did you mean": a difference of letter case, or an edit or two in a long
// name; never a name of another kind, and shown even where the list of
// names is cut short.
TEST_F(Shortfalls, TheNearestNameIsOffered)
{
    // nearest is the name that must be offered. The loop also uses it to decide whether the
    // explanation must end in a question or contain none.
    struct Case {
        const char* what;
        const char* container;
        const char* contained;
        const char* nearest; // "" when none
    };
    // Several rows put the better name second, so that position cannot win by itself. For
    // enable_xy, enable_ab is two changes away and enable_yx a single swap. For sys_clk, sys_clkk
    // is one edit away, but SYS_CLK differs in case alone and wins. Position decides only between
    // equals, as with data_a and data_b for data_c. In short names an edit is too much: a_0 is not
    // offered for b_0.
    const Case cases[] = {
        {"letter case", "PORT clk = c; PORT rst = r", "PORT CLK = c", "clk"},
        {"two neighbours swapped", "PARAMETER VERSION = 2.1.0; PARAMETER C_DATA_WIDTH = 32",
         "PARAMETER C_DATA_WIDHT = 32", "C_DATA_WIDTH"},
        // One edit in five characters: near only if a swap counts as one.
        {"a swap in a short name", "PORT clk = c; PORT reset = r", "PORT rseet = r", "reset"},
        {"a swap beats two changes", "PORT enable_ab = 1; PORT enable_yx = 1", "PORT enable_xy = 1",
         "enable_yx"},
        {"one character changed", "BEGIN u; PARAMETER INSTANCE = uart_0; END",
         "BEGIN u; PARAMETER INSTANCE = uart_1; END", "uart_0"},
        {"one character missing", "BEGIN u; PARAMETER INSTANCE = uart_0; END",
         "BEGIN u; PARAMETER INSTANCE = uart0; END", "uart_0"},
        {"too far", "PORT clock = c", "PORT clk = c", ""},
        {"short names differ by more than case", "BEGIN u; PARAMETER INSTANCE = a_0; END",
         "BEGIN u; PARAMETER INSTANCE = b_0; END", ""},
        {"case beats an edit", "PORT sys_clkk = c; PORT SYS_CLK = c", "PORT sys_clk = c", "SYS_CLK"},
        {"the first of two as near", "PORT data_a = 1; PORT data_b = 1", "PORT data_c = 1", "data_a"},
        {"the kind of the entry only", "IO_INTERFACE clk = c; PORT rst = r", "PORT clk = c", ""},
        {"past the names shown",
         "PORT a0 = 1; PORT a1 = 1; PORT a2 = 1; PORT a3 = 1; PORT a4 = 1; PORT a5 = 1; PORT a6 = 1; "
         "PORT a7 = 1; PORT interrupt = 1",
         "PORT interupt = 1", "interrupt"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::unique_ptr<Mhs> container = ParseClean(c.container);
        const std::unique_ptr<Mhs> contained = ParseClean(c.contained);
        const MhsShortfallList list = MhsInclusion::Shortfalls(container.get(), contained.get());
        // Each row expects one entry or one instance, so exactly one shortfall. The checks are
        // fatal because the first element is read next.
        ASSERT_EQ(list.total, 1u);
        ASSERT_EQ(list.shortfalls.size(), 1u);
        EXPECT_EQ(c.nearest, Str(list.shortfalls[0].nearest));
        const std::string why = Str(MhsInclusion::Explain(container.get(), contained.get()));
        // The suggestion must be the very end of the text. For interupt that holds although
        // interrupt is the ninth port, beyond the names that are listed.
        if (*c.nearest != '\0')
            EXPECT_THAT(why, ::testing::EndsWith(std::string("; did you mean ") + c.nearest + "?"));
        else
            EXPECT_THAT(why, ::testing::Not(::testing::HasSubstr("did you mean")));
    }

    // A sub-property of a near name, in the candidate that lacks it.
    const std::unique_ptr<Mhs> container = ParseClean("PORT p = q, DIR = O, SIGIS = CLK");
    // DIRR is a sub-property name one letter away from DIR, so the suggestion stands inside the
    // brackets of the candidate and not at the end of the line.
    const std::unique_ptr<Mhs> contained = ParseClean("PORT p = q, DIRR = O");
    EXPECT_EQ("does not include, at system level: PORT p = q, DIRR = O\n"
              "  the container has PORT p = q, DIR = O, SIGIS = CLK  (lacks DIRR = O; did you mean DIR?)",
              Str(MhsInclusion::Explain(container.get(), contained.get())));
    // Here the name DIR is right and the value differs, so no other name is suggested.
    const std::unique_ptr<Mhs> other_value = ParseClean("PORT p = q, DIR = I");
    EXPECT_EQ("does not include, at system level: PORT p = q, DIR = I\n"
              "  the container has PORT p = q, DIR = O, SIGIS = CLK  (lacks DIR = I)",
              Str(MhsInclusion::Explain(container.get(), other_value.get())));
}

// An explanation lists at most max_shortfalls, counts them all, and says
// where they are, the first few places by name.
TEST_F(Shortfalls, AnExplanationListsAtMostTheShortfallsAskedFor)
{
    const std::unique_ptr<Mhs> container = ParseClean("PORT a = 1; PORT b = 1; PORT c = 1");
    // All three ports exist with another value, so each one is an unmatched entry with a candidate
    // to show.
    const std::unique_ptr<Mhs> contained = ParseClean("PORT a = 2; PORT b = 2; PORT c = 2");
    MhsCheckOptions options;
    options.max_shortfalls = 1;
    // The limit cuts the details and not the count: the first line still says 3, one entry is
    // listed, and the last line accounts for the remaining 2.
    EXPECT_EQ("does not include 3 expected entries: 3 at system level\n"
              "  at system level:\n"
              "    PORT a = 2\n"
              "      the container has PORT a = 1  (value differs)\n"
              "  and 2 more",
              Str(MhsInclusion::Explain(container.get(), contained.get(), options)));
    // 0 is no limit.
    options.max_shortfalls = 0;
    EXPECT_EQ("does not include 3 expected entries: 3 at system level\n"
              "  at system level:\n"
              "    PORT a = 2\n"
              "      the container has PORT a = 1  (value differs)\n"
              "    PORT b = 2\n"
              "      the container has PORT b = 1  (value differs)\n"
              "    PORT c = 2\n"
              "      the container has PORT c = 1  (value differs)",
              Str(MhsInclusion::Explain(container.get(), contained.get(), options)));
    // The limit works on the data as on the text, so 0 returns all three here as well.
    EXPECT_EQ(3u, MhsInclusion::Shortfalls(container.get(), contained.get(), options).shortfalls.size());
    const std::unique_ptr<Mhs> one = ParseClean("PORT a = 2");
    // The short form depends on how many shortfalls there are, not on the limit: one shortfall
    // gives it even with max_shortfalls at 0.
    EXPECT_EQ("does not include, at system level: PORT a = 2\n"
              "  the container has PORT a = 1  (value differs)",
              Str(MhsInclusion::Explain(container.get(), one.get(), options)));

    // Twenty by default; the places on the first line stop at eight.
    std::string many;
    // Builds i0 to i11. Twelve is more than the eight places named on the first line and less than
    // the twenty shortfalls listed by default, so one limit is reached and the other is not.
    for (int i = 0; i < 12; ++i) many += "BEGIN ip; PARAMETER INSTANCE = i" + std::to_string(i) + "; END;";
    const std::unique_ptr<Mhs> instances = ParseClean(many);
    const std::unique_ptr<Mhs> unnamed_only = ParseClean("PORT z = 1");
    const std::string why = Str(MhsInclusion::Explain(unnamed_only.get(), instances.get()));
    // Eight places by name and 4 more make the 12. The container has no instance at all, so the
    // reason names none, unlike the "only ..." wording used when there are some.
    EXPECT_THAT(why, ::testing::StartsWith("does not include 12 expected entries: instance i0, instance i1, "
                                           "instance i2, instance i3, instance i4, instance i5, instance i6, "
                                           "instance i7 and 4 more places\n"
                                           "  instance i0: the container has no named instance\n"));
    // The last instance is still listed and no "and ... more" line follows, which shows that the
    // detail list was not cut.
    EXPECT_THAT(why, ::testing::EndsWith("\n  instance i11: the container has no named instance"));
    const std::unique_ptr<Mhs> empty = ParseClean("");
    // The twelve instances are now the container. The empty expected side gives one shortfall and
    // not an empty list.
    const MhsShortfallList list = MhsInclusion::Shortfalls(instances.get(), empty.get());
    EXPECT_EQ(list.total, 1u);
    ASSERT_EQ(list.shortfalls.size(), 1u);
    EXPECT_EQ(list.shortfalls[0].what, MhsShortfall::EMPTY_EXPECTATION);

    // The same instance twice in the contained text: two places.
    const std::unique_ptr<Mhs> board =
        ParseClean("PORT x = 1; BEGIN c; PARAMETER INSTANCE = c0; PORT p = 1; END");
    // PORT p differs in the first c0 block and PORT q is missing in the second, while PORT x is
    // included. Both shortfalls are tallied under the one name c0, so the first line says 2 in
    // instance c0.
    const std::unique_ptr<Mhs> twice = ParseClean(
        "BEGIN c; PARAMETER INSTANCE = c0; PORT p = 2; END; PORT x = 1; BEGIN c; PARAMETER INSTANCE = c0; "
        "PORT q = 1; END");
    EXPECT_THAT(Str(MhsInclusion::Explain(board.get(), twice.get())),
                ::testing::StartsWith("does not include 2 expected entries: 2 in instance c0\n"));
}

// The shortfalls as data: one of each kind, with its source in the
// contained description and what the container has instead.
TEST_F(Shortfalls, ShortfallsAsData)
{
    const std::unique_ptr<Mhs> container = ParseClean(
        "PORT clk = c, DIR = I; BEGIN cpu; PARAMETER INSTANCE = cpu_0; PORT p = 1; PORT r = 1; END; "
        "BEGIN uart; PARAMETER INSTANCE = uart0; END");
    // Each part falls short in its own way: uart_0 is missing, cpu_0 has no BUS_INTERFACE at all
    // and no port q, and the system port differs in DIR.
    const std::unique_ptr<Mhs> contained = ParseClean(
        "BEGIN uart; PARAMETER INSTANCE = uart_0; END; BEGIN cpu; PARAMETER INSTANCE = cpu_0; PORT q = 1; "
        "BUS_INTERFACE b = 1; END; PORT clk = c, DIR = O");
    MhsCheckOptions options = Strict();
    const MhsShortfallList list = MhsInclusion::Shortfalls(container.get(), contained.get(), options);
    // The asserts on size protect the fixed indexes below. The order is not that of the text:
    // BUS_INTERFACE comes before PORT, although PORT q is written first, and in this list the
    // system entry follows the instances.
    ASSERT_EQ(list.total, 4u);
    ASSERT_EQ(list.shortfalls.size(), 4u);

    const MhsShortfall& missing = list.shortfalls[0];
    EXPECT_EQ(missing.what, MhsShortfall::MISSING_INSTANCE);
    EXPECT_EQ("uart_0", Str(missing.instance));
    EXPECT_EQ("BEGIN", Str(missing.keyword));
    EXPECT_EQ("BEGIN uart", Str(missing.expected));
    EXPECT_EQ(missing.source, Instances(*contained)[0]);
    // names holds the container's instance names in the container's order, and names_total counts
    // them. They are what "only cpu_0, uart0" is made from.
    EXPECT_EQ((std::vector<std::string>{"cpu_0", "uart0"}),
              (std::vector<std::string>{Str(missing.names[0]), Str(missing.names[1])}));
    EXPECT_EQ(missing.names_total, 2u);
    EXPECT_EQ("uart0", Str(missing.nearest));

    const MhsShortfall& kind = list.shortfalls[1];
    EXPECT_EQ(kind.what, MhsShortfall::MISSING_KIND);
    EXPECT_EQ("cpu_0", Str(kind.instance));
    EXPECT_EQ("BUS_INTERFACE", Str(kind.keyword));
    EXPECT_EQ("BUS_INTERFACE b = 1", Str(kind.expected));

    const MhsShortfall& port = list.shortfalls[2];
    EXPECT_EQ(port.what, MhsShortfall::UNMATCHED_ENTRY);
    EXPECT_EQ("PORT q = 1", Str(port.expected));
    // source is the address of the entry inside contained, here the first port of its second
    // instance, so it can be followed only while contained exists.
    EXPECT_EQ(port.source, Instances(*contained)[1]->GetPropSeqRef(MhsInst::NODE_PORT)[0]);
    // Candidates are container entries worth comparing. No port of cpu_0 is named q, so there are
    // none, and names_total counts p and r instead. Neither is offered as nearest, since a
    // one-letter name allows no edit.
    EXPECT_TRUE(port.candidates.empty());
    EXPECT_EQ(port.names_total, 2u);
    EXPECT_EQ("", Str(port.nearest));

    const MhsShortfall& system = list.shortfalls[3];
    // An entry at system level belongs to no instance. Its candidate agrees in name and value, so
    // lacks holds just the sub-property that is missing.
    EXPECT_TRUE(system.instance.IsEmpty());
    ASSERT_EQ(system.candidates.size(), 1u);
    EXPECT_EQ("PORT clk = c, DIR = I", Str(system.candidates[0].entry));
    EXPECT_EQ("DIR = O", Str(system.candidates[0].lacks));
    // DescribeShortfall gives the place and the reason without the "does not include" that Explain
    // puts in front.
    EXPECT_EQ("at system level: PORT clk = c, DIR = O\n"
              "  the container has PORT clk = c, DIR = I  (lacks DIR = O)",
              Str(MhsInclusion::DescribeShortfall(system)));
    EXPECT_EQ(
        "instance uart_0: the container has no instance of that name, only cpu_0, uart0; did you mean uart0?",
        Str(MhsInclusion::DescribeShortfall(missing)));

    // Cut short, the count stays.
    options.max_shortfalls = 2;
    // total must come from the whole comparison, so the search cannot stop at the limit: two
    // shortfalls are kept and 4 are still counted.
    const MhsShortfallList cut = MhsInclusion::Shortfalls(container.get(), contained.get(), options);
    EXPECT_EQ(cut.total, 4u);
    EXPECT_EQ(cut.shortfalls.size(), 2u);
}

// The text checks with options: the form the text is read in, and a text
// that reports an error never passes.
TEST_F(Shortfalls, TextChecksReadTheFormAskedFor)
{
    const std::unique_ptr<Mhs> board = ParseClean("BEGIN c; PARAMETER INSTANCE = c0; PORT p = 1; END");
    // No semicolon anywhere, so the form alone decides whether this is four statements or one.
    const char* const lines = "BEGIN c\nPARAMETER INSTANCE = c0\nPORT p = 1\nEND";
    MhsCheckOptions as_lines;
    as_lines.form = MhsTextForm::Lines;
    EXPECT_TRUE(MhsInclusion::IncludesStr(board.get(), lines, as_lines));
    EXPECT_TRUE(MhsInclusion::ExplainStr(board.get(), lines, as_lines).IsEmpty());
    // The Lines form is the default of the options; PopulateMhsFromString
    // reads only ';' as a statement's end.
    EXPECT_TRUE(MhsInclusion::IncludesStr(board.get(), lines));
    MhsCheckOptions as_statements;
    as_statements.form = MhsTextForm::Statements;
    // Read as statements, the whole text is a single BEGIN statement whose block never ends. The
    // population reports an error, and the check fails although the container holds everything the
    // text names.
    EXPECT_FALSE(MhsInclusion::IncludesStr(board.get(), lines, as_statements));
    EXPECT_EQ(0, MhsTestUtil::DoesMhsIncludeStr(board.get(), lines));
    EXPECT_EQ(
        "does not include the text: it populates with 1 error\n"
        "  line 1 (BEGIN c\nPARAMETER INSTANCE = c0\nPORT p = 1\nEND): No END found. Every BEGIN block must "
        "have an END\n"
        "    note: the block opened at line 1, column 1",
        Str(MhsInclusion::ExplainStr(board.get(), lines, as_statements)));
    // The same text without FOO passes, so the failure on the next line comes from the unknown
    // statement and not from the comparison.
    EXPECT_TRUE(MhsInclusion::IncludesStr(board.get(), "BEGIN c; PARAMETER INSTANCE = c0; END"));
    EXPECT_FALSE(MhsInclusion::IncludesStr(board.get(), "BEGIN c; PARAMETER INSTANCE = c0; END; FOO"));
}

// The copy holds everything that the checks and the printer read, in the
// same order, and outlives the original.
TEST_F(Shortfalls, ACopyIsTheSameDescription)
{
    // Chosen to lose something in a careless copy: kinds are mixed, entries and parameters carry
    // sub-properties, INSTANCE is not the first parameter, one instance has no name, and one BEGIN
    // has no IP name.
    const std::string text =
        "PARAMETER VERSION = 2.1.0; PARAMETER C_S = 1, X = 2; IO_INTERFACE io = u, IO_TYPE = UART; "
        "PORT clk = c, DIR = I; BEGIN cpu; PORT p = 1, SIGIS = CLK; PARAMETER C_W = 32, S = 1; "
        "PARAMETER INSTANCE = cpu_0, N = 1; BUS_INTERFACE B = b, POSITION = 1; IO_INTERFACE i = 1; END; "
        "BEGIN anon; PORT q = 2; END; BEGIN; PARAMETER INSTANCE = x_0; END";
    std::unique_ptr<Mhs> original = Parse(text);
    Mhs copy;
    MhsInclusion::CopyMhs(original.get(), &copy);
    // Printed before the original is destroyed, because the comparison further down has nothing
    // else to go by.
    const std::string printed = Str(MhsInclusion::PrintMhs(original.get()));
    // Checked in both directions: one direction alone would miss entries that the copy lost or
    // gained.
    EXPECT_TRUE(MhsInclusion::Includes(&copy, original.get(), Lax()));
    EXPECT_TRUE(MhsInclusion::Includes(original.get(), &copy, Lax()));
    // Strictly, only the instance without a name falls short, either way.
    for (const MhsShortfallList& strict : {MhsInclusion::Shortfalls(&copy, original.get(), Strict()),
                                           MhsInclusion::Shortfalls(original.get(), &copy, Strict())}) {
        ASSERT_EQ(1u, strict.total);
        EXPECT_EQ(MhsShortfall::UNNAMED_INSTANCE, strict.shortfalls[0].what);
        EXPECT_EQ("BEGIN anon", Str(strict.shortfalls[0].expected));
    }
    // From here on, whatever the copy prints or returns has to come from its own storage.
    original.reset();
    EXPECT_EQ(printed, Str(MhsInclusion::PrintMhs(&copy)));
    // The name is found again in the copied parameters, although INSTANCE comes after a port and
    // another parameter there.
    EXPECT_EQ("cpu_0", Str(Instances(copy)[0]->GetName()));
    EXPECT_EQ("", Str(Instances(copy)[1]->GetName()));

    // Into a description that holds something already: appended.
    Mhs target;
    MhsTestUtil::PopulateMhsFromString("PORT first = 1", &target);
    MhsInclusion::CopyMhs(&copy, &target);
    // The port that was there stays first and the copied one follows with its sub-property. The
    // target had no instance before, so the count below is the 3 of the text.
    EXPECT_EQ((std::vector<std::string>{"first = 1", "clk = c, DIR = I"}),
              EntryTexts(target.GetPsfCompSeqRef(Mhs::NODE_PORT)));
    EXPECT_EQ(target.GetPsfCompSeqRef(Mhs::NODE_INSTANCE).size(), 3u);
}

// A shortfall is data of its own: it can be described once the contained
// description is gone. An instance named by an empty value is an instance,
// not the system level.
TEST_F(Shortfalls, AShortfallOutlivesTheDescriptionsItCameFrom)
{
    const std::unique_ptr<Mhs> board =
        ParseClean("PORT s = 1; BEGIN c; PARAMETER INSTANCE = c0; PORT p = 2; END");
    // Declared outside the block so that it survives the expected description, which is destroyed
    // at the closing brace.
    MhsShortfallList list;
    {
        const std::unique_ptr<Mhs> expected = ParseClean("BEGIN c; PARAMETER INSTANCE = c0; PORT q = 2; END");
        list = MhsInclusion::Shortfalls(board.get(), expected.get());
    }
    ASSERT_EQ(list.shortfalls.size(), 1u);
    // The texts in the shortfall stay valid. Its source pointer does not, as it referred into the
    // destroyed description, and must not be followed here.
    EXPECT_EQ("q", Str(list.shortfalls[0].name));
    EXPECT_EQ("in instance c0: PORT q = 2\n  the container's c0 has no PORT named q, only p",
              Str(MhsInclusion::DescribeShortfall(list.shortfalls[0])));

    const std::unique_ptr<Mhs> unnamed =
        Parse("PORT s = 9; BEGIN x; PARAMETER INSTANCE = \"\"; PORT p = 1; END");
    const std::unique_ptr<Mhs> empty_named =
        Parse("PORT s = 1; BEGIN x; PARAMETER INSTANCE = \"\"; PORT p = 2; END");
    // The empty name shows as a gap after "instance" and after "container's". The tally keeps one
    // shortfall for the instance and one at system level; taking an empty name for the system
    // level would merge them.
    EXPECT_EQ("does not include 2 expected entries: 1 in instance , 1 at system level\n"
              "  in instance :\n"
              "    PORT p = 1\n"
              "      the container's  has PORT p = 2  (value differs)\n"
              "  at system level:\n"
              "    PORT s = 9\n"
              "      the container has PORT s = 1  (value differs)",
              Str(MhsInclusion::Explain(empty_named.get(), unnamed.get())));
}

// A description copied into itself holds everything twice.
TEST_F(Shortfalls, ADescriptionCopiesIntoItself)
{
    std::unique_ptr<Mhs> twice =
        ParseClean("PORT clk = c; BEGIN c; PARAMETER INSTANCE = c0; PORT p = 1; END");
    // Source and target are the same object, so the copy must take what was there at the start and
    // not chase the entries it appends.
    MhsInclusion::CopyMhs(twice.get(), twice.get());
    // Two of everything and no more. Entries are printed by kind, so both ports come first and the
    // two instances follow, each with its own parameter and port.
    EXPECT_EQ("PORT clk = c\nPORT clk = c\nBEGIN c\nPARAMETER INSTANCE = c0\nPORT p = 1\nEND\n"
              "BEGIN c\nPARAMETER INSTANCE = c0\nPORT p = 1\nEND\n",
              Str(MhsInclusion::PrintMhs(twice.get())));
}

} // namespace
} // namespace kest_test
