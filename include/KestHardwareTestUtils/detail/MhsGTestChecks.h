// What each helper of MhsGTest.h checks: the predicate-formatters' bodies
// and the checks that the matcher skeleton runs. Part of MhsGTest.h;
// include that header, not this one.
#ifndef KESTHARDWARETESTUTILS_DETAIL_MHSGTESTCHECKS_H
#define KESTHARDWARETESTUTILS_DETAIL_MHSGTESTCHECKS_H

#include <KestHardwareTestUtils/MhsInclusion.h>
#include <KestHardwareTestUtils/MhsPopulation.h>
#include <KestHardwareTestUtils/detail/MhsGTestMatcher.h>
#include <KestHardwareTestUtils/detail/MhsGTestText.h>

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>

namespace KestHardwareTestUtils {
namespace mhs_gtest_detail {

// A text of several lines: its reports are numbered by line, not by statement.
inline bool ByLine(const StringBase& text)
{
    return ToStd(text).find_first_of("\r\n") != std::string::npos;
}

// An expected description as a description of a matcher shows it.
inline std::string Expected(const std::shared_ptr<const Mhs>& mhs)
{
    return mhs != nullptr ? Quoted(mhs.get()) : "a null description";
}

// A text with an error, or with a warning that the options do not accept:
// an expectation that cannot be checked.
inline bool TextIsBroken(const MhsPopulation& record, const MhsCheckOptions& options)
{
    return record.ErrorCount() != 0 || (!record.Warnings().empty() && !options.accept_warnings);
}

// Why a broken text cannot be checked, in the words of the library's text
// check with `opening` ("does not exclude the text") in place of its own. A
// second population, on this path only; the container is never walked, the
// text's own reports decide.
inline std::string TextReason(const StringBase& text, const MhsCheckOptions& options, const char* opening)
{
    const Mhs unwalked;
    std::string why = ToStd(MhsInclusion::ExplainStr(&unwalked, text, options));
    const std::string own = "does not include the text";
    if (why.compare(0, own.size(), own) == 0) why.replace(0, own.size(), opening);
    return why;
}

// What a check states, and its negation: "includes ", "does not include ".
// The strict check is the default and says no more; a lax one says so.
inline const char* InclusionPhrase(const MhsCheckOptions& options)
{
    return options.strict ? "includes " : "includes, by the lax rules, ";
}
inline const char* NegatedInclusionPhrase(const MhsCheckOptions& options)
{
    return options.strict ? "does not include " : "does not include, by the lax rules, ";
}

inline ::testing::AssertionResult Failure(const char* container_expr, const std::string& what,
                                          const std::string& which_is, const std::string& why,
                                          const MhsCheckOptions& options)
{
    ::testing::AssertionResult result = ::testing::AssertionFailure();
    result << "Expected: " << container_expr << ' ' << InclusionPhrase(options) << what << "\n";
    if (!which_is.empty()) result << "  Which is: " << which_is << "\n";
    result << "  Actual: " << Indented(why, "          ");
    return result;
}

inline ::testing::AssertionResult IncludesStr(const char* container_expr, const char* text_expr,
                                              const Mhs* container, const StringBase& text,
                                              const MhsCheckOptions& options)
{
    const std::string quoted = Quoted(text, options);
    const std::string which_is = WhichIs(quoted, text_expr);
    if (container == nullptr)
        return Failure(container_expr, text_expr, which_is, "the container is null", options);
    // Empty exactly when the check holds, from one population.
    const std::string why = ToStd(MhsInclusion::ExplainStr(container, text, options));
    if (why.empty()) return ::testing::AssertionSuccess();
    return Failure(container_expr, text_expr, which_is, why, options);
}

const char* const kChecksNothing = "the expected description is empty: it checks nothing";

// Explain, with the helpers' own rule for an expectation that checks
// nothing: it would pass every container, so the helpers fail it.
inline std::string ExplainMhs(const Mhs* container, const Mhs* contained, const MhsCheckOptions& options)
{
    if (MhsInclusion::DescribesNothing(contained)) return kChecksNothing;
    return ToStd(MhsInclusion::Explain(container, contained, options));
}

inline ::testing::AssertionResult IncludesMhs(const char* container_expr, const char* contained_expr,
                                              const Mhs* container, const Mhs* contained,
                                              const MhsCheckOptions& options)
{
    if (container == nullptr || contained == nullptr)
        return Failure(container_expr, contained_expr, std::string(),
                       container == nullptr ? "the container is null" : "the contained description is null",
                       options);
    const std::string why = ExplainMhs(container, contained, options);
    if (why.empty()) return ::testing::AssertionSuccess();
    return Failure(container_expr, contained_expr, Quoted(contained), why, options);
}

// The predicate-formatters with options of their own.
class StrFormatter {
public:
    explicit StrFormatter(const MhsCheckOptions& options) : m_options(options) {}

    template <class Container>
    ::testing::AssertionResult operator()(const char* container_expr, const char* text_expr,
                                          const Container& container, const MhsText& text) const
    {
        return IncludesStr(container_expr, text_expr, Address(container), text.Get(), m_options);
    }

private:
    MhsCheckOptions m_options;
};

class MhsFormatter {
public:
    explicit MhsFormatter(const MhsCheckOptions& options) : m_options(options) {}

    template <class Container, class Contained>
    ::testing::AssertionResult operator()(const char* container_expr, const char* contained_expr,
                                          const Container& container, const Contained& contained) const
    {
        return IncludesMhs(container_expr, contained_expr, Address(container), Address(contained), m_options);
    }

private:
    MhsCheckOptions m_options;
};

// Why a text for equality cannot be checked: its errors, or its warnings
// unless accepted; empty when it can be.
inline std::string EqualityTextReason(const MhsPopulation& record, const StringBase& text,
                                      const MhsCheckOptions& options)
{
    if (record.ErrorCount() != 0) return Reports(record, ByLine(text), "does not equal the text");
    if (TextIsBroken(record, options)) return TextReason(text, options, "does not equal the text");
    return std::string();
}

// Empty exactly when `actual` equals the description that `text` populates
// in options.form without errors, and without warnings unless accepted.
inline std::string DifferencesFromText(const Mhs* actual, const StringBase& text,
                                       const MhsCheckOptions& options)
{
    Mhs expected;
    const MhsPopulation record = MhsPopulation::Populate(text, &expected, options.form);
    const std::string broken = EqualityTextReason(record, text, options);
    return broken.empty() ? Differences(actual, &expected, kEqualitySides, options) : broken;
}

inline ::testing::AssertionResult EqualityFailure(const char* actual_expr, const std::string& what,
                                                  const std::string& which_is, const std::string& why)
{
    ::testing::AssertionResult result = ::testing::AssertionFailure();
    result << "Expected: " << actual_expr << " equals " << what << "\n";
    if (!which_is.empty()) result << "  Which is: " << which_is << "\n";
    result << "  Actual: " << Indented(why, "          ");
    return result;
}

inline ::testing::AssertionResult EqualsStr(const char* actual_expr, const char* text_expr, const Mhs* actual,
                                            const StringBase& text, const MhsCheckOptions& options)
{
    const std::string quoted = Quoted(text, options);
    const std::string which_is = WhichIs(quoted, text_expr);
    if (actual == nullptr)
        return EqualityFailure(actual_expr, text_expr, which_is, "the description is null");
    const std::string why = DifferencesFromText(actual, text, options);
    if (why.empty()) return ::testing::AssertionSuccess();
    return EqualityFailure(actual_expr, text_expr, which_is, why);
}

inline ::testing::AssertionResult EqualsMhs(const char* actual_expr, const char* expected_expr,
                                            const Mhs* actual, const Mhs* expected,
                                            const MhsCheckOptions& options)
{
    if (actual == nullptr || expected == nullptr)
        return EqualityFailure(actual_expr, expected_expr, std::string(),
                               actual == nullptr ? "the description is null"
                                                 : "the expected description is null");
    const std::string why = Differences(actual, expected, kEqualitySides, options);
    if (why.empty()) return ::testing::AssertionSuccess();
    return EqualityFailure(actual_expr, expected_expr, Quoted(expected), why);
}

// The predicate-formatters of equality with options of their own.
class EqualsStrFormatter {
public:
    explicit EqualsStrFormatter(const MhsCheckOptions& options) : m_options(options) {}

    template <class Actual>
    ::testing::AssertionResult operator()(const char* actual_expr, const char* text_expr,
                                          const Actual& actual, const MhsText& text) const
    {
        return EqualsStr(actual_expr, text_expr, Address(actual), text.Get(), m_options);
    }

private:
    MhsCheckOptions m_options;
};

class EqualsMhsFormatter {
public:
    explicit EqualsMhsFormatter(const MhsCheckOptions& options) : m_options(options) {}

    template <class Actual, class Expected>
    ::testing::AssertionResult operator()(const char* actual_expr, const char* expected_expr,
                                          const Actual& actual, const Expected& expected) const
    {
        return EqualsMhs(actual_expr, expected_expr, Address(actual), Address(expected), m_options);
    }

private:
    MhsCheckOptions m_options;
};

// The checks of the matchers, one for each factory.

// IncludesMhsStr: the contained side is a text, populated afresh at each
// match.
struct IncludesTextCheck {
    StringBase text;
    MhsCheckOptions options;

    const char* NullActual() const { return "the container is null"; }
    std::string Describe(bool negated) const
    {
        return (negated ? NegatedInclusionPhrase(options) : InclusionPhrase(options)) + Quoted(text, options);
    }
    Outcome Judge(const Mhs* container, bool interested) const
    {
        Mhs expected;
        const MhsPopulation record = MhsPopulation::Populate(text, &expected, options.form);
        Outcome outcome;
        // The library's own words for a text that cannot be checked; a second
        // population, on this path only.
        if (TextIsBroken(record, options) || MhsInclusion::DescribesNothing(&expected)) {
            outcome.broken = ToStd(MhsInclusion::ExplainStr(container, text, options));
            return outcome;
        }
        outcome.why = ToStd(MhsInclusion::Explain(container, &expected, record, options));
        // Only a failing negation reads what held, and how.
        if (outcome.why.empty() && interested)
            outcome.holds = IncludesAll(MhsInclusion::LaxPasses(container, &expected));
        return outcome;
    }
};

// IncludesMhs: the contained side is a description that the matcher shares
// the ownership of, so that it may outlive the caller's.
struct IncludesDescriptionCheck {
    std::shared_ptr<const Mhs> contained;
    MhsCheckOptions options;

    const char* NullActual() const { return "the container is null"; }
    std::string Describe(bool negated) const
    {
        return (negated ? NegatedInclusionPhrase(options) : InclusionPhrase(options)) + Expected(contained);
    }
    Outcome Judge(const Mhs* container, bool interested) const
    {
        Outcome outcome;
        if (contained == nullptr) {
            outcome.broken = "the contained description is null";
        } else if (MhsInclusion::DescribesNothing(contained.get())) {
            outcome.broken = kChecksNothing;
        } else {
            outcome.why = ToStd(MhsInclusion::Explain(container, contained.get(), options));
            if (outcome.why.empty() && interested)
                outcome.holds = IncludesAll(MhsInclusion::LaxPasses(container, contained.get()));
        }
        return outcome;
    }
};

// EqualsMhsStr: the expectation is a text, populated afresh at each match.
struct EqualsTextCheck {
    StringBase text;
    MhsCheckOptions options;

    const char* NullActual() const { return "the description is null"; }
    std::string Describe(bool negated) const
    {
        return (negated ? "does not equal " : "equals ") + Quoted(text, options);
    }
    Outcome Judge(const Mhs* actual, bool) const
    {
        Mhs expected;
        const MhsPopulation record = MhsPopulation::Populate(text, &expected, options.form);
        Outcome outcome;
        outcome.broken = EqualityTextReason(record, text, options);
        if (outcome.broken.empty()) outcome.why = Differences(actual, &expected, kEqualitySides, options);
        outcome.holds = kEqualsAll;
        return outcome;
    }
};

// EqualsMhs: the expectation is a description that the matcher shares the
// ownership of.
struct EqualsDescriptionCheck {
    std::shared_ptr<const Mhs> expected;
    MhsCheckOptions options;

    const char* NullActual() const { return "the description is null"; }
    std::string Describe(bool negated) const
    {
        return (negated ? "does not equal " : "equals ") + Expected(expected);
    }
    Outcome Judge(const Mhs* actual, bool) const
    {
        Outcome outcome;
        if (expected == nullptr)
            outcome.broken = "the expected description is null";
        else
            outcome.why = Differences(actual, expected.get(), kEqualitySides, options);
        outcome.holds = kEqualsAll;
        return outcome;
    }
};

} // namespace mhs_gtest_detail
} // namespace KestHardwareTestUtils

#endif // KESTHARDWARETESTUTILS_DETAIL_MHSGTESTCHECKS_H
