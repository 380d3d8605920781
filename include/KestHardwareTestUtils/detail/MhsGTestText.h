// The texts that the GoogleTest helpers write: a description or an
// expected text as a failure shows it, an explanation lined up under its
// first line, and a population's own reports. Part of MhsGTest.h; include
// that header, not this one.
#ifndef KESTHARDWARETESTUTILS_DETAIL_MHSGTESTTEXT_H
#define KESTHARDWARETESTUTILS_DETAIL_MHSGTESTTEXT_H

#include <KestHardwareTestUtils/MhsInclusion.h>
#include <KestHardwareTestUtils/MhsPopulation.h>
#include <KestHardwareTestUtils/MhsTestUtil.h>

#include <algorithm>
#include <cstddef>
#include <ostream>
#include <string>
#include <vector>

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

// "   4| ": the number of a line of an expected text as a failure shows it,
// the number that "line 4:" of an explanation or a report names.
inline std::string LineNumber(std::size_t number)
{
    const std::string digits = std::to_string(number);
    return std::string(digits.size() < 4 ? 4 - digits.size() : 0, ' ') + digits + "|";
}

// The lines of a text, each after a line break, `indent` and its number in
// the text, without the blanks and tabs that all of them begin with, and
// without empty lines at either end: the line of a raw literal's R"( is
// left out and its number skipped.
inline std::string NumberedLines(const std::string& text, const char* indent)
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
        out += "\n" + std::string(indent) + LineNumber(i + 1) +
               (blank(lines[i]) ? std::string() : " " + lines[i].substr(shared));
    return out;
}

// An expected text as a failure shows it: quoted when it is written on one
// line; else the lines it was written in, each on a line of its own.
inline std::string Quoted(const StringBase& text, const MhsCheckOptions&)
{
    const std::string plain = ToStd(text);
    if (plain.find_first_of("\r\n") == std::string::npos) return "\"" + plain + "\"";
    return "these lines:" + NumberedLines(plain, "          ");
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
// line, raw or not, already shows the text as written; a variable's name,
// or a literal of escapes, does not, and a text of several lines is shown
// with the numbers of its lines, which its reports and shortfalls name.
inline std::string WhichIs(const std::string& quoted, const char* text_expr)
{
    const std::string expr = text_expr;
    const bool several =
        expr.find_first_of("\r\n") != std::string::npos || quoted.compare(0, 12, "these lines:") == 0;
    const bool shown = quoted == expr || (expr.compare(0, 2, "R\"") == 0 && !several);
    return shown ? std::string() : quoted;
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
// options.max_shortfalls is the limit on the differences listed.
inline std::string Differences(const Mhs* actual, const Mhs* expected, const char* sides,
                               const MhsCheckOptions& options)
{
    const std::string why = ToStd(MhsInclusion::ExplainDifferences(actual, expected, options));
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
} // namespace KestHardwareTestUtils

#endif // KESTHARDWARETESTUTILS_DETAIL_MHSGTESTTEXT_H
