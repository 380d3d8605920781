// A broken expectation fails whatever wraps it: a text with an error or a
// warning, an expectation that describes nothing, a null or missing
// expectation, a golden file that is missing or broken. Counted with
// GoogleTest's own failure capture, plain, under Not and ::testing::Not and
// under other combinators; and the negation of a golden-file check refused.
// The header comes first, so that it is seen to compile on its own.
#include <KestHardwareTestUtils/MhsGolden.h>

#include "TestSupport.h"

#include <gmock/gmock.h>
#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

namespace {

using namespace kest_test;
using KestHardwareTestUtils::EqualsMhs;
using KestHardwareTestUtils::EqualsMhsStr;
using KestHardwareTestUtils::ExcludesMhs;
using KestHardwareTestUtils::ExcludesMhsStr;
using KestHardwareTestUtils::IncludesMhs;
using KestHardwareTestUtils::IncludesMhsStr;
using KestHardwareTestUtils::kUpdateGoldenVariable;
using KestHardwareTestUtils::MatchesGoldenMhs;
using KestHardwareTestUtils::MhsCheckOptions;
using ::testing::Not;

// The negations are taken over where GoogleTest builds them: ::testing::Not
// yields the library's own negation (a matcher of the skeleton, negated),
// not GoogleMock's NotMatcher around it. Where a GoogleTest builds Not
// otherwise, this file no longer compiles.
namespace detail = KestHardwareTestUtils::mhs_gtest_detail;
using TextMatcher = decltype(IncludesMhsStr(""));
static_assert(std::is_same<TextMatcher, ::testing::PolymorphicMatcher<detail::IncludesMhsStrMatcher>>::value,
              "the factory's type is as it was");
static_assert(
    std::is_same<
        decltype(Not(std::declval<TextMatcher>())),
        ::testing::PolymorphicMatcher<detail::DescriptionMatcher<detail::IncludesTextCheck, true>>>::value,
    "Not(m) is the library's negation, found by argument-dependent lookup");
static_assert(std::is_same<decltype(::testing::Not(std::declval<TextMatcher>())),
                           ::testing::internal::NotMatcher<TextMatcher>>::value,
              "::testing::Not(m) is NotMatcher of the matcher's own type, which the library specialises");
static_assert(
    std::is_convertible<::testing::internal::NotMatcher<TextMatcher>, ::testing::Matcher<const Mhs&>>::value,
    "the specialisation converts to a matcher as GoogleMock's does");
static_assert(std::is_same<::testing::internal::NotMatcher<TextMatcher>::negated_type,
                           decltype(Not(std::declval<TextMatcher>()))>::value,
              "NotMatcher of a matcher of ours is the library's specialisation, the same negation as Not(m)");
static_assert(std::is_same<decltype(Not(Not(std::declval<TextMatcher>()))), TextMatcher>::value,
              "a double negation is the matcher itself");

const char* const kBoard = "PORT clk = c, DIR = I; BEGIN cpu; PARAMETER INSTANCE = cpu_0; PORT p = 1; END";

// One failure as the tests state it: its line and its whole text.
struct Failure {
    int line;
    std::string message;
    bool operator==(const Failure& other) const { return line == other.line && message == other.message; }
};

void PrintTo(const Failure& f, std::ostream* os)
{
    *os << "{" << f.line << ", \"" << f.message << "\"}";
}

// A mock whose argument matchers the broken expectations are tried in.
class Sink {
public:
    virtual ~Sink() = default;
    virtual void Take(const Mhs& mhs) = 0;
};
class MockSink : public Sink {
public:
    MOCK_METHOD(void, Take, (const Mhs& mhs), (override));
};

class BrokenExpectations : public MhsFixture {
protected:
    void SetUp() override
    {
        MhsFixture::SetUp();
        Port_Env::UnsetEnv(kUpdateGoldenVariable);
        ASSERT_EQ(0, Populate(kBoard));
    }

    void TearDown() override
    {
        Port_Env::UnsetEnv(kUpdateGoldenVariable);
        MhsFixture::TearDown();
    }

    // The failures that `expectation` reports, which this test then does not
    // count as its own; each non-fatal.
    template <class Expectation> static std::vector<Failure> FailuresOf(Expectation expectation)
    {
        ::testing::TestPartResultArray results;
        {
            ::testing::ScopedFakeTestPartResultReporter reporter(
                ::testing::ScopedFakeTestPartResultReporter::INTERCEPT_ONLY_CURRENT_THREAD, &results);
            expectation();
        }
        std::vector<Failure> out;
        for (int i = 0; i < results.size(); ++i) {
            const ::testing::TestPartResult& r = results.GetTestPartResult(i);
            EXPECT_EQ(::testing::TestPartResult::kNonFatalFailure, r.type());
            // The traces of SCOPED_TRACE follow the failure's own text.
            const std::string message = r.message();
            out.push_back(Failure{r.line_number(), message.substr(0, message.find("\nGoogle Test trace:"))});
        }
        return out;
    }

    // `matcher`, made at `line`, with a broken expectation: exactly one
    // failure at that line, plain (EXPECT_THAT and ASSERT_THAT), under Not
    // and under ::testing::Not, with `description` (and its negation) and
    // `reason`; at least one under AnyOf, AllOf and Contains, whatever the
    // other matchers answer.
    template <class Matcher>
    void ExpectFailsWherever(const Matcher& matcher, int line, const std::string& description,
                             const std::string& negation, const std::string& reason) const
    {
        const Mhs& board = *mhs;
        const std::string indented = detail::Indented(reason, "          ");
        const std::vector<Failure> plain = {{line, "Expected: " + description + "\n  Actual: " + indented}};
        const std::vector<Failure> negated = {
            {line, "Expected: " + negation + "\n  Actual: " +
                       detail::Indented(std::string(detail::kBrokenUnderNot) + reason, "          ")}};
        EXPECT_EQ(plain, FailuresOf([&] { EXPECT_THAT(board, matcher); }));
        EXPECT_EQ(plain, FailuresOf([&] { ASSERT_THAT(&board, matcher); }));
        EXPECT_EQ(negated, FailuresOf([&] { EXPECT_THAT(board, Not(matcher)); }));
        EXPECT_EQ(negated, FailuresOf([&] { EXPECT_THAT(board, ::testing::Not(matcher)); }));
        EXPECT_EQ(plain, FailuresOf([&] { EXPECT_THAT(board, Not(Not(matcher))); }));

        const std::vector<const Mhs*> boards = {&board, &board};
        for (const std::vector<Failure>& failures :
             {FailuresOf([&] { EXPECT_THAT(board, ::testing::AnyOf(matcher, ::testing::_)); }),
              FailuresOf([&] { EXPECT_THAT(board, ::testing::AnyOf(Not(matcher), ::testing::_)); }),
              FailuresOf(
                  [&] { EXPECT_THAT(board, ::testing::AllOf(::testing::_, ::testing::Not(matcher))); }),
              FailuresOf([&] { EXPECT_THAT(boards, ::testing::Contains(matcher)); }),
              FailuresOf([&] { EXPECT_THAT(boards, ::testing::Each(Not(matcher))); }), FailuresOf([&] {
                  MockSink sink;
                  EXPECT_CALL(sink, Take(matcher));
                  sink.Take(board);
              })}) {
            ASSERT_FALSE(failures.empty());
            for (const Failure& f : failures) EXPECT_EQ(line, f.line) << f.message;
        }
    }
};

const char* const kWarns = "BEGIN cpu; PARAMETER INSTANCE = cpu_0; PORTS x = y; END";
const char* const kWarning = "does not include the text: it populates with 1 warning\n"
                             "  statement 3 (PORTS x = y): 'PORTS' is read as the keyword PORT followed by "
                             "'S': it makes a PORT named 'S x'\n"
                             "  to accept it: write the statement so that it no longer warns, or pass "
                             "MhsCheckOptions::accept_warnings = true";
const char* const kChecksNothing = "the expected description is empty: it checks nothing";

TEST_F(BrokenExpectations, ATextThatCannotBeCheckedFailsAnInclusion)
{
    struct Case {
        const char* what;
        const char* text;
        const char* reason;
    };
    const Case cases[] = {
        {"an error", "PORT clk = c; FOO = 1",
         "does not include the text: it populates with 1 error\n"
         "  statement 2 (FOO = 1): Syntax error. Unsupported keyword."},
        {"a warning", kWarns, kWarning},
        {"an empty text", "", kChecksNothing},
        {"comments only", "# nothing\n\n", kChecksNothing},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string quoted = detail::Quoted(StringBase(c.text), MhsCheckOptions());
        const int line = __LINE__ + 1;
        const auto matcher = IncludesMhsStr(c.text);
        ExpectFailsWherever(matcher, line, "includes " + quoted, "does not include " + quoted, c.reason);
    }
    // Accepted, the warning decides nothing: the port named 'S x' is missing.
    MhsCheckOptions accept;
    accept.accept_warnings = true;
    EXPECT_THAT(*mhs, Not(IncludesMhsStr(kWarns, accept)));
}

TEST_F(BrokenExpectations, AnEmptyOrNullDescriptionFailsAnInclusion)
{
    const int line = __LINE__ + 1;
    const auto empty = IncludesMhs(Mhs());
    ExpectFailsWherever(empty, line, "includes \"\"", "does not include \"\"", kChecksNothing);
    const int null_line = __LINE__ + 1;
    const auto null = IncludesMhs(std::shared_ptr<const Mhs>());
    ExpectFailsWherever(null, null_line, "includes a null description", "does not include a null description",
                        "the contained description is null");
}

TEST_F(BrokenExpectations, ATextThatCannotBeCheckedFailsAnAbsence)
{
    struct Case {
        const char* what;
        const char* text;
        const char* reason;
    };
    const Case cases[] = {
        {"an error", "PORT clk = c; FOO = 1",
         "does not exclude the text: it populates with 1 error\n"
         "  statement 2 (FOO = 1): Syntax error. Unsupported keyword."},
        {"a warning", kWarns,
         "does not exclude the text: it populates with 1 warning\n"
         "  statement 3 (PORTS x = y): 'PORTS' is read as the keyword PORT followed by 'S': it makes a PORT "
         "named 'S x'\n"
         "  to accept it: write the statement so that it no longer warns, or pass "
         "MhsCheckOptions::accept_warnings = true"},
        {"an empty text", "", kChecksNothing},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string quoted = detail::Quoted(StringBase(c.text), MhsCheckOptions());
        const int line = __LINE__ + 1;
        const auto matcher = ExcludesMhsStr(c.text);
        ExpectFailsWherever(matcher, line, "excludes " + quoted, "does not exclude " + quoted, c.reason);
    }
    const int line = __LINE__ + 1;
    const auto empty = ExcludesMhs(Mhs());
    ExpectFailsWherever(empty, line, "excludes \"\"", "does not exclude \"\"", kChecksNothing);
    const int null_line = __LINE__ + 1;
    const auto null = ExcludesMhs(std::shared_ptr<const Mhs>());
    ExpectFailsWherever(null, null_line, "excludes a null description", "does not exclude a null description",
                        "the absent description is null");
}

TEST_F(BrokenExpectations, ATextWithAnErrorOrAWarningFailsAnEquality)
{
    const int line = __LINE__ + 1;
    const auto matcher = EqualsMhsStr("PORT clk = c, DIR = I; FOO");
    ExpectFailsWherever(matcher, line, "equals \"PORT clk = c, DIR = I; FOO\"",
                        "does not equal \"PORT clk = c, DIR = I; FOO\"",
                        "does not equal the text: it populates with 1 error\n"
                        "  statement 2 (FOO): Syntax error. Unsupported keyword.");
    const int warning_line = __LINE__ + 1;
    const auto warned = EqualsMhsStr(kWarns);
    ExpectFailsWherever(warned, warning_line, "equals \"" + std::string(kWarns) + "\"",
                        "does not equal \"" + std::string(kWarns) + "\"",
                        "does not equal the text: it populates with 1 warning\n"
                        "  statement 3 (PORTS x = y): 'PORTS' is read as the keyword PORT followed by 'S': "
                        "it makes a PORT named 'S x'\n"
                        "  to accept it: write the statement so that it no longer warns, or pass "
                        "MhsCheckOptions::accept_warnings = true");
    const int null_line = __LINE__ + 1;
    const auto null = EqualsMhs(std::shared_ptr<const Mhs>());
    ExpectFailsWherever(null, null_line, "equals a null description", "does not equal a null description",
                        "the expected description is null");

    // For equality an empty expectation is a real one: "this step makes
    // nothing".
    EXPECT_THAT(*mhs, Not(EqualsMhsStr("")));
    EXPECT_THAT(*mhs, ::testing::Not(EqualsMhs(Mhs())));
    EXPECT_THAT(Mhs(), EqualsMhsStr("# nothing"));
}

// The negations keep every answer and explanation of a check that can be
// made, and a null description matches nothing, negated or not, with the
// one failure of the expectation itself.
TEST_F(BrokenExpectations, ANegationOfACheckThatCanBeMadeIsTheNegatedAnswer)
{
    const Mhs& board = *mhs;
    EXPECT_THAT(board, Not(IncludesMhsStr("PORT clk = other")));
    EXPECT_THAT(board, ::testing::Not(IncludesMhsStr("PORT clk = other")));
    EXPECT_THAT(board, ::testing::Not(EqualsMhsStr("PORT clk = c, DIR = I")));
    const std::vector<Failure> failures = FailuresOf([&] {
        EXPECT_THAT(board, ::testing::Not(IncludesMhsStr("PORT clk = c")));
        EXPECT_THAT(board, Not(EqualsMhsStr(kBoard)));
    });
    ASSERT_EQ(2u, failures.size());
    EXPECT_THAT(failures[0].message, ::testing::HasSubstr("Expected: does not include \"PORT clk = c\"\n"));
    EXPECT_THAT(failures[0].message, ::testing::HasSubstr(", which includes every instance and entry of it"));
    EXPECT_THAT(failures[1].message, ::testing::HasSubstr(", which holds the same instances and entries"));

    const Mhs* nothing = nullptr;
    const std::vector<Failure> null = FailuresOf([&] {
        EXPECT_THAT(nothing, Not(IncludesMhsStr("PORT clk = c")));
        EXPECT_THAT(nothing, ::testing::Not(EqualsMhsStr("PORT clk = c")));
    });
    ASSERT_EQ(2u, null.size());
    EXPECT_THAT(null[0].message, ::testing::EndsWith(", the container is null"));
    EXPECT_THAT(null[1].message, ::testing::EndsWith(", the description is null"));
}

// Golden files of the test's own in the temporary folder, named for the
// test and the process: two runs of the suite at once (two build trees, say)
// share the folder, and one must not remove what the other just wrote.
class BrokenGoldenFiles : public BrokenExpectations {
protected:
    void SetUp() override
    {
        BrokenExpectations::SetUp();
        const ::testing::TestInfo* info = ::testing::UnitTest::GetInstance()->current_test_info();
        m_prefix = ::testing::TempDir() + "kest_negation_" +
                   std::to_string(KestHardwareTestUtils::mhs_golden_detail::ProcessId()) + "_" +
                   info->name() + "_";
        Remove();
        // An update is refused under CI unless forced: these tests update
        // as a developer does.
        const char* ci = std::getenv("CI");
        m_ci = ci != nullptr ? std::make_unique<std::string>(ci) : nullptr;
        Port_Env::UnsetEnv("CI");
    }
    void TearDown() override
    {
        Remove();
        if (m_ci != nullptr) Port_Env::SetEnv("CI", m_ci->c_str());
        BrokenExpectations::TearDown();
    }

    std::string Golden() const { return m_prefix + "board.mhs"; }
    std::string Received() const { return m_prefix + "board.received.mhs"; }
    void Write(const std::string& text) const { std::ofstream(Golden(), std::ios::binary) << text; }
    static bool Exists(const std::string& path) { return std::ifstream(path).good(); }

private:
    void Remove() const
    {
        std::remove(Golden().c_str());
        std::remove(Received().c_str());
    }

    std::string m_prefix;
    std::unique_ptr<std::string> m_ci;
};

const char* const kNegated =
    "a golden-file check cannot be negated; use Not(EqualsMhs(...)) or Not(EqualsMhsStr(...))";

// Not(MatchesGoldenMhs(...)) fails with the one refusal and touches no
// file, a misspelled path under an update included.
TEST_F(BrokenGoldenFiles, AGoldenCheckIsNotNegated)
{
    for (const char* update : {"", "1"}) {
        SCOPED_TRACE(update);
        if (*update != '\0') Port_Env::SetEnv(kUpdateGoldenVariable, update);
        for (const char* content : {static_cast<const char*>(nullptr), "PORT clk = other", kBoard}) {
            SCOPED_TRACE(content != nullptr ? content : "no golden file");
            if (content != nullptr) Write(content);
            const int line = __LINE__ + 1;
            const auto golden = MatchesGoldenMhs(Golden());
            const std::vector<Failure> refused = {{line, kNegated}};
            EXPECT_EQ(refused, FailuresOf([&] { EXPECT_THAT(*mhs, Not(golden)); }));
            EXPECT_EQ(refused, FailuresOf([&] { EXPECT_THAT(*mhs, ::testing::Not(golden)); }));
            EXPECT_EQ(refused,
                      FailuresOf([&] { EXPECT_THAT(*mhs, ::testing::AnyOf(Not(golden), ::testing::_)); }));
            EXPECT_EQ(content != nullptr, Exists(Golden()));
            EXPECT_FALSE(Exists(Received()));
            std::remove(Golden().c_str());
        }
    }
}

// A golden file that is missing (with no update) or does not populate
// cleanly fails wherever the matcher is used.
TEST_F(BrokenGoldenFiles, AMissingOrBrokenGoldenFileFailsWhereverUsed)
{
    const int line = __LINE__ + 1;
    const auto golden = MatchesGoldenMhs(Golden());
    const std::vector<const Mhs*> boards = {mhs.get()};
    const std::string missing = "the golden file " + Golden() + " does not exist";
    const std::function<void()> uses[] = {
        [&] { EXPECT_THAT(*mhs, golden); },
        [&] { EXPECT_THAT(*mhs, ::testing::AnyOf(golden, ::testing::_)); },
        [&] { EXPECT_THAT(boards, ::testing::Contains(golden)); },
    };
    for (const std::function<void()>& use : uses) {
        const std::vector<Failure> failures = FailuresOf(use);
        ASSERT_EQ(1u, failures.size());
        EXPECT_EQ(line, failures[0].line);
        EXPECT_THAT(failures[0].message, ::testing::StartsWith("Expected: matches the golden file " +
                                                               Golden() + "\n  Actual: " + missing + "\n"));
        EXPECT_TRUE(Exists(Received()));
        std::remove(Received().c_str());
    }

    Write("BEGIN cpu\nPROT p = 1\nEND\n");
    const std::vector<Failure> failures =
        FailuresOf([&] { EXPECT_THAT(*mhs, ::testing::AnyOf(golden, ::testing::_)); });
    ASSERT_EQ(1u, failures.size());
    EXPECT_THAT(failures[0].message, ::testing::HasSubstr(" does not populate cleanly:\n"));
    EXPECT_FALSE(Exists(Received()));

    // Under an update a missing golden file is written, and the check holds.
    std::remove(Golden().c_str());
    Port_Env::SetEnv(kUpdateGoldenVariable, "1");
    EXPECT_TRUE(FailuresOf([&] { EXPECT_THAT(*mhs, golden); }).empty());
    EXPECT_TRUE(Exists(Golden()));
}

// A golden file that warns cannot be checked unless its warnings are
// accepted; an update never writes a print that reads back with a warning;
// the differences listed stop at max_shortfalls.
TEST_F(BrokenGoldenFiles, OptionsReachTheGoldenFile)
{
    Mhs warned;
    MhsPopulation::Populate(StringBase("BEGIN cpu\nPARAMETER INSTANCE = cpu_0\nBUS_INTERFACE SPLB = plb_0, "
                                       "POSITIONS = 1\nEND"),
                            &warned);
    const std::string printed = Str(MhsInclusion::PrintMhs(&warned));
    Write(printed);
    MhsCheckOptions accept;
    accept.accept_warnings = true;
    const std::vector<Failure> refused = FailuresOf([&] { EXPECT_THAT(warned, MatchesGoldenMhs(Golden())); });
    ASSERT_EQ(1u, refused.size());
    EXPECT_THAT(refused[0].message, ::testing::HasSubstr(" populates with 1 warning:\n"));
    EXPECT_THAT(refused[0].message, ::testing::HasSubstr(Golden() + ":3:3: warning: "));
    EXPECT_THAT(warned, MatchesGoldenMhs(Golden(), accept));
    EXPECT_THAT(*mhs, Not(EqualsMhs(warned)));

    std::remove(Golden().c_str());
    Port_Env::SetEnv(kUpdateGoldenVariable, "1");
    const std::vector<Failure> unwritten =
        FailuresOf([&] { EXPECT_THAT(warned, MatchesGoldenMhs(Golden(), accept)); });
    ASSERT_EQ(1u, unwritten.size());
    EXPECT_THAT(unwritten[0].message,
                ::testing::HasSubstr("The golden file is not written: the description's "
                                     "print does not read back as the same description"));
    EXPECT_THAT(unwritten[0].message, ::testing::HasSubstr(": warning: "));
    EXPECT_FALSE(Exists(Golden()));
    Port_Env::UnsetEnv(kUpdateGoldenVariable);

    Write("PORT clk = d\nBEGIN cpu\nPARAMETER INSTANCE = cpu_0\nEND\n");
    MhsCheckOptions one;
    one.max_shortfalls = 1;
    const std::vector<Failure> limited =
        FailuresOf([&] { EXPECT_THAT(*mhs, MatchesGoldenMhs(Golden(), one)); });
    ASSERT_EQ(1u, limited.size());
    EXPECT_THAT(limited[0].message, ::testing::HasSubstr("differs in 2 entries: "));
    EXPECT_THAT(limited[0].message, ::testing::HasSubstr("\n            and 1 more"));
}

// A golden file that an update writes under ignore rules holds what the
// rules ignore as the description has it: the file then matches the
// description with no rule at all. Where only ignored entries differ, the
// golden file matches and an update leaves it as it was.
TEST_F(BrokenGoldenFiles, AnUpdateUnderIgnoreRulesWritesWhatTheyIgnore)
{
    MhsCheckOptions rules;
    rules.ignore = {"PARAMETER C_BUILD_STAMP", "PORT *, CLK_FREQ", "BEGIN kest_debug"};
    const std::unique_ptr<Mhs> board =
        Parse("PORT clk = sys_clk, DIR = I, CLK_FREQ = 100; BEGIN kest_cpu; PARAMETER INSTANCE = cpu_0; "
              "PARAMETER C_BUILD_STAMP = 7; PARAMETER C_DATA_WIDTH = 32; END; "
              "BEGIN kest_debug; PARAMETER INSTANCE = dbg_0; END");
    const std::string stale = "PORT clk = sys_clk, DIR = I, CLK_FREQ = 5\nBEGIN kest_cpu\n"
                              "PARAMETER INSTANCE = cpu_0\nPARAMETER C_BUILD_STAMP = 1\n";
    const struct {
        const char* what;
        bool exists;
        std::string golden; // before the update
        bool written;
    } cases[] = {
        {"no golden file", false, "", true},
        {"a kept entry differs", true, stale + "PARAMETER C_DATA_WIDTH = 16\nEND\n", true},
        {"only ignored entries differ", true, stale + "PARAMETER C_DATA_WIDTH = 32\nEND\n", false},
    };
    Port_Env::SetEnv(kUpdateGoldenVariable, "1");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::remove(Golden().c_str());
        if (c.exists) Write(c.golden);
        EXPECT_TRUE(FailuresOf([&] { EXPECT_THAT(*board, MatchesGoldenMhs(Golden(), rules)); }).empty());
        std::ifstream in(Golden(), std::ios::binary);
        const std::string content((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        if (!c.written) {
            EXPECT_EQ(c.golden, content);
            continue;
        }
        for (const char* kept : {"CLK_FREQ = 100", "PARAMETER C_BUILD_STAMP = 7", "BEGIN kest_debug"})
            EXPECT_THAT(content, ::testing::HasSubstr(kept));
        Port_Env::UnsetEnv(kUpdateGoldenVariable);
        EXPECT_TRUE(FailuresOf([&] { EXPECT_THAT(*board, MatchesGoldenMhs(Golden())); }).empty());
        Port_Env::SetEnv(kUpdateGoldenVariable, "1");
    }
    Port_Env::UnsetEnv(kUpdateGoldenVariable);
}

} // namespace
