// The GoogleTest helpers: what passes, and what a failing expectation shows.
// The header comes first, so that it is seen to compile on its own.
#include <KestHardwareTestUtils/MhsGTest.h>

#include "TestSupport.h"

#include <gmock/gmock.h>
#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace {

using namespace kest_test;
using KestHardwareTestUtils::EqualsMhs;
using KestHardwareTestUtils::EqualsMhsStr;
using KestHardwareTestUtils::IncludesMhs;
using KestHardwareTestUtils::IncludesMhsStr;
using KestHardwareTestUtils::MhsCheckOptions;
using KestHardwareTestUtils::MhsEqualsMhs;
using KestHardwareTestUtils::MhsEqualsStr;
using KestHardwareTestUtils::MhsIncludesMhs;
using KestHardwareTestUtils::MhsIncludesStr;
using KestHardwareTestUtils::MhsTextCheckOptions;
using ::testing::HasSubstr;
using ::testing::Not;

// The fixture's description has one system-level PORT with a sub-property and one instance with
// one PORT. The failure texts quote its values, and PrintsADescriptionCompactly and
// AMatcherOwnsWhatItCompares compare printed output with it character for character, so changing
// its wording or statement order changes what they expect.
const char* const kBoard = "PORT clk = c, DIR = I; BEGIN cpu; PARAMETER INSTANCE = cpu_0; PORT p = 1; END";

class GTestHelpers : public MhsFixture {
protected:
    void SetUp() override
    {
        MhsFixture::SetUp();
        // The result is the number of errors, so 0 means the text was read in full. A fatal
        // failure here in SetUp keeps GoogleTest from running the test body, which would otherwise
        // compare against a half-filled description.
        ASSERT_EQ(0, Populate(kBoard));
    }

    // The messages of the failures that `expectation` reports, which this
    // test then does not count as its own.
    template <class Expectation> static std::vector<std::string> FailuresOf(Expectation expectation)
    {
        ::testing::TestPartResultArray results;
        {
            ::testing::ScopedFakeTestPartResultReporter reporter(
                ::testing::ScopedFakeTestPartResultReporter::INTERCEPT_ONLY_CURRENT_THREAD, &results);
            // The call has to happen while the reporter is in scope, because its constructor
            // diverts this thread's results into the array and its destructor puts the previous
            // reporter back. The inner block ends the diversion early, so that the checks below
            // count against the real test.
            expectation();
        }
        // An expectation that passes leaves no entry, so the vector holds just the failures, in
        // the order they ran. If the second of three expectations passed, the third one's message
        // would be at index 1. For this reason callers check the size before they index or loop,
        // or compare the whole vector.
        std::vector<std::string> out;
        for (int i = 0; i < results.size(); ++i) {
            // EXPECT_ macros report non-fatal failures. An ASSERT_ inside the callable would
            // arrive as a fatal one and be flagged here, in the test itself.
            EXPECT_EQ(::testing::TestPartResult::kNonFatalFailure, results.GetTestPartResult(i).type());
            // The message is copied into a string because the array that owns it is destroyed when
            // this function returns.
            out.push_back(results.GetTestPartResult(i).message());
        }
        return out;
    }
};

// The container may be given as a reference, a pointer to const or a plain pointer, and the text
// as a literal, std::string or StringBase. The calls mix these forms for both the predicate
// formatters and the matchers, so that an overload that stops accepting one of them breaks the
// build or the test here.
TEST_F(GTestHelpers, PassForEitherContainerFormAndEveryTextType)
{
    const Mhs& board = *mhs;
    const Mhs* const_pointer = mhs.get();
    Mhs* pointer = mhs.get();
    const std::string as_std = "BEGIN cpu; PARAMETER INSTANCE = cpu_0; END";
    const StringBase as_base("PORT clk = c");

    EXPECT_PRED_FORMAT2(MhsIncludesStr, board, "BEGIN cpu; PARAMETER INSTANCE = cpu_0; PORT p = 1; END");
    EXPECT_PRED_FORMAT2(MhsIncludesStr, const_pointer, as_std);
    EXPECT_PRED_FORMAT2(MhsIncludesStr, pointer, as_base);
    EXPECT_THAT(board, IncludesMhsStr(as_std));
    EXPECT_THAT(const_pointer, IncludesMhsStr(as_base));
    EXPECT_THAT(pointer, IncludesMhsStr("PORT clk = c, DIR = I"));
    EXPECT_THAT(board, Not(IncludesMhsStr("PORT clk = other")));
    // FOO is not a statement, and a text that populates with errors counts as no match, so the
    // negation passes. A misspelt text under Not() therefore passes too; only the explanation
    // tells the two cases apart.
    EXPECT_THAT(board, Not(IncludesMhsStr("FOO")));

    Mhs part;
    MhsTestUtil::PopulateMhsFromString("PORT clk = c", &part);
    // The part names clk without its DIR, while the board has DIR = I. Inclusion lets the
    // container hold more than was asked for, in sub-properties as well as in entries.
    EXPECT_PRED_FORMAT2(MhsIncludesMhs, board, part);
    EXPECT_PRED_FORMAT2(MhsIncludesMhs, pointer, &part);
    EXPECT_THAT(board, IncludesMhs(part));
    // With the roles swapped, it is the missing cpu_0 that makes this fail. The absent DIR alone
    // would not, because a container's PORT without sub-properties satisfies an expected one under
    // the lax rules.
    EXPECT_THAT(&part, Not(IncludesMhs(board)));
}

// A text is judged by its own population, so an earlier negative test in
// the process does not fail the helpers.
TEST_F(GTestHelpers, PassAfterErrorsElsewhereInTheProcess)
{
    Mhs scratch;
    // The return value counts errors, and FOO is a single unsupported keyword. This leaves an
    // error behind in the process before the helpers run on a good text.
    ASSERT_EQ(1, MhsTestUtil::PopulateMhsFromString("FOO", &scratch));
    EXPECT_PRED_FORMAT2(MhsIncludesStr, *mhs, "PORT clk = c");
    EXPECT_THAT(*mhs, IncludesMhsStr("PORT clk = c"));
}

// The messages are compared whole, so this test fixes their exact layout. The macro turns its
// arguments into text, which is why the variable names board, wanted, nothing and part appear in
// the expected strings; renaming one of them means changing its message as well.
TEST_F(GTestHelpers, TheFormatterShowsTheContainerTheTextAndWhy)
{
    const std::string wanted = "BEGIN cpu; PARAMETER INSTANCE = cpu_0; PORT p = 2; END";
    const Mhs* nothing = nullptr;
    Mhs part;
    MhsTestUtil::PopulateMhsFromString("PORT clk = d", &part);
    const Mhs& board = *mhs;

    const std::vector<std::string> failures = FailuresOf([&] {
        // The same text is checked as a literal and then through a variable. The literal is
        // already readable in the first line of the message, so only the variable needs the extra
        // "Which is" line with its value.
        EXPECT_PRED_FORMAT2(MhsIncludesStr, board, "BEGIN cpu; PARAMETER INSTANCE = cpu_0; PORT p = 2; END");
        EXPECT_PRED_FORMAT2(MhsIncludesStr, board, wanted);
        EXPECT_PRED_FORMAT2(MhsIncludesStr, board, "PORT clk = c; FOO");
        EXPECT_PRED_FORMAT2(MhsIncludesStr, nothing, "PORT clk = c");
        EXPECT_PRED_FORMAT2(MhsIncludesMhs, board, part);
    });
    // Statements are counted from 1 at each separator: BEGIN cpu is 1, PARAMETER is 2 and PORT p =
    // 2 is 3. An expectation given as a description has no source text to point into, so the last
    // message says only "at system level".
    const std::vector<std::string> expected = {
        "Expected: board includes \"BEGIN cpu; PARAMETER INSTANCE = cpu_0; PORT p = 2; END\"\n"
        "  Actual: does not include, statement 3: in instance cpu_0: PORT p = 2\n"
        "            the container's cpu_0 has PORT p = 1  (value differs)",

        "Expected: board includes wanted\n"
        "  Which is: \"BEGIN cpu; PARAMETER INSTANCE = cpu_0; PORT p = 2; END\"\n"
        "  Actual: does not include, statement 3: in instance cpu_0: PORT p = 2\n"
        "            the container's cpu_0 has PORT p = 1  (value differs)",

        "Expected: board includes \"PORT clk = c; FOO\"\n"
        "  Actual: does not include the text: it populates with 1 error\n"
        "            statement 2 (FOO): Syntax error. Unsupported keyword.",

        "Expected: nothing includes \"PORT clk = c\"\n"
        "  Actual: the container is null",

        "Expected: board includes part\n"
        "  Which is: \"PORT clk = d\"\n"
        "  Actual: does not include, at system level: PORT clk = d\n"
        "            the container has PORT clk = c, DIR = I  (value differs)",
    };
    EXPECT_EQ(expected, failures);
    // Each text was populated once: the one with an error counted it once.
    EXPECT_EQ(1, BaseParser::s_numerr);
}

// The matcher is called directly with a listener, so that its explanation, its description and its
// negated description can be compared exactly, without the text that EXPECT_THAT puts around them.
TEST_F(GTestHelpers, TheMatcherExplainsAMismatch)
{
    Mhs part;
    // The board has the same clk = c but with DIR = I. Since the value agrees and only the
    // sub-property does not, the explanation says "lacks DIR = O" where a wrong value gives "value
    // differs".
    MhsTestUtil::PopulateMhsFromString("PORT clk = c, DIR = O", &part);
    struct MatchCase {
        const char* what;
        ::testing::Matcher<const Mhs&> matcher;
        // This must start with "includes", because the loop below derives the negated wording by
        // cutting that word off.
        const char* description;
        const char* explanation;
    };
    const MatchCase cases[] = {
        {"a text", IncludesMhsStr("BEGIN cpu; PARAMETER INSTANCE = cpu_0; PORT p = 2; END"),
         "includes \"BEGIN cpu; PARAMETER INSTANCE = cpu_0; PORT p = 2; END\"",
         "does not include, statement 3: in instance cpu_0: PORT p = 2\n"
         "            the container's cpu_0 has PORT p = 1  (value differs)"},
        {"a text with errors", IncludesMhsStr("END"), "includes \"END\"",
         "does not include the text: it populates with 1 error\n"
         "            statement 1 (END): Using END without BEGINNING a component. Line ignored"},
        {"a description", IncludesMhs(part), "includes \"PORT clk = c, DIR = O\"",
         "does not include, at system level: PORT clk = c, DIR = O\n"
         "            the container has PORT clk = c, DIR = I  (lacks DIR = O)"},
    };
    for (const MatchCase& c : cases) {
        SCOPED_TRACE(c.what);
        ::testing::StringMatchResultListener listener;
        EXPECT_FALSE(c.matcher.MatchAndExplain(*mhs, &listener));
        EXPECT_EQ(c.explanation, listener.str());
        EXPECT_EQ(c.description, ::testing::DescribeMatcher<const Mhs&>(c.matcher));
        // For example, 'includes "END"' loses its first 8 characters, the remaining ' "END"' is
        // put after "does not include", and the result is 'does not include "END"'.
        EXPECT_EQ("does not include" + std::string(c.description).substr(std::strlen("includes")),
                  ::testing::DescribeMatcher<const Mhs&>(c.matcher, /*negation=*/true));
    }

    // In a whole failure message the explanation follows the container.
    const Mhs* board = mhs.get();
    const std::vector<std::string> failures =
        FailuresOf([&] { EXPECT_THAT(board, IncludesMhsStr("PORT clk = d")); });
    ASSERT_EQ(1u, failures.size());
    EXPECT_THAT(failures[0], HasSubstr("Expected: includes \"PORT clk = d\"\n"));
    // EXPECT_THAT prints the actual value, then a comma and the matcher's explanation, hence the
    // leading comma. The printed value itself is left out of the check, since here it is a
    // pointer.
    EXPECT_THAT(failures[0],
                HasSubstr(", does not include, statement 1: at system level: PORT clk = d\n"
                          "            the container has PORT clk = c, DIR = I  (value differs)"));

    ::testing::StringMatchResultListener listener;
    const Mhs* nothing = nullptr;
    // Both sides are unusable here, a null container and an empty text. The explanation names the
    // null container, so that check takes precedence over the one for an expectation that
    // describes nothing.
    EXPECT_FALSE(::testing::ExplainMatchResult(IncludesMhsStr(""), nothing, &listener));
    EXPECT_EQ("the container is null", listener.str());
}

// An expectation written one statement a line reads as it looks; on one
// line with ';' it reads as before.
TEST_F(GTestHelpers, TextsAreReadOneStatementALine)
{
    const char* const as_lines = R"(
        BEGIN cpu
          PARAMETER INSTANCE = cpu_0   # the one instance
          PORT p = 1
        END
        PORT clk = c, DIR = I)";
    EXPECT_PRED_FORMAT2(MhsIncludesStr, *mhs, as_lines);
    EXPECT_THAT(*mhs, IncludesMhsStr(as_lines));
    // This mixes the separators: CR LF, a semicolon and a lone CR. Each ends one statement, which
    // gives BEGIN, PARAMETER, END and PORT.
    EXPECT_THAT(*mhs, IncludesMhsStr("BEGIN cpu\r\nPARAMETER INSTANCE = cpu_0; END\rPORT clk = c"));
    // MhsTestUtil reads ';' only: there the same text is one statement.
    EXPECT_EQ(0, MhsTestUtil::DoesMhsIncludeStr(mhs.get(), as_lines));

    // A report names the line of the text it was made at.
    const std::vector<std::string> failures = FailuresOf([&] {
        EXPECT_PRED_FORMAT2(MhsIncludesStr, *mhs,
                            "BEGIN cpu\n  PARAMETER INSTANCE = cpu_0\n  PROT p = 1\nEND");
    });
    const std::vector<std::string> expected = {
        "Expected: *mhs includes \"BEGIN cpu\\n  PARAMETER INSTANCE = cpu_0\\n  PROT p = 1\\nEND\"\n"
        "  Which is: these lines:\n"
        "            BEGIN cpu\n"
        "              PARAMETER INSTANCE = cpu_0\n"
        "              PROT p = 1\n"
        "            END\n"
        "  Actual: does not include the text: it populates with 1 error\n"
        "            line 3 (PROT p = 1): Syntax error. Use PARAMETER, PORT, or BUS_INTERFACE\n"
        "              note: did you mean PORT?"};
    EXPECT_EQ(expected, failures);
}

// Strict checks: a kind that the container lacks entirely fails.
TEST_F(GTestHelpers, OptionsMakeAStrictCheck)
{
    MhsCheckOptions strict = MhsTextCheckOptions();
    strict.strict = true;
    // The board's cpu_0 has a PORT but no BUS_INTERFACE of any name. The lax check lets such an
    // entry pass because the whole kind is absent; a strict one does not. When the kind is present
    // under another name, even the lax check fails, as AFailureNamesEveryShortfall shows for PORT
    // q.
    const char* const with_bus = "BEGIN cpu\nPARAMETER INSTANCE = cpu_0\nBUS_INTERFACE SBUS = b\nEND";
    EXPECT_PRED_FORMAT2(MhsIncludesStr, *mhs, with_bus);
    EXPECT_THAT(*mhs, IncludesMhsStr(with_bus));
    EXPECT_THAT(*mhs, Not(IncludesMhsStr(with_bus, strict)));
    // Strict is still inclusion and not equality: the board's PORT p and PORT clk are not
    // mentioned and do no harm. The formatter can be named bare, or called with options to get one
    // that carries them.
    EXPECT_PRED_FORMAT2(MhsIncludesStr(strict), *mhs, "BEGIN cpu\nPARAMETER INSTANCE = cpu_0\nEND");

    Mhs with_io;
    MhsTestUtil::PopulateMhsFromString("IO_INTERFACE io = u", &with_io);
    EXPECT_PRED_FORMAT2(MhsIncludesMhs, *mhs, with_io);
    EXPECT_THAT(*mhs, Not(IncludesMhs(with_io, strict)));

    const std::vector<std::string> failures = FailuresOf([&] {
        EXPECT_PRED_FORMAT2(MhsIncludesStr(strict), *mhs, with_bus);
        EXPECT_PRED_FORMAT2(MhsIncludesMhs(strict), *mhs, with_io);
    });
    const std::vector<std::string> expected = {
        "Expected: *mhs strictly includes with_bus\n"
        "  Which is: these lines:\n"
        "            BEGIN cpu\n"
        "            PARAMETER INSTANCE = cpu_0\n"
        "            BUS_INTERFACE SBUS = b\n"
        "            END\n"
        "  Actual: does not include, line 3: in instance cpu_0: BUS_INTERFACE SBUS = b\n"
        "            the container's cpu_0 has no BUS_INTERFACE at all",

        "Expected: *mhs strictly includes with_io\n"
        "  Which is: \"IO_INTERFACE io = u\"\n"
        "  Actual: does not include, at system level: IO_INTERFACE io = u\n"
        "            the container has no IO_INTERFACE at all"};
    EXPECT_EQ(expected, failures);

    ::testing::Matcher<const Mhs&> matcher = IncludesMhsStr(with_bus, strict);
    const char* const lines = "these lines:\n"
                              "            BEGIN cpu\n"
                              "            PARAMETER INSTANCE = cpu_0\n"
                              "            BUS_INTERFACE SBUS = b\n"
                              "            END";
    EXPECT_EQ(std::string("strictly includes ") + lines, ::testing::DescribeMatcher<const Mhs&>(matcher));
    // In the negated form the adverb moves behind "not", so this wording can't be derived by
    // cutting off a first word as in the other tests.
    EXPECT_EQ(std::string("does not strictly include ") + lines,
              ::testing::DescribeMatcher<const Mhs&>(matcher, /*negation=*/true));
}

// The caller owns the result. The error count is dropped, so a text with a mistake would give an
// incomplete description without a failure; pass only texts that are known to populate.
std::unique_ptr<Mhs> MakeBoard(const char* text)
{
    std::unique_ptr<Mhs> board(new Mhs());
    MhsTestUtil::PopulateMhsFromString(text, board.get());
    return board;
}

// The matcher holds what it compares: a temporary, or a description that
// is gone by the time the matcher runs, will do (the sanitizer stage runs
// this too).
TEST_F(GTestHelpers, AMatcherOwnsWhatItCompares)
{
    EXPECT_THAT(*mhs, IncludesMhs(*MakeBoard("BEGIN cpu; PARAMETER INSTANCE = cpu_0; PORT p = 1; END")));
    EXPECT_THAT(*mhs, Not(IncludesMhs(*MakeBoard("BEGIN cpu; PARAMETER INSTANCE = cpu_0; PORT p = 2; END"))));

    std::unique_ptr<Mhs> expected = MakeBoard("PORT clk = c, DIR = O");
    const ::testing::Matcher<const Mhs&> matcher = IncludesMhs(*expected);
    // The source is destroyed before the matcher first runs. A matcher that kept a reference or
    // pointer to it would read freed memory below; the copy it took when it was made must give the
    // full explanation and description.
    expected.reset();
    ::testing::StringMatchResultListener listener;
    EXPECT_FALSE(matcher.MatchAndExplain(*mhs, &listener));
    EXPECT_EQ("does not include, at system level: PORT clk = c, DIR = O\n"
              "            the container has PORT clk = c, DIR = I  (lacks DIR = O)",
              listener.str());
    EXPECT_EQ("includes \"PORT clk = c, DIR = O\"", ::testing::DescribeMatcher<const Mhs&>(matcher));

    // Shared ownership, and a copy that keeps every kind and the order.
    std::shared_ptr<Mhs> shared = std::make_shared<Mhs>();
    MhsTestUtil::PopulateMhsFromString(kBoard, shared.get());
    const ::testing::Matcher<const Mhs&> by_share = IncludesMhs(std::shared_ptr<const Mhs>(shared));
    // The matcher now holds the last share, so the description must stay alive through it for the
    // two checks that follow.
    shared.reset();
    EXPECT_TRUE(by_share.Matches(*mhs));
    EXPECT_EQ("includes \"" + std::string(kBoard) + "\"", ::testing::DescribeMatcher<const Mhs&>(by_share));

    ::testing::StringMatchResultListener null_listener;
    // An empty shared_ptr is a mismatch with its own explanation, not something to be
    // dereferenced. The words differ from those for a null container, so a reader can tell which
    // side was missing.
    EXPECT_FALSE(
        ::testing::ExplainMatchResult(IncludesMhs(std::shared_ptr<const Mhs>()), *mhs, &null_listener));
    EXPECT_EQ("the contained description is null", null_listener.str());
}

// A negated matcher that fails says that the description does include it.
TEST_F(GTestHelpers, AFailingNegatedMatcherSaysWhy)
{
    const Mhs* board = mhs.get();
    const std::vector<std::string> failures = FailuresOf([&] {
        EXPECT_THAT(board, Not(IncludesMhsStr("PORT clk = c")));
        EXPECT_THAT(*board, Not(IncludesMhs(*MakeBoard("PORT clk = c"))));
    });
    ASSERT_EQ(2u, failures.size());
    for (const std::string& failure : failures) {
        // The expected part uses the negated description, and the explanation after the comma
        // states what was found instead. Both the text and the description form must produce the
        // same two phrases.
        EXPECT_THAT(failure, HasSubstr("Expected: does not include \"PORT clk = c\"\n"));
        EXPECT_THAT(failure, HasSubstr(", which includes every instance and entry of it"));
    }
}

// When a negation fails only because a lax rule let the expectation pass,
// the failure says which rule and where.
TEST_F(GTestHelpers, AFailingNegationNamesTheLaxRuleThatDecided)
{
    const Mhs* board = mhs.get();
    // This ram_0 has no PORT at all, so the PORT expected by with_port passes only through the lax
    // rule and is counted as 1 entry.
    const std::unique_ptr<Mhs> ram = MakeBoard("BEGIN kest_ram; PARAMETER INSTANCE = ram_0; END");
    const char* const with_port = "BEGIN kest_ram\nPARAMETER INSTANCE = ram_0\nPORT clk = sys_clk\nEND";
    const std::vector<std::string> failures = FailuresOf([&] {
        EXPECT_THAT(*ram, Not(IncludesMhsStr(with_port)));
        // Two different lax rules act here: the container's clk has no sub-properties to compare
        // with DIR = I, and it has no IO_INTERFACE at all. The message counts 2 entries and lists
        // both reasons.
        EXPECT_THAT(*MakeBoard("PORT clk = x"),
                    Not(IncludesMhsStr("PORT clk = x, DIR = I; IO_INTERFACE io = u")));
        // Here two entries, io and io2, pass for the same reason. The count is 2, but the reason
        // is given once.
        EXPECT_THAT(board, Not(IncludesMhs(*MakeBoard("IO_INTERFACE io = u; IO_INTERFACE io2 = v"))));
    });
    ASSERT_EQ(3u, failures.size());
    EXPECT_THAT(failures[0],
                HasSubstr(", which includes every instance and entry of it, 1 of them only because "
                          "the container's ram_0 has no PORT at all (a strict check would fail)"));
    EXPECT_THAT(
        failures[1],
        HasSubstr(", which includes every instance and entry of it, 2 of them only because the container "
                  "has no IO_INTERFACE at all, the container has PORT clk without sub-properties (a "
                  "strict check would fail)"));
    EXPECT_THAT(failures[2],
                HasSubstr(", which includes every instance and entry of it, 2 of them only because "
                          "the container has no IO_INTERFACE at all (a strict check would fail)"));
    // Strictly, the negations hold.
    MhsCheckOptions strict;
    strict.strict = true;
    EXPECT_THAT(*ram, Not(IncludesMhsStr(with_port, strict)));
}

// No helper passes an expectation that describes nothing.
TEST_F(GTestHelpers, AnExpectationThatChecksNothingFails)
{
    const Mhs empty;
    const std::vector<std::string> failures = FailuresOf([&] {
        EXPECT_PRED_FORMAT2(MhsIncludesStr, *mhs, "");
        EXPECT_PRED_FORMAT2(MhsIncludesStr, *mhs, "# only a comment\n\n");
        EXPECT_PRED_FORMAT2(MhsIncludesMhs, *mhs, empty);
        EXPECT_THAT(*mhs, IncludesMhsStr("  ;  "));
        EXPECT_THAT(*mhs, IncludesMhs(empty));
    });
    // The count matters as much as the texts: if one of the five wrongly passed, it would leave no
    // message, and the loop alone would not notice.
    ASSERT_EQ(5u, failures.size());
    for (const std::string& failure : failures)
        EXPECT_THAT(failure, HasSubstr("the expected description is empty: it checks nothing"));
    // The rule itself passes it.
    EXPECT_EQ(1, MhsTestUtil::DoesMhsIncludeStr(mhs.get(), ""));
}

// Options made from their defaults read a text as the text helpers do.
TEST_F(GTestHelpers, OptionsFromTheirDefaultsReadLines)
{
    // These options are not taken from MhsTextCheckOptions(). The text below has no semicolons, so
    // it would be read as a single statement if the defaults did not split at line breaks.
    MhsCheckOptions strict;
    strict.strict = true;
    const char* const expected = R"(
        BEGIN cpu
          PARAMETER INSTANCE = cpu_0
          PORT p = 1
        END
        PORT clk = c, DIR = I)";
    EXPECT_THAT(*mhs, IncludesMhsStr(expected, strict));
    EXPECT_PRED_FORMAT2(MhsIncludesStr(strict), *mhs, expected);
    EXPECT_PRED_FORMAT2(MhsIncludesStr(MhsCheckOptions()), *mhs, expected);
}

// Every shortfall of a mistaken expectation at once, and the nearest name.
TEST_F(GTestHelpers, AFailureNamesEveryShortfall)
{
    const std::vector<std::string> failures = FailuresOf([&] {
        EXPECT_THAT(*mhs, IncludesMhsStr(R"(
            BEGIN cpu
              PARAMETER INSTANCE = cpu_0
              PORT p = 2
              PORT q = 1
            END
            BEGIN cpu
              PARAMETER INSTANCE = CPU_0
            END
            PORT clk = c, DIR = O)"));
    });
    ASSERT_EQ(1u, failures.size());
    // The four shortfalls are p, q, CPU_0 and clk. Names are case-sensitive, so CPU_0 is a missing
    // instance, with cpu_0 offered as the near match.
    EXPECT_THAT(
        failures[0],
        HasSubstr(
            ", does not include 4 expected entries: 2 in instance cpu_0, instance CPU_0, 1 at system level\n"
            "            in instance cpu_0:\n"
            "              line 4: PORT p = 2\n"
            "                the container's cpu_0 has PORT p = 1  (value differs)\n"
            "              line 5: PORT q = 1\n"
            "                the container's cpu_0 has no PORT named q, only p\n"
            "            line 7: instance CPU_0: the container has no instance of that name, only cpu_0; did "
            "you mean cpu_0?\n"
            "            at system level:\n"
            "              line 10: PORT clk = c, DIR = O\n"
            "                the container has PORT clk = c, DIR = I  (lacks DIR = O)"));
}

// A failed expectation prints a description as its statements, short ones
// whole on one line.
TEST_F(GTestHelpers, PrintsADescriptionCompactly)
{
    EXPECT_EQ("\"PORT clk = c, DIR = I; BEGIN cpu; PARAMETER INSTANCE = cpu_0; PORT p = 1; END\"",
              ::testing::PrintToString(*mhs));
    EXPECT_EQ("an empty description", ::testing::PrintToString(Mhs()));

    std::string many;
    // This gives the instances i0 to i11, enough for the printer to fall back from statements to
    // counts.
    for (int i = 0; i < 12; ++i) many += "BEGIN ip; PARAMETER INSTANCE = i" + std::to_string(i) + "; END;";
    many += "PORT a = 1; PORT b = 2";
    Mhs big;
    MhsTestUtil::PopulateMhsFromString(many.c_str(), &big);
    EXPECT_EQ("a description of 12 instances and 2 system-level entries", ::testing::PrintToString(big));

    Mhs one_each;
    // This has fewer statements than the fixture's board, which prints whole, so it is the
    // 160-character name that brings on the summary. It also checks the singular forms "instance"
    // and "entry".
    MhsTestUtil::PopulateMhsFromString(
        ("BEGIN ip; PARAMETER INSTANCE = " + std::string(160, 'n') + "; END; PORT a = 1").c_str(), &one_each);
    EXPECT_EQ("a description of 1 instance and 1 system-level entry", ::testing::PrintToString(one_each));
}

// ---------------------------------------------------------------------------
// Equality

// The board of the fixture, written another way: one statement a line and
// in another order.
const char* const kBoardAsLines = R"(
    BEGIN cpu
      PORT p = 1
      PARAMETER INSTANCE = cpu_0
    END
    PORT clk = c, DIR = I)";

// The formatters and matchers for equality accept the same container and text forms as those for
// inclusion. Order does not count: kBoardAsLines puts the instance before the system-level PORT,
// and PORT p before PARAMETER, and still equals the board.
TEST_F(GTestHelpers, EqualityPassesForEitherFormAndEveryTextType)
{
    const Mhs& board = *mhs;
    const Mhs* pointer = mhs.get();
    const std::string as_std = kBoard;
    EXPECT_PRED_FORMAT2(MhsEqualsStr, board, kBoardAsLines);
    EXPECT_PRED_FORMAT2(MhsEqualsStr, pointer, as_std);
    EXPECT_PRED_FORMAT2(MhsEqualsStr, board, StringBase(kBoard));
    EXPECT_THAT(board, EqualsMhsStr(kBoardAsLines));
    EXPECT_THAT(pointer, EqualsMhsStr(as_std));
    // Inclusion would pass both of these.
    EXPECT_THAT(board, Not(EqualsMhsStr("PORT clk = c, DIR = I")));
    EXPECT_THAT(board,
                Not(EqualsMhsStr("PORT clk = c; BEGIN cpu; PARAMETER INSTANCE = cpu_0; PORT p = 1; END")));

    std::unique_ptr<Mhs> same = MakeBoard(kBoard);
    EXPECT_PRED_FORMAT2(MhsEqualsMhs, board, *same);
    EXPECT_PRED_FORMAT2(MhsEqualsMhs, pointer, same.get());
    EXPECT_THAT(board, EqualsMhs(*same));
    // Ownership moves into the matcher here and leaves same empty, so this must remain its last
    // use.
    EXPECT_THAT(board, EqualsMhs(std::shared_ptr<const Mhs>(std::move(same))));
    EXPECT_THAT(board, Not(EqualsMhs(*MakeBoard("PORT clk = c, DIR = I"))));
}

// The description is the first side, the expectation the second, and the
// first line says so.
TEST_F(GTestHelpers, AnEqualityFailureListsTheDifferences)
{
    // Compared with the board, p has another value, q is extra and clk is not mentioned. A changed
    // entry is listed as a - and + pair but counted once, which gives 3 entries on 4 lines.
    const char* const wanted = "BEGIN cpu\nPARAMETER INSTANCE = cpu_0\nPORT p = 2\nPORT q = 1\nEND";
    const Mhs* nothing = nullptr;
    const std::vector<std::string> failures = FailuresOf([&] {
        EXPECT_PRED_FORMAT2(MhsEqualsStr, *mhs, wanted);
        EXPECT_PRED_FORMAT2(MhsEqualsStr, *mhs, "PORT clk = c, DIR = I; FOO");
        // One misspelling causes two errors: the INSTANCE parameter is not read, so END then finds
        // a component without an instance name. When a text has errors, the message lists those in
        // place of differences.
        EXPECT_PRED_FORMAT2(MhsEqualsStr, *mhs, "BEGIN cpu\nPRAMETER INSTANCE = cpu_0\nEND");
        EXPECT_PRED_FORMAT2(MhsEqualsStr, nothing, "");
        // A whole missing instance counts as one entry and is shown by its BEGIN line alone; its
        // PORT p is not listed separately.
        EXPECT_PRED_FORMAT2(MhsEqualsMhs, *mhs, *MakeBoard("PORT clk = c, DIR = I"));
    });
    const std::vector<std::string> expected = {
        "Expected: *mhs equals wanted\n"
        "  Which is: these lines:\n"
        "            BEGIN cpu\n"
        "            PARAMETER INSTANCE = cpu_0\n"
        "            PORT p = 2\n"
        "            PORT q = 1\n"
        "            END\n"
        "  Actual: differs in 3 entries: 2 in instance cpu_0, 1 at system level (- only in the description, "
        "+ only in the expectation)\n"
        "            in instance cpu_0:\n"
        "              - PORT p = 1\n"
        "              + PORT p = 2\n"
        "              + PORT q = 1\n"
        "            at system level:\n"
        "              - PORT clk = c, DIR = I",

        "Expected: *mhs equals \"PORT clk = c, DIR = I; FOO\"\n"
        "  Actual: does not equal the text: it populates with 1 error\n"
        "            statement 2 (FOO): Syntax error. Unsupported keyword.",

        "Expected: *mhs equals \"BEGIN cpu\\nPRAMETER INSTANCE = cpu_0\\nEND\"\n"
        "  Which is: these lines:\n"
        "            BEGIN cpu\n"
        "            PRAMETER INSTANCE = cpu_0\n"
        "            END\n"
        "  Actual: does not equal the text: it populates with 2 errors\n"
        "            line 2 (PRAMETER INSTANCE = cpu_0): Syntax error. Use PARAMETER, PORT, or "
        "BUS_INTERFACE\n"
        "            line 3 (END): IP cpu does not have instance name",

        "Expected: nothing equals \"\"\n"
        "  Actual: the description is null",

        "Expected: *mhs equals *MakeBoard(\"PORT clk = c, DIR = I\")\n"
        "  Which is: \"PORT clk = c, DIR = I\"\n"
        "  Actual: differs in 1 entry: instance cpu_0 (- only in the description, + only in the "
        "expectation)\n"
        "            instance cpu_0:\n"
        "              - BEGIN cpu",
    };
    EXPECT_EQ(expected, failures);
}

// This is the counterpart of TheMatcherExplainsAMismatch for equality. The descriptions must start
// with "equals", which the loop cuts off to build the negated wording.
TEST_F(GTestHelpers, TheEqualityMatchersExplainAMismatch)
{
    struct MatchCase {
        const char* what;
        ::testing::Matcher<const Mhs&> matcher;
        const char* description;
        const char* explanation;
    };
    const MatchCase cases[] = {
        {"a text", EqualsMhsStr("BEGIN cpu\nPARAMETER INSTANCE = cpu_0\nPORT p = 1\nEND"),
         "equals these lines:\n"
         "            BEGIN cpu\n"
         "            PARAMETER INSTANCE = cpu_0\n"
         "            PORT p = 1\n"
         "            END",
         "differs in 1 entry: 1 at system level (- only in the description, + only in the expectation)\n"
         "            at system level:\n"
         "              - PORT clk = c, DIR = I"},
        {"a text with errors", EqualsMhsStr("END"), "equals \"END\"",
         "does not equal the text: it populates with 1 error\n"
         "            statement 1 (END): Using END without BEGINNING a component. Line ignored"},
        {"a description", EqualsMhs(*MakeBoard("PORT clk = c")), "equals \"PORT clk = c\"",
         "differs in 2 entries: instance cpu_0, 1 at system level (- only in the description, + only in the "
         "expectation)\n"
         "            instance cpu_0:\n"
         "              - BEGIN cpu\n"
         "            at system level:\n"
         "              - PORT clk = c, DIR = I\n"
         "              + PORT clk = c"},
    };
    for (const MatchCase& c : cases) {
        SCOPED_TRACE(c.what);
        ::testing::StringMatchResultListener listener;
        EXPECT_FALSE(c.matcher.MatchAndExplain(*mhs, &listener));
        EXPECT_EQ(c.explanation, listener.str());
        EXPECT_EQ(c.description, ::testing::DescribeMatcher<const Mhs&>(c.matcher));
        EXPECT_EQ("does not equal" + std::string(c.description).substr(std::strlen("equals")),
                  ::testing::DescribeMatcher<const Mhs&>(c.matcher, /*negation=*/true));
    }

    const Mhs* nothing = nullptr;
    ::testing::StringMatchResultListener null_actual;
    // The two null cases differ in wording: "the description" is the value under test, and "the
    // expected description" is the one given to the matcher.
    EXPECT_FALSE(::testing::ExplainMatchResult(EqualsMhs(*mhs), nothing, &null_actual));
    EXPECT_EQ("the description is null", null_actual.str());
    ::testing::StringMatchResultListener null_expected;
    EXPECT_FALSE(
        ::testing::ExplainMatchResult(EqualsMhs(std::shared_ptr<const Mhs>()), *mhs, &null_expected));
    EXPECT_EQ("the expected description is null", null_expected.str());

    // A negated matcher that fails says that the two are equal.
    const std::vector<std::string> failures =
        FailuresOf([&] { EXPECT_THAT(*mhs, Not(EqualsMhsStr(kBoardAsLines))); });
    ASSERT_EQ(1u, failures.size());
    EXPECT_THAT(failures[0], HasSubstr(", which holds the same instances and entries"));
}

} // namespace
