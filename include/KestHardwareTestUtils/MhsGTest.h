// GoogleTest and GoogleMock helpers for the inclusion checks. Header-only:
// only a test program that includes this header needs GoogleTest.
//
//   EXPECT_PRED_FORMAT2(KestHardwareTestUtils::MhsIncludesStr, dut, "BEGIN cpu; ...; END");
//   EXPECT_PRED_FORMAT2(KestHardwareTestUtils::MhsIncludesMhs, dut, expected);
//   EXPECT_THAT(dut, KestHardwareTestUtils::IncludesMhsStr("BEGIN cpu; ...; END"));
//   EXPECT_THAT(dut, KestHardwareTestUtils::IncludesMhs(expected));
//
// A failure shows the explanation of MhsInclusion: the first entry that the
// container lacks and the container's candidates for it.
#ifndef KESTHARDWARETESTUTILS_MHSGTEST_H
#define KESTHARDWARETESTUTILS_MHSGTEST_H

#include <KestHardwareTestUtils/MhsInclusion.h>
#include <KestHardwareTestUtils/MhsTestUtil.h>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstddef>
#include <ostream>
#include <string>

namespace KestHardwareTestUtils {
namespace mhs_gtest_detail {

inline std::string ToStd(const StringBase& s)
{
    return std::string(s.GetString(), s.GetLength());
}

// The contained side as a text, whichever string type the test has at hand.
class MhsText {
public:
    MhsText(const char* text) : m_text(text != nullptr ? text : "") {}      // NOLINT: converting on purpose
    MhsText(const std::string& text) : m_text(text.c_str(), text.size()) {} // NOLINT
    MhsText(const StringBase& text) : m_text(text) {}                       // NOLINT

    const StringBase& Get() const { return m_text; }

private:
    StringBase m_text;
};

inline const Mhs* Address(const Mhs& mhs)
{
    return &mhs;
}
inline const Mhs* Address(const Mhs* mhs)
{
    return mhs;
}

// The statements of a description on one line, separated by "; ": a text
// that PopulateMhsFromString reads back.
inline std::string OneLine(const Mhs* mhs)
{
    std::string printed = ToStd(MhsInclusion::PrintMhs(mhs));
    std::string out;
    std::size_t start = 0;
    while (start < printed.size()) {
        std::size_t stop = printed.find('\n', start);
        if (stop == std::string::npos) stop = printed.size();
        if (!out.empty()) out += "; ";
        out.append(printed, start, stop - start);
        start = stop + 1;
    }
    return out;
}

// Continuation lines of a several-line explanation, lined up under its first.
inline std::string Indented(const std::string& text, const char* indent)
{
    std::string out;
    for (char c : text) {
        out += c;
        if (c == '\n') out += indent;
    }
    return out;
}

inline ::testing::AssertionResult Failure(const char* container_expr, const std::string& what,
                                          const std::string& which_is, const std::string& why)
{
    ::testing::AssertionResult result = ::testing::AssertionFailure();
    result << "Expected: " << container_expr << " includes " << what << "\n";
    if (!which_is.empty()) result << "  Which is: " << which_is << "\n";
    result << "  Actual: " << Indented(why, "          ");
    return result;
}

inline ::testing::AssertionResult IncludesStr(const char* container_expr, const char* text_expr,
                                              const Mhs* container, const StringBase& text)
{
    const std::string quoted = "\"" + ToStd(text) + "\"";
    // A literal already shows the text; a variable's name does not.
    const std::string which_is = quoted == text_expr ? std::string() : quoted;
    if (container == nullptr) return Failure(container_expr, text_expr, which_is, "the container is null");
    // Empty exactly when DoesMhsIncludeStr gives 1, from one population.
    const std::string why = ToStd(MhsInclusion::ExplainStr(container, text));
    if (why.empty()) return ::testing::AssertionSuccess();
    return Failure(container_expr, text_expr, which_is, why);
}

inline ::testing::AssertionResult IncludesMhs(const char* container_expr, const char* contained_expr,
                                              const Mhs* container, const Mhs* contained)
{
    if (container == nullptr || contained == nullptr)
        return Failure(container_expr, contained_expr, std::string(),
                       container == nullptr ? "the container is null" : "the contained description is null");
    const std::string why = ToStd(MhsInclusion::Explain(container, contained));
    if (why.empty()) return ::testing::AssertionSuccess();
    return Failure(container_expr, contained_expr, "\"" + OneLine(contained) + "\"", why);
}

// Either matcher: the contained side is a text, populated afresh at each
// match, or a description of the caller's.
class InclusionMatcher {
public:
    explicit InclusionMatcher(const StringBase& text) : m_text(text), m_contained(nullptr) {}
    explicit InclusionMatcher(const Mhs* contained) : m_contained(contained) {}

    bool MatchAndExplain(const Mhs& container, ::testing::MatchResultListener* listener) const
    {
        return MatchAndExplain(&container, listener);
    }

    bool MatchAndExplain(const Mhs* container, ::testing::MatchResultListener* listener) const
    {
        if (container == nullptr) {
            *listener << "the container is null";
            return false;
        }
        // Each explanation is empty exactly when its check gives 1.
        const std::string why = ToStd(m_contained != nullptr ? MhsInclusion::Explain(container, m_contained)
                                                             : MhsInclusion::ExplainStr(container, m_text));
        if (why.empty()) return true;
        *listener << Indented(why, "          ");
        return false;
    }

    void DescribeTo(std::ostream* os) const { *os << "includes " << Expected(); }
    void DescribeNegationTo(std::ostream* os) const { *os << "does not include " << Expected(); }

private:
    std::string Expected() const
    {
        return "\"" + (m_contained != nullptr ? OneLine(m_contained) : ToStd(m_text)) + "\"";
    }

    StringBase m_text;
    const Mhs* m_contained;
};

// What a failed expectation prints for a description: its statements on one
// line when that is short, else how much it holds.
inline void PrintDescription(const Mhs& mhs, std::ostream* os)
{
    const std::size_t kLongest = 160;
    const std::string text = OneLine(&mhs);
    if (text.empty()) {
        *os << "an empty description";
    } else if (text.size() <= kLongest) {
        *os << '"' << text << '"';
    } else {
        std::size_t system_level = 0;
        for (Mhs::NodeType kind : {Mhs::NODE_PARAMETER, Mhs::NODE_IO_INTERFACE, Mhs::NODE_PORT})
            system_level += mhs.GetPsfCompSeqRef(kind).size();
        const std::size_t instances = mhs.GetPsfCompSeqRef(Mhs::NODE_INSTANCE).size();
        *os << "a description of " << instances << (instances == 1 ? " instance and " : " instances and ")
            << system_level << (system_level == 1 ? " system-level entry" : " system-level entries");
    }
}

} // namespace mhs_gtest_detail

// Predicate-formatter: EXPECT_PRED_FORMAT2(MhsIncludesStr, container, text).
// The container is a `const Mhs&` or a `const Mhs*`, the text a C string, a
// std::string or a StringBase. The text is populated afresh, as
// DoesMhsIncludeStr does, and must populate without errors of its own.
inline ::testing::AssertionResult MhsIncludesStr(const char* container_expr, const char* text_expr,
                                                 const Mhs& container, const mhs_gtest_detail::MhsText& text)
{
    return mhs_gtest_detail::IncludesStr(container_expr, text_expr, &container, text.Get());
}

inline ::testing::AssertionResult MhsIncludesStr(const char* container_expr, const char* text_expr,
                                                 const Mhs* container, const mhs_gtest_detail::MhsText& text)
{
    return mhs_gtest_detail::IncludesStr(container_expr, text_expr, container, text.Get());
}

// Predicate-formatter for two descriptions: EXPECT_PRED_FORMAT2(MhsIncludesMhs,
// container, contained), each a `const Mhs&` or a `const Mhs*`.
template <class Container, class Contained>
::testing::AssertionResult MhsIncludesMhs(const char* container_expr, const char* contained_expr,
                                          const Container& container, const Contained& contained)
{
    return mhs_gtest_detail::IncludesMhs(container_expr, contained_expr, mhs_gtest_detail::Address(container),
                                         mhs_gtest_detail::Address(contained));
}

// Matcher: EXPECT_THAT(container, IncludesMhsStr("BEGIN cpu; ...")), for a
// `const Mhs&` or a `const Mhs*`; a mismatch is explained.
inline ::testing::PolymorphicMatcher<mhs_gtest_detail::InclusionMatcher>
IncludesMhsStr(const mhs_gtest_detail::MhsText& text)
{
    return ::testing::MakePolymorphicMatcher(mhs_gtest_detail::InclusionMatcher(text.Get()));
}

// Matcher: EXPECT_THAT(container, IncludesMhs(expected)). The matcher keeps
// the address of `contained`, which must outlive it.
inline ::testing::PolymorphicMatcher<mhs_gtest_detail::InclusionMatcher> IncludesMhs(const Mhs& contained)
{
    return ::testing::MakePolymorphicMatcher(mhs_gtest_detail::InclusionMatcher(&contained));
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
