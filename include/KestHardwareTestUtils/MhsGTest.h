// GoogleTest and GoogleMock helpers for the inclusion checks and for
// equality. Header-only: only a test program that includes this header needs
// GoogleTest.
//
//   EXPECT_PRED_FORMAT2(KestHardwareTestUtils::MhsIncludesStr, dut, "BEGIN cpu; ...; END");
//   EXPECT_PRED_FORMAT2(KestHardwareTestUtils::MhsIncludesMhs, dut, expected);
//   EXPECT_THAT(dut, KestHardwareTestUtils::IncludesMhsStr(R"(
//       BEGIN cpu
//         PARAMETER INSTANCE = cpu_0
//       END)"));
//   EXPECT_THAT(dut, KestHardwareTestUtils::IncludesMhs(expected));
//
// The text helpers read a text in the Lines form: a line break ends a
// statement as ';' does, so an expectation may be written one statement a
// line. Each helper takes MhsCheckOptions as well, for strict checks (a
// default MhsCheckOptions reads the Lines form too). A failure shows the
// explanation of MhsInclusion: every entry that the container lacks and the
// container's candidates for it, each at the line it was written at.
//
// No helper passes without checking: an expectation that describes nothing
// (an empty text, comments only, an empty description) fails, and so does an
// expected text that populates with an error or a warning (unless
// MhsCheckOptions::accept_warnings is set).
//
//   EXPECT_THAT(dut, KestHardwareTestUtils::EqualsMhs(expected));
//   EXPECT_THAT(dut, KestHardwareTestUtils::EqualsMhsStr("BEGIN cpu\nPARAMETER INSTANCE = cpu_0\nEND"));
//   EXPECT_PRED_FORMAT2(KestHardwareTestUtils::MhsEqualsStr, dut, text);
//
// The equality helpers fail with MhsInclusion::ExplainDifferences of the
// description as the first side and the expectation as the second: "-" is
// what only the description holds, "+" what only the expectation holds.
#ifndef KESTHARDWARETESTUTILS_MHSGTEST_H
#define KESTHARDWARETESTUTILS_MHSGTEST_H

#include <KestHardwareTestUtils/MhsGTestStructure.h>
#include <KestHardwareTestUtils/MhsInclusion.h>
#include <KestHardwareTestUtils/MhsPopulation.h>
#include <KestHardwareTestUtils/MhsTestUtil.h>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <memory>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

namespace KestHardwareTestUtils {

// The options the text helpers check with unless given others: the
// defaults, which read the Lines form.
inline MhsCheckOptions MhsTextCheckOptions()
{
    return MhsCheckOptions();
}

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

// Lines joined by "; ", each without blanks around it, empty ones left out.
inline std::string JoinLines(const std::string& text)
{
    std::string out;
    std::size_t start = 0;
    while (start <= text.size()) {
        std::size_t stop = text.find_first_of("\r\n", start);
        if (stop == std::string::npos) stop = text.size();
        const std::size_t first = text.find_first_not_of(" \t", start);
        if (first != std::string::npos && first < stop) {
            const std::size_t last = text.find_last_not_of(" \t", stop - 1);
            if (!out.empty()) out += "; ";
            out.append(text, first, last - first + 1);
        }
        start = stop + 1;
    }
    return out;
}

// The statements of a description on one line, separated by "; ": a text
// that PopulateMhsFromString reads back.
inline std::string OneLine(const Mhs* mhs)
{
    return JoinLines(ToStd(MhsInclusion::PrintMhs(mhs)));
}

// The lines of a text without the blanks and tabs that all of them begin
// with, and without empty lines at either end, each after a line break and
// `indent`.
inline std::string Unindented(const std::string& text, const char* indent)
{
    std::vector<std::string> lines;
    for (std::size_t start = 0; start <= text.size();) {
        std::size_t stop = text.find_first_of("\r\n", start);
        if (stop == std::string::npos) stop = text.size();
        lines.push_back(text.substr(start, stop - start));
        start = stop + (text.compare(stop, 2, "\r\n") == 0 ? 2 : 1);
    }
    const auto blank = [](const std::string& line) {
        return line.find_first_not_of(" \t") == std::string::npos;
    };
    while (!lines.empty() && blank(lines.back())) lines.pop_back();
    std::size_t first = 0;
    while (first < lines.size() && blank(lines[first])) ++first;
    std::size_t shared = std::string::npos;
    for (std::size_t i = first; i < lines.size(); ++i)
        if (!blank(lines[i])) shared = std::min(shared, lines[i].find_first_not_of(" \t"));
    std::string out;
    for (std::size_t i = first; i < lines.size(); ++i)
        out += "\n" + std::string(indent) + (blank(lines[i]) ? std::string() : lines[i].substr(shared));
    return out;
}

// An expected text as a failure shows it: quoted when it is written on one
// line; else the lines it was written in, each on a line of its own.
inline std::string Quoted(const StringBase& text, const MhsCheckOptions&)
{
    const std::string plain = ToStd(text);
    if (plain.find_first_of("\r\n") == std::string::npos) return "\"" + plain + "\"";
    return "these lines:" + Unindented(plain, "            ");
}

// An expected description as a failure shows it: its statements on one line.
inline std::string Quoted(const Mhs* mhs)
{
    return "\"" + OneLine(mhs) + "\"";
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

// The "Which is:" of a predicate-formatter's failure. A literal on one
// line, or a raw literal of several, already shows the text as written; a
// variable's name, or a literal of escapes, does not.
inline std::string WhichIs(const std::string& quoted, const char* text_expr)
{
    const bool shown = quoted == text_expr || std::string(text_expr).compare(0, 2, "R\"") == 0;
    return shown ? std::string() : quoted;
}

// What a check states, and its negation: "includes ", "does not include ";
// a lax check says so.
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

// What the matchers share. Each matcher is a class of its own, named after
// its factory; these are the parts they have in common.

// A matcher's answer from an explanation that is empty exactly when its
// check holds; `holds` is what a negated matcher shows when it fails.
inline bool AnswerFrom(const std::string& why, const char* holds, ::testing::MatchResultListener* listener)
{
    if (why.empty()) {
        *listener << holds;
        return true;
    }
    *listener << Indented(why, "          ");
    return false;
}

// A side that is null matches nothing, and says which side it is.
inline bool NullSide(const char* which, ::testing::MatchResultListener* listener)
{
    *listener << which;
    return false;
}

// What a negated inclusion matcher shows when it fails: the check held.
const char* const kIncludesAll = "which includes every instance and entry of it";

// Why a lax rule let one expected instance or entry pass.
inline std::string LaxReason(const MhsShortfall& s)
{
    const std::string holder =
        s.system_level ? std::string("the container has ") : "the container's " + ToStd(s.instance) + " has ";
    switch (s.what) {
    case MhsShortfall::MISSING_KIND: return holder + "no " + ToStd(s.keyword) + " at all";
    case MhsShortfall::UNNAMED_INSTANCE: return ToStd(s.expected) + " has no PARAMETER INSTANCE";
    case MhsShortfall::DIFFERENT_IP:
        return "the container's " + ToStd(s.instance) + " is a " + ToStd(s.found);
    default: return holder + ToStd(s.keyword) + " " + ToStd(s.name) + " without sub-properties";
    }
}

// The check held, and how much of it only by a lax rule: "which includes
// every instance and entry of it, 1 of them only because the container's
// ram_0 has no PORT at all (a strict check would fail)".
inline std::string IncludesAll(const MhsShortfallList& lax)
{
    std::string out = kIncludesAll;
    if (lax.total == 0) return out;
    std::vector<std::string> reasons;
    for (const MhsShortfall& s : lax.shortfalls) {
        const std::string reason = LaxReason(s);
        if (std::find(reasons.begin(), reasons.end(), reason) == reasons.end()) reasons.push_back(reason);
    }
    out += ", " + std::to_string(lax.total) + " of them only because ";
    for (std::size_t i = 0; i < reasons.size(); ++i) out += (i == 0 ? "" : ", ") + reasons[i];
    if (lax.total > lax.shortfalls.size()) out += " and more";
    return out + " (a strict check would fail)";
}

// What the equality helpers' differences open with, after their first line.
const char* const kEqualitySides = "- only in the description, + only in the expectation";
// What a negated equality matcher shows when it fails: the two are equal.
const char* const kEqualsAll = "which holds the same instances and entries";

// The explanation of the differences of `actual` from `expected`, its first
// line saying which side each sign stands for; empty when they are equal.
inline std::string Differences(const Mhs* actual, const Mhs* expected, const char* sides)
{
    const std::string why = ToStd(MhsInclusion::ExplainDifferences(actual, expected));
    if (why.empty()) return why;
    const std::size_t end = why.find('\n');
    const std::string first_line = why.substr(0, end);
    return first_line + " (" + sides + ")" + (end == std::string::npos ? std::string() : why.substr(end));
}

// A population's own reports, each at its statement, or at its line in a
// text of several lines, after `opening` ("does not equal the text").
inline std::string Reports(const MhsPopulation& record, bool by_line, const char* opening)
{
    const std::size_t count = record.Reports().size();
    std::string out = std::string(opening) + ": it populates with " + std::to_string(count) +
                      (count == 1 ? " error" : " errors");
    for (const MhsParseReport& r : record.Reports()) {
        out +=
            by_line ? "\n  line " + std::to_string(r.line) : "\n  statement " + std::to_string(r.statement);
        std::string statement;
        for (char c : ToStd(r.statement_text))
            statement += c == '\0' ? std::string("\\0") : std::string(1, c);
        if (!statement.empty()) out += " (" + statement + ")";
        out += ": " + ToStd(r.message);
    }
    return out;
}

// Empty exactly when `actual` equals the description that `text` populates
// in the Lines form without errors of its own.
inline std::string DifferencesFromText(const Mhs* actual, const StringBase& text)
{
    Mhs expected;
    const MhsPopulation record = MhsPopulation::Populate(text, &expected, MhsTextForm::Lines);
    if (record.ErrorCount() == 0) return Differences(actual, &expected, kEqualitySides);
    const std::string plain = ToStd(text);
    return Reports(record, plain.find_first_of("\r\n") != std::string::npos, "does not equal the text");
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
                                            const StringBase& text)
{
    const std::string quoted = Quoted(text, MhsTextCheckOptions());
    const std::string which_is = WhichIs(quoted, text_expr);
    if (actual == nullptr)
        return EqualityFailure(actual_expr, text_expr, which_is, "the description is null");
    const std::string why = DifferencesFromText(actual, text);
    if (why.empty()) return ::testing::AssertionSuccess();
    return EqualityFailure(actual_expr, text_expr, which_is, why);
}

inline ::testing::AssertionResult EqualsMhs(const char* actual_expr, const char* expected_expr,
                                            const Mhs* actual, const Mhs* expected)
{
    if (actual == nullptr || expected == nullptr)
        return EqualityFailure(actual_expr, expected_expr, std::string(),
                               actual == nullptr ? "the description is null"
                                                 : "the expected description is null");
    const std::string why = Differences(actual, expected, kEqualitySides);
    if (why.empty()) return ::testing::AssertionSuccess();
    return EqualityFailure(actual_expr, expected_expr, Quoted(expected), why);
}

// The matcher of EqualsMhsStr: the expectation is a text, populated afresh
// at each match.
class EqualsMhsStrMatcher {
public:
    explicit EqualsMhsStrMatcher(const StringBase& text) : m_text(text) {}

    bool MatchAndExplain(const Mhs& actual, ::testing::MatchResultListener* listener) const
    {
        return MatchAndExplain(&actual, listener);
    }
    bool MatchAndExplain(const Mhs* actual, ::testing::MatchResultListener* listener) const
    {
        if (actual == nullptr) return NullSide("the description is null", listener);
        return AnswerFrom(DifferencesFromText(actual, m_text), kEqualsAll, listener);
    }

    void DescribeTo(std::ostream* os) const { *os << "equals " << Quoted(m_text, MhsTextCheckOptions()); }
    void DescribeNegationTo(std::ostream* os) const
    {
        *os << "does not equal " << Quoted(m_text, MhsTextCheckOptions());
    }

private:
    StringBase m_text;
};

// The matcher of EqualsMhs: the expectation is a description that the
// matcher shares the ownership of.
class EqualsMhsMatcher {
public:
    explicit EqualsMhsMatcher(std::shared_ptr<const Mhs> expected) : m_expected(std::move(expected)) {}

    bool MatchAndExplain(const Mhs& actual, ::testing::MatchResultListener* listener) const
    {
        return MatchAndExplain(&actual, listener);
    }
    bool MatchAndExplain(const Mhs* actual, ::testing::MatchResultListener* listener) const
    {
        if (actual == nullptr) return NullSide("the description is null", listener);
        if (m_expected == nullptr) return NullSide("the expected description is null", listener);
        return AnswerFrom(Differences(actual, m_expected.get(), kEqualitySides), kEqualsAll, listener);
    }

    void DescribeTo(std::ostream* os) const { *os << "equals " << Expected(); }
    void DescribeNegationTo(std::ostream* os) const { *os << "does not equal " << Expected(); }

private:
    std::string Expected() const
    {
        return m_expected != nullptr ? Quoted(m_expected.get()) : "a null description";
    }

    std::shared_ptr<const Mhs> m_expected;
};

// The matcher of IncludesMhsStr: the contained side is a text, populated
// afresh at each match.
class IncludesMhsStrMatcher {
public:
    IncludesMhsStrMatcher(const StringBase& text, const MhsCheckOptions& options)
        : m_text(text), m_options(options)
    {
    }

    bool MatchAndExplain(const Mhs& container, ::testing::MatchResultListener* listener) const
    {
        return MatchAndExplain(&container, listener);
    }
    bool MatchAndExplain(const Mhs* container, ::testing::MatchResultListener* listener) const
    {
        if (container == nullptr) return NullSide("the container is null", listener);
        const std::string why = ToStd(MhsInclusion::ExplainStr(container, m_text, m_options));
        // Only a failing negation reads what held, and how.
        if (!why.empty() || !listener->IsInterested()) return AnswerFrom(why, kIncludesAll, listener);
        Mhs expected;
        MhsPopulation::Populate(m_text, &expected, m_options.form);
        return AnswerFrom(why, IncludesAll(MhsInclusion::LaxPasses(container, &expected)).c_str(), listener);
    }

    void DescribeTo(std::ostream* os) const
    {
        *os << InclusionPhrase(m_options) << Quoted(m_text, m_options);
    }
    void DescribeNegationTo(std::ostream* os) const
    {
        *os << NegatedInclusionPhrase(m_options) << Quoted(m_text, m_options);
    }

private:
    StringBase m_text;
    MhsCheckOptions m_options;
};

// The matcher of IncludesMhs: the contained side is a description that the
// matcher shares the ownership of, so that it may outlive the caller's.
class IncludesMhsMatcher {
public:
    IncludesMhsMatcher(std::shared_ptr<const Mhs> contained, const MhsCheckOptions& options)
        : m_contained(std::move(contained)), m_options(options)
    {
    }

    bool MatchAndExplain(const Mhs& container, ::testing::MatchResultListener* listener) const
    {
        return MatchAndExplain(&container, listener);
    }
    bool MatchAndExplain(const Mhs* container, ::testing::MatchResultListener* listener) const
    {
        if (container == nullptr) return NullSide("the container is null", listener);
        if (m_contained == nullptr) return NullSide("the contained description is null", listener);
        const std::string why = ExplainMhs(container, m_contained.get(), m_options);
        if (!why.empty() || !listener->IsInterested()) return AnswerFrom(why, kIncludesAll, listener);
        return AnswerFrom(why, IncludesAll(MhsInclusion::LaxPasses(container, m_contained.get())).c_str(),
                          listener);
    }

    void DescribeTo(std::ostream* os) const { *os << InclusionPhrase(m_options) << Expected(); }
    void DescribeNegationTo(std::ostream* os) const
    {
        *os << NegatedInclusionPhrase(m_options) << Expected();
    }

private:
    std::string Expected() const
    {
        return m_contained != nullptr ? Quoted(m_contained.get()) : "a null description";
    }

    std::shared_ptr<const Mhs> m_contained;
    MhsCheckOptions m_options;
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
// `const Mhs&` or a `const Mhs*`; a mismatch is explained.
inline ::testing::PolymorphicMatcher<mhs_gtest_detail::IncludesMhsStrMatcher>
IncludesMhsStr(const mhs_gtest_detail::MhsText& text, const MhsCheckOptions& options = MhsTextCheckOptions())
{
    return ::testing::MakePolymorphicMatcher(mhs_gtest_detail::IncludesMhsStrMatcher(text.Get(), options));
}

// Matcher: EXPECT_THAT(container, IncludesMhs(expected)). The matcher holds a
// copy of `contained`, so a temporary will do.
inline ::testing::PolymorphicMatcher<mhs_gtest_detail::IncludesMhsMatcher>
IncludesMhs(const Mhs& contained, const MhsCheckOptions& options = MhsCheckOptions())
{
    std::shared_ptr<Mhs> copy = std::make_shared<Mhs>();
    MhsInclusion::CopyMhs(&contained, copy.get());
    return ::testing::MakePolymorphicMatcher(mhs_gtest_detail::IncludesMhsMatcher(std::move(copy), options));
}

// Matcher on a description whose ownership the matcher shares.
inline ::testing::PolymorphicMatcher<mhs_gtest_detail::IncludesMhsMatcher>
IncludesMhs(std::shared_ptr<const Mhs> contained, const MhsCheckOptions& options = MhsCheckOptions())
{
    return ::testing::MakePolymorphicMatcher(
        mhs_gtest_detail::IncludesMhsMatcher(std::move(contained), options));
}

// Predicate-formatter: EXPECT_PRED_FORMAT2(MhsEqualsStr, actual, text), the
// description a `const Mhs&` or a `const Mhs*`, the text as for
// MhsIncludesStr, read in the Lines form and populated afresh; it must
// populate without errors of its own.
inline ::testing::AssertionResult MhsEqualsStr(const char* actual_expr, const char* text_expr,
                                               const Mhs& actual, const mhs_gtest_detail::MhsText& text)
{
    return mhs_gtest_detail::EqualsStr(actual_expr, text_expr, &actual, text.Get());
}

inline ::testing::AssertionResult MhsEqualsStr(const char* actual_expr, const char* text_expr,
                                               const Mhs* actual, const mhs_gtest_detail::MhsText& text)
{
    return mhs_gtest_detail::EqualsStr(actual_expr, text_expr, actual, text.Get());
}

// Predicate-formatter for two descriptions: EXPECT_PRED_FORMAT2(MhsEqualsMhs,
// actual, expected), each a `const Mhs&` or a `const Mhs*`.
template <class Actual, class Expected>
::testing::AssertionResult MhsEqualsMhs(const char* actual_expr, const char* expected_expr,
                                        const Actual& actual, const Expected& expected)
{
    return mhs_gtest_detail::EqualsMhs(actual_expr, expected_expr, mhs_gtest_detail::Address(actual),
                                       mhs_gtest_detail::Address(expected));
}

// Matcher: EXPECT_THAT(actual, EqualsMhsStr(text)), the text read in the
// Lines form; a mismatch lists the differences.
inline ::testing::PolymorphicMatcher<mhs_gtest_detail::EqualsMhsStrMatcher>
EqualsMhsStr(const mhs_gtest_detail::MhsText& text)
{
    return ::testing::MakePolymorphicMatcher(mhs_gtest_detail::EqualsMhsStrMatcher(text.Get()));
}

// Matcher: EXPECT_THAT(actual, EqualsMhs(expected)). The matcher holds a copy
// of `expected`, so a temporary will do.
inline ::testing::PolymorphicMatcher<mhs_gtest_detail::EqualsMhsMatcher> EqualsMhs(const Mhs& expected)
{
    std::shared_ptr<Mhs> copy = std::make_shared<Mhs>();
    MhsInclusion::CopyMhs(&expected, copy.get());
    return ::testing::MakePolymorphicMatcher(mhs_gtest_detail::EqualsMhsMatcher(std::move(copy)));
}

// Matcher on a description whose ownership the matcher shares.
inline ::testing::PolymorphicMatcher<mhs_gtest_detail::EqualsMhsMatcher>
EqualsMhs(std::shared_ptr<const Mhs> expected)
{
    return ::testing::MakePolymorphicMatcher(mhs_gtest_detail::EqualsMhsMatcher(std::move(expected)));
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
