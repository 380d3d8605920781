// Absence in GoogleTest: the checks behind ExcludesMhsStr, ExcludesMhs,
// MhsExcludesStr and MhsExcludesMhs. Part of MhsGTest.h; include that
// header, not this one.
#ifndef KESTHARDWARETESTUTILS_DETAIL_MHSGTESTABSENCE_H
#define KESTHARDWARETESTUTILS_DETAIL_MHSGTESTABSENCE_H

#include <KestHardwareTestUtils/MhsInclusion.h>
#include <KestHardwareTestUtils/MhsPopulation.h>
#include <KestHardwareTestUtils/detail/MhsGTestChecks.h>
#include <KestHardwareTestUtils/detail/MhsGTestMatcher.h>
#include <KestHardwareTestUtils/detail/MhsGTestText.h>

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>

namespace KestHardwareTestUtils {
namespace mhs_gtest_detail {

// What a negated absence matcher shows when it fails: the check held.
const char* const kExcludesAll = "which holds none of it";

// ExcludesMhsStr: the absent side is a text, populated afresh at each match.
struct ExcludesTextCheck {
    StringBase text;
    MhsCheckOptions options;

    const char* NullActual() const { return "the container is null"; }
    std::string Describe(bool negated) const
    {
        return (negated ? "does not exclude " : "excludes ") + Quoted(text, options);
    }
    Outcome Judge(const Mhs* container, bool) const
    {
        Mhs absent;
        const MhsPopulation record = MhsPopulation::Populate(text, &absent, options.form);
        Outcome outcome;
        if (TextIsBroken(record, options))
            outcome.broken = TextReason(text, options, "does not exclude the text");
        else if (MhsInclusion::DescribesNothing(&absent))
            outcome.broken = kChecksNothing;
        else
            outcome.why =
                ToStd(MhsInclusion::ExcludesReport(container, &absent, record, options).explanation);
        outcome.holds = kExcludesAll;
        return outcome;
    }
};

// ExcludesMhs: the absent side is a description that the matcher shares the
// ownership of.
struct ExcludesDescriptionCheck {
    std::shared_ptr<const Mhs> absent;
    MhsCheckOptions options;

    const char* NullActual() const { return "the container is null"; }
    std::string Describe(bool negated) const
    {
        return (negated ? "does not exclude " : "excludes ") + Expected(absent);
    }
    Outcome Judge(const Mhs* container, bool) const
    {
        Outcome outcome;
        if (absent == nullptr)
            outcome.broken = "the absent description is null";
        else if (MhsInclusion::DescribesNothing(absent.get()))
            outcome.broken = kChecksNothing;
        else
            outcome.why = ToStd(MhsInclusion::ExplainPresences(container, absent.get(), options));
        outcome.holds = kExcludesAll;
        return outcome;
    }
};

// A predicate-formatter's answer from a check: "Expected: board excludes
// text", "Which is:" where the expression does not show the expectation,
// then why. A broken expectation fails as any other failure does.
template <class Check>
::testing::AssertionResult FormattedAnswer(const Check& check, const char* actual_expr,
                                           const char* expected_expr, const std::string& which_is,
                                           const Mhs* actual)
{
    std::string why = check.NullActual();
    if (actual != nullptr) {
        const Outcome outcome = check.Judge(actual, false);
        why = !outcome.broken.empty() ? outcome.broken : outcome.why;
        if (why.empty()) return ::testing::AssertionSuccess();
    }
    ::testing::AssertionResult result = ::testing::AssertionFailure();
    result << "Expected: " << actual_expr << " excludes " << expected_expr << "\n";
    if (!which_is.empty()) result << "  Which is: " << which_is << "\n";
    result << "  Actual: " << Indented(why, "          ");
    return result;
}

// The predicate-formatters of absence, with the options they were made with.
class ExcludesFormatter {
public:
    explicit ExcludesFormatter(const MhsCheckOptions& options) : m_options(options) {}

    template <class Container>
    ::testing::AssertionResult operator()(const char* container_expr, const char* text_expr,
                                          const Container& container, const MhsText& text) const
    {
        const std::string which_is = WhichIs(Quoted(text.Get(), m_options), text_expr);
        return FormattedAnswer(ExcludesTextCheck{text.Get(), m_options}, container_expr, text_expr, which_is,
                               Address(container));
    }

private:
    MhsCheckOptions m_options;
};

class ExcludesMhsFormatter {
public:
    explicit ExcludesMhsFormatter(const MhsCheckOptions& options) : m_options(options) {}

    template <class Container, class Absent>
    ::testing::AssertionResult operator()(const char* container_expr, const char* absent_expr,
                                          const Container& container, const Absent& absent) const
    {
        const Mhs* absent_mhs = Address(absent);
        // The formatter runs at once: the caller's description lives as long.
        const std::shared_ptr<const Mhs> shared(absent_mhs, [](const Mhs*) {});
        return FormattedAnswer(ExcludesDescriptionCheck{absent_mhs != nullptr ? shared : nullptr, m_options},
                               container_expr, absent_expr, absent_mhs != nullptr ? Quoted(absent_mhs) : "",
                               Address(container));
    }

private:
    MhsCheckOptions m_options;
};

} // namespace mhs_gtest_detail
} // namespace KestHardwareTestUtils

#endif // KESTHARDWARETESTUTILS_DETAIL_MHSGTESTABSENCE_H
