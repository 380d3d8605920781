// The one shape of every matcher of MhsGTest.h: a description (a `const
// Mhs&` or a `const Mhs*`) judged by a check, negated without losing sight of
// a broken expectation. Part of MhsGTest.h; include that header, not this
// one.
//
// GoogleMock's Not only turns the inner answer round, and EXPECT_THAT asks a
// failing matcher twice (to decide, then to explain). So an expectation that
// cannot be checked (its text has an error, say) is reported by the matcher
// itself, once per match, at the line of the call that made the matcher, and
// then answers as a match so that nothing around it counts the same fault
// again. Under a plain EXPECT_THAT or ASSERT_THAT, or a Not of a matcher of
// ours, that is exactly one failure; under AnyOf, AllOf, Contains or a mock's
// argument matcher, at least one. Not is taken over at compile time twice:
// an overload in this namespace, found by argument-dependent lookup for
// `Not(m)`, and a specialisation of testing::internal::NotMatcher for
// `::testing::Not(m)`. Neither can see through a matcher whose type is
// erased (a `::testing::Matcher<const Mhs&>`): its negation still fails on a
// broken expectation, then twice.
//
// testing::internal is not a public name: the helpers support GoogleTest 1.12
// (Debian 12's), where ::testing::Not returns internal::NotMatcher of its
// argument's type; tests/test_gtest_negation.cpp compiles the specialisation
// and fails to build where a GoogleTest does otherwise.
#ifndef KESTHARDWARETESTUTILS_DETAIL_MHSGTESTMATCHER_H
#define KESTHARDWARETESTUTILS_DETAIL_MHSGTESTMATCHER_H

#include <KestHardwareTestUtils/detail/MhsGTestText.h>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <utility>

namespace KestHardwareTestUtils {
namespace mhs_gtest_detail {

// Where a matcher was made: a factory's caller, through a default argument.
struct CallSite {
    const char* file;
    int line;

    static CallSite Here(const char* file = __builtin_FILE(), int line = __builtin_LINE())
    {
        return CallSite{file, line};
    }
};

// A failure of its own at `at`, with `message` as its whole text.
inline void FailAt(const CallSite& at, const std::string& message)
{
    ::testing::internal::AssertHelper(::testing::TestPartResult::kNonFatalFailure, at.file, at.line,
                                      message.c_str()) = ::testing::Message();
}

// What a check finds for one description.
struct Outcome {
    std::string broken; // not empty: the expectation cannot be checked, and why
    std::string why;    // empty exactly when the check holds
    std::string holds;  // when it holds and it was asked for: what a failing negation shows
};

// The first words of the failure of a negated broken expectation.
const char* const kBrokenUnderNot = "a broken expectation fails under Not as well: ";

// A broken expectation, reported at the matcher's call site; the answer is
// a match, so that the fault is counted once (see the top of this header).
inline bool ReportBroken(const CallSite& at, const std::string& expectation, const std::string& why,
                         bool negated, ::testing::MatchResultListener* listener)
{
    const std::string reason = std::string(negated ? kBrokenUnderNot : "") + why;
    FailAt(at, "Expected: " + expectation + "\n  Actual: " + Indented(reason, "          "));
    *listener << Indented(reason, "          ");
    return true;
}

// The matcher skeleton. A Check holds the expectation and gives
//   const char* NullActual() const           what a null description is called
//   std::string Describe(bool negated) const "includes \"PORT p = 1\"", "does not include ..."
//   Outcome Judge(const Mhs* actual, bool interested) const
// A null description matches nothing, negated or not: it is not a check.
template <class Check, bool kNegated = false> class DescriptionMatcher {
public:
    DescriptionMatcher(Check check, CallSite at) : m_check(std::move(check)), m_at(at) {}

    bool MatchAndExplain(const Mhs& actual, ::testing::MatchResultListener* listener) const
    {
        return MatchAndExplain(&actual, listener);
    }
    bool MatchAndExplain(const Mhs* actual, ::testing::MatchResultListener* listener) const
    {
        if (actual == nullptr) {
            *listener << m_check.NullActual();
            return false;
        }
        const Outcome outcome = m_check.Judge(actual, listener->IsInterested());
        if (!outcome.broken.empty())
            return ReportBroken(m_at, m_check.Describe(kNegated), outcome.broken, kNegated, listener);
        const bool holds = outcome.why.empty();
        *listener << (holds ? outcome.holds : Indented(outcome.why, "          "));
        return holds != kNegated;
    }

    void DescribeTo(std::ostream* os) const { *os << m_check.Describe(kNegated); }
    void DescribeNegationTo(std::ostream* os) const { *os << m_check.Describe(!kNegated); }

    DescriptionMatcher<Check, !kNegated> Negated() const
    {
        return DescriptionMatcher<Check, !kNegated>(m_check, m_at);
    }

private:
    Check m_check;
    CallSite m_at;
};

template <class Check, bool kNegated>
using PolymorphicDescriptionMatcher = ::testing::PolymorphicMatcher<DescriptionMatcher<Check, kNegated>>;

// Not(m) for a matcher of ours, found by argument-dependent lookup and
// preferred to ::testing::Not as the more specialised: the negation keeps
// the check, so a broken expectation still fails.
template <class Check, bool kNegated>
PolymorphicDescriptionMatcher<Check, !kNegated> Not(PolymorphicDescriptionMatcher<Check, kNegated> matcher)
{
    return ::testing::MakePolymorphicMatcher(matcher.impl().Negated());
}

} // namespace mhs_gtest_detail
} // namespace KestHardwareTestUtils

namespace testing {
namespace internal {

// ::testing::Not(m) for a matcher of ours: the same negation as the
// overload above.
template <class Check, bool kNegated>
class NotMatcher<::KestHardwareTestUtils::mhs_gtest_detail::PolymorphicDescriptionMatcher<Check, kNegated>> {
public:
    explicit NotMatcher(
        const ::KestHardwareTestUtils::mhs_gtest_detail::PolymorphicDescriptionMatcher<Check, kNegated>&
            matcher)
        : m_negated(matcher.impl().Negated())
    {
    }

    // The negation it stands for, the same as Not(m) gives.
    using negated_type =
        ::KestHardwareTestUtils::mhs_gtest_detail::PolymorphicDescriptionMatcher<Check, !kNegated>;

    template <typename T> operator Matcher<T>() const { return m_negated; } // NOLINT: converting on purpose

private:
    negated_type m_negated;
};

} // namespace internal
} // namespace testing

#endif // KESTHARDWARETESTUTILS_DETAIL_MHSGTESTMATCHER_H
