// GoogleTest and GoogleMock helpers for the inclusion checks, for absence
// and for equality. Header-only: only a test program that includes this
// header needs GoogleTest.
//
//   EXPECT_PRED_FORMAT2(KestHardwareTestUtils::MhsIncludesStr, dut, "BEGIN cpu; ...; END");
//   EXPECT_PRED_FORMAT2(KestHardwareTestUtils::MhsIncludesMhs, dut, expected);
//   EXPECT_THAT(dut, KestHardwareTestUtils::IncludesMhsStr(R"(
//       BEGIN cpu
//         PARAMETER INSTANCE = cpu_0
//       END)"));
//   EXPECT_THAT(dut, KestHardwareTestUtils::IncludesMhs(expected));
//   EXPECT_THAT(dut, KestHardwareTestUtils::ExcludesMhsStr("BEGIN kest_uart; PARAMETER INSTANCE = u1; END"));
//
// The text helpers read a text in the Lines form: a line break ends a
// statement as ';' does, so an expectation may be written one statement a
// line. Each helper takes MhsCheckOptions as well: the check is strict by
// default, the lax rules are asked for with strict = false. A failure shows
// the explanation of MhsInclusion: every entry that the container lacks (or,
// for absence, holds) and the container's candidates for it, each at the
// line it was written at; an expected text of several lines is shown with
// the numbers of its lines.
//
// No helper passes without checking. An expectation that cannot be checked
// fails, negated or not: a text that populates with an error, or a warning
// unless MhsCheckOptions::accept_warnings is set; for inclusion and absence
// one that describes nothing (an empty text, comments only, an empty
// description); a null expected description. A matcher reports that itself,
// at the line of the call that made it (see detail/MhsGTestMatcher.h).
//
//   EXPECT_THAT(dut, KestHardwareTestUtils::EqualsMhs(expected));
//   EXPECT_THAT(dut, KestHardwareTestUtils::EqualsMhsStr("BEGIN cpu\nPARAMETER INSTANCE = cpu_0\nEND"));
//   EXPECT_PRED_FORMAT2(KestHardwareTestUtils::MhsEqualsStr, dut, text);
//
// The equality helpers fail with MhsInclusion::ExplainDifferences of the
// description as the first side and the expectation as the second: "-" is
// what only the description holds, "+" what only the expectation holds.
// Equality reads the options' form, accept_warnings and max_shortfalls, and
// never strict; an empty expectation is a real one.
#ifndef KESTHARDWARETESTUTILS_MHSGTEST_H
#define KESTHARDWARETESTUTILS_MHSGTEST_H

#include <KestHardwareTestUtils/MhsGTestStructure.h>
#include <KestHardwareTestUtils/MhsInclusion.h>
#include <KestHardwareTestUtils/MhsPopulation.h>
#include <KestHardwareTestUtils/MhsTestUtil.h>
#include <KestHardwareTestUtils/detail/MhsGTestAbsence.h>
#include <KestHardwareTestUtils/detail/MhsGTestChecks.h>
#include <KestHardwareTestUtils/detail/MhsGTestMatcher.h>
#include <KestHardwareTestUtils/detail/MhsGTestText.h>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <memory>
#include <ostream>
#include <string>
#include <utility>

namespace KestHardwareTestUtils {

// The options the text helpers check with unless given others: the
// defaults, which read the Lines form.
inline MhsCheckOptions MhsTextCheckOptions()
{
    return MhsCheckOptions();
}

namespace mhs_gtest_detail {

// Each factory's matcher by the name it has always had: one skeleton, one
// check each.
using IncludesMhsStrMatcher = DescriptionMatcher<IncludesTextCheck>;
using IncludesMhsMatcher = DescriptionMatcher<IncludesDescriptionCheck>;
using EqualsMhsStrMatcher = DescriptionMatcher<EqualsTextCheck>;
using EqualsMhsMatcher = DescriptionMatcher<EqualsDescriptionCheck>;
using ExcludesMhsStrMatcher = DescriptionMatcher<ExcludesTextCheck>;
using ExcludesMhsMatcher = DescriptionMatcher<ExcludesDescriptionCheck>;

// A copy of `mhs` that the matcher owns, so that a temporary will do.
inline std::shared_ptr<const Mhs> OwnCopy(const Mhs& mhs)
{
    std::shared_ptr<Mhs> copy = std::make_shared<Mhs>();
    MhsInclusion::CopyMhs(&mhs, copy.get());
    return copy;
}

} // namespace mhs_gtest_detail

// Predicate-formatter: EXPECT_PRED_FORMAT2(MhsIncludesStr, container, text).
// The container is a `const Mhs&` or a `const Mhs*`, the text a C string, a
// std::string or a StringBase, read in the Lines form. The text is populated
// afresh and must populate without errors of its own.
inline ::testing::AssertionResult MhsIncludesStr(const char* container_expr, const char* text_expr,
                                                 const Mhs& container, const mhs_gtest_detail::MhsText& text)
{
    return mhs_gtest_detail::IncludesStr(container_expr, text_expr, &container, text.Get(),
                                         MhsTextCheckOptions());
}

inline ::testing::AssertionResult MhsIncludesStr(const char* container_expr, const char* text_expr,
                                                 const Mhs* container, const mhs_gtest_detail::MhsText& text)
{
    return mhs_gtest_detail::IncludesStr(container_expr, text_expr, container, text.Get(),
                                         MhsTextCheckOptions());
}

// With options: EXPECT_PRED_FORMAT2(MhsIncludesStr(options), container, text).
inline mhs_gtest_detail::StrFormatter MhsIncludesStr(const MhsCheckOptions& options)
{
    return mhs_gtest_detail::StrFormatter(options);
}

// Predicate-formatter for two descriptions: EXPECT_PRED_FORMAT2(MhsIncludesMhs,
// container, contained), each a `const Mhs&` or a `const Mhs*`.
template <class Container, class Contained>
::testing::AssertionResult MhsIncludesMhs(const char* container_expr, const char* contained_expr,
                                          const Container& container, const Contained& contained)
{
    return mhs_gtest_detail::MhsFormatter(MhsCheckOptions())(container_expr, contained_expr, container,
                                                             contained);
}

// With options: EXPECT_PRED_FORMAT2(MhsIncludesMhs(options), container, contained).
inline mhs_gtest_detail::MhsFormatter MhsIncludesMhs(const MhsCheckOptions& options)
{
    return mhs_gtest_detail::MhsFormatter(options);
}

// Matcher: EXPECT_THAT(container, IncludesMhsStr("BEGIN cpu; ...")), for a
// `const Mhs&` or a `const Mhs*`; a mismatch is explained. A text that
// cannot be checked (an error, a warning unless accepted, nothing described)
// fails, negated or not, at the line of this call. `at` is the caller's
// line: leave it out.
inline ::testing::PolymorphicMatcher<mhs_gtest_detail::IncludesMhsStrMatcher>
IncludesMhsStr(const mhs_gtest_detail::MhsText& text, const MhsCheckOptions& options = MhsTextCheckOptions(),
               mhs_gtest_detail::CallSite at = mhs_gtest_detail::CallSite::Here())
{
    return ::testing::MakePolymorphicMatcher(mhs_gtest_detail::IncludesMhsStrMatcher(
        mhs_gtest_detail::IncludesTextCheck{text.Get(), options}, at));
}

// Matcher: EXPECT_THAT(container, IncludesMhs(expected)). The matcher holds a
// copy of `contained`, so a temporary will do. An empty `contained` fails,
// negated or not.
inline ::testing::PolymorphicMatcher<mhs_gtest_detail::IncludesMhsMatcher>
IncludesMhs(const Mhs& contained, const MhsCheckOptions& options = MhsCheckOptions(),
            mhs_gtest_detail::CallSite at = mhs_gtest_detail::CallSite::Here())
{
    return ::testing::MakePolymorphicMatcher(mhs_gtest_detail::IncludesMhsMatcher(
        mhs_gtest_detail::IncludesDescriptionCheck{mhs_gtest_detail::OwnCopy(contained), options}, at));
}

// Matcher on a description whose ownership the matcher shares; a null one
// fails, negated or not.
inline ::testing::PolymorphicMatcher<mhs_gtest_detail::IncludesMhsMatcher>
IncludesMhs(std::shared_ptr<const Mhs> contained, const MhsCheckOptions& options = MhsCheckOptions(),
            mhs_gtest_detail::CallSite at = mhs_gtest_detail::CallSite::Here())
{
    return ::testing::MakePolymorphicMatcher(mhs_gtest_detail::IncludesMhsMatcher(
        mhs_gtest_detail::IncludesDescriptionCheck{std::move(contained), options}, at));
}

// Predicate-formatter of absence: EXPECT_PRED_FORMAT2(MhsExcludesStr,
// container, text), the container and the text as for MhsIncludesStr. It
// holds when nothing of the text is present in the container (see
// MhsInclusion::Excludes); a text that cannot be checked fails.
inline ::testing::AssertionResult MhsExcludesStr(const char* container_expr, const char* text_expr,
                                                 const Mhs& container, const mhs_gtest_detail::MhsText& text)
{
    return mhs_gtest_detail::ExcludesFormatter(MhsCheckOptions())(container_expr, text_expr, container, text);
}

inline ::testing::AssertionResult MhsExcludesStr(const char* container_expr, const char* text_expr,
                                                 const Mhs* container, const mhs_gtest_detail::MhsText& text)
{
    return mhs_gtest_detail::ExcludesFormatter(MhsCheckOptions())(container_expr, text_expr, container, text);
}

// With options: EXPECT_PRED_FORMAT2(MhsExcludesStr(options), container, text).
inline mhs_gtest_detail::ExcludesFormatter MhsExcludesStr(const MhsCheckOptions& options)
{
    return mhs_gtest_detail::ExcludesFormatter(options);
}

// Predicate-formatter of absence for two descriptions:
// EXPECT_PRED_FORMAT2(MhsExcludesMhs, container, absent), each a `const
// Mhs&` or a `const Mhs*`.
template <class Container, class Absent>
::testing::AssertionResult MhsExcludesMhs(const char* container_expr, const char* absent_expr,
                                          const Container& container, const Absent& absent)
{
    return mhs_gtest_detail::ExcludesMhsFormatter(MhsCheckOptions())(container_expr, absent_expr, container,
                                                                     absent);
}

// With options: EXPECT_PRED_FORMAT2(MhsExcludesMhs(options), container, absent).
inline mhs_gtest_detail::ExcludesMhsFormatter MhsExcludesMhs(const MhsCheckOptions& options)
{
    return mhs_gtest_detail::ExcludesMhsFormatter(options);
}

// Matcher of absence: EXPECT_THAT(container, ExcludesMhsStr("BEGIN kest_uart;
// PARAMETER INSTANCE = uart_1; END")) holds when the container has no
// instance uart_1 and, of each other entry of the text, no entry that it
// matches; a failure names what is present. A text that cannot be checked
// (an error, a warning unless accepted, nothing described) fails, negated
// or not, at the line of this call.
inline ::testing::PolymorphicMatcher<mhs_gtest_detail::ExcludesMhsStrMatcher>
ExcludesMhsStr(const mhs_gtest_detail::MhsText& text, const MhsCheckOptions& options = MhsTextCheckOptions(),
               mhs_gtest_detail::CallSite at = mhs_gtest_detail::CallSite::Here())
{
    return ::testing::MakePolymorphicMatcher(mhs_gtest_detail::ExcludesMhsStrMatcher(
        mhs_gtest_detail::ExcludesTextCheck{text.Get(), options}, at));
}

// Matcher of absence for a description, of which the matcher holds a copy.
inline ::testing::PolymorphicMatcher<mhs_gtest_detail::ExcludesMhsMatcher>
ExcludesMhs(const Mhs& absent, const MhsCheckOptions& options = MhsCheckOptions(),
            mhs_gtest_detail::CallSite at = mhs_gtest_detail::CallSite::Here())
{
    return ::testing::MakePolymorphicMatcher(mhs_gtest_detail::ExcludesMhsMatcher(
        mhs_gtest_detail::ExcludesDescriptionCheck{mhs_gtest_detail::OwnCopy(absent), options}, at));
}

// Matcher of absence on a description whose ownership the matcher shares.
inline ::testing::PolymorphicMatcher<mhs_gtest_detail::ExcludesMhsMatcher>
ExcludesMhs(std::shared_ptr<const Mhs> absent, const MhsCheckOptions& options = MhsCheckOptions(),
            mhs_gtest_detail::CallSite at = mhs_gtest_detail::CallSite::Here())
{
    return ::testing::MakePolymorphicMatcher(mhs_gtest_detail::ExcludesMhsMatcher(
        mhs_gtest_detail::ExcludesDescriptionCheck{std::move(absent), options}, at));
}

// Predicate-formatter: EXPECT_PRED_FORMAT2(MhsEqualsStr, actual, text), the
// description a `const Mhs&` or a `const Mhs*`, the text as for
// MhsIncludesStr, read in the Lines form and populated afresh; it must
// populate without errors of its own.
inline ::testing::AssertionResult MhsEqualsStr(const char* actual_expr, const char* text_expr,
                                               const Mhs& actual, const mhs_gtest_detail::MhsText& text)
{
    return mhs_gtest_detail::EqualsStr(actual_expr, text_expr, &actual, text.Get(), MhsTextCheckOptions());
}

inline ::testing::AssertionResult MhsEqualsStr(const char* actual_expr, const char* text_expr,
                                               const Mhs* actual, const mhs_gtest_detail::MhsText& text)
{
    return mhs_gtest_detail::EqualsStr(actual_expr, text_expr, actual, text.Get(), MhsTextCheckOptions());
}

// With options: EXPECT_PRED_FORMAT2(MhsEqualsStr(options), actual, text). Of
// the options, equality reads form, accept_warnings and max_shortfalls (the
// limit on the differences listed), never strict.
inline mhs_gtest_detail::EqualsStrFormatter MhsEqualsStr(const MhsCheckOptions& options)
{
    return mhs_gtest_detail::EqualsStrFormatter(options);
}

// Predicate-formatter for two descriptions: EXPECT_PRED_FORMAT2(MhsEqualsMhs,
// actual, expected), each a `const Mhs&` or a `const Mhs*`.
template <class Actual, class Expected>
::testing::AssertionResult MhsEqualsMhs(const char* actual_expr, const char* expected_expr,
                                        const Actual& actual, const Expected& expected)
{
    return mhs_gtest_detail::EqualsMhs(actual_expr, expected_expr, mhs_gtest_detail::Address(actual),
                                       mhs_gtest_detail::Address(expected), MhsCheckOptions());
}

// With options: EXPECT_PRED_FORMAT2(MhsEqualsMhs(options), actual, expected).
inline mhs_gtest_detail::EqualsMhsFormatter MhsEqualsMhs(const MhsCheckOptions& options)
{
    return mhs_gtest_detail::EqualsMhsFormatter(options);
}

// Matcher: EXPECT_THAT(actual, EqualsMhsStr(text[, options])), the text read
// in options.form (the Lines form by default); a mismatch lists the
// differences, at most options.max_shortfalls of them. A text with an
// error, or a warning unless options.accept_warnings, fails, negated or
// not, at the line of this call; `at` is that line: leave it out.
inline ::testing::PolymorphicMatcher<mhs_gtest_detail::EqualsMhsStrMatcher>
EqualsMhsStr(const mhs_gtest_detail::MhsText& text, const MhsCheckOptions& options = MhsTextCheckOptions(),
             mhs_gtest_detail::CallSite at = mhs_gtest_detail::CallSite::Here())
{
    return ::testing::MakePolymorphicMatcher(
        mhs_gtest_detail::EqualsMhsStrMatcher(mhs_gtest_detail::EqualsTextCheck{text.Get(), options}, at));
}

// Matcher: EXPECT_THAT(actual, EqualsMhs(expected[, options])). The matcher
// holds a copy of `expected`, so a temporary will do.
inline ::testing::PolymorphicMatcher<mhs_gtest_detail::EqualsMhsMatcher>
EqualsMhs(const Mhs& expected, const MhsCheckOptions& options = MhsCheckOptions(),
          mhs_gtest_detail::CallSite at = mhs_gtest_detail::CallSite::Here())
{
    return ::testing::MakePolymorphicMatcher(mhs_gtest_detail::EqualsMhsMatcher(
        mhs_gtest_detail::EqualsDescriptionCheck{mhs_gtest_detail::OwnCopy(expected), options}, at));
}

// Matcher on a description whose ownership the matcher shares; a null one
// fails, negated or not.
inline ::testing::PolymorphicMatcher<mhs_gtest_detail::EqualsMhsMatcher>
EqualsMhs(std::shared_ptr<const Mhs> expected, const MhsCheckOptions& options = MhsCheckOptions(),
          mhs_gtest_detail::CallSite at = mhs_gtest_detail::CallSite::Here())
{
    return ::testing::MakePolymorphicMatcher(mhs_gtest_detail::EqualsMhsMatcher(
        mhs_gtest_detail::EqualsDescriptionCheck{std::move(expected), options}, at));
}

} // namespace KestHardwareTestUtils

namespace KestHardware {

// Found by argument-dependent look-up: a description prints as its
// statements, not as the bytes of the object.
inline void PrintTo(const Mhs& mhs, std::ostream* os)
{
    KestHardwareTestUtils::mhs_gtest_detail::PrintDescription(mhs, os);
}

} // namespace KestHardware

#endif // KESTHARDWARETESTUTILS_MHSGTEST_H
