// The explanations: a check's shortfalls, or a text's reports, in words.
#include "Inclusion.h"

#include "Printer.h"

#include <algorithm>
#include <cstring>
#include <utility>

namespace KestHardwareTestUtils {

using internal::Number;
using internal::ShownShortfalls;

namespace {

void AppendNames(StringBase& out, const MhsShortfall& s)
{
    for (std::size_t i = 0; i < s.names.size(); ++i) {
        if (i != 0) out += ", ";
        out += s.names[i];
    }
    if (s.names_total > s.names.size()) {
        out += " and ";
        out += Number(s.names_total - s.names.size());
        out += " more";
    }
}

void AppendDidYouMean(StringBase& out, const StringBase& nearest)
{
    if (nearest.IsEmpty()) return;
    out += "; did you mean ";
    out += nearest;
    out += '?';
}

void AppendMissingInstance(StringBase& out, const MhsShortfall& s)
{
    out += "instance ";
    out += s.instance;
    if (s.names_total == 0) {
        out += ": the container has no named instance";
        return;
    }
    out += ": the container has no instance of that name, only ";
    AppendNames(out, s);
    AppendDidYouMean(out, s.nearest);
}

void AppendPlace(StringBase& out, const MhsShortfall& s)
{
    if (s.system_level) {
        out += "at system level:";
        return;
    }
    out += "in instance ";
    out += s.instance;
    out += ':';
}

// An entry the container does not match, then a line for each thing the
// container has instead, each opened by `indent` after its line break.
void AppendUnmatched(StringBase& out, const MhsShortfall& s, const char* indent)
{
    out += s.expected;
    if (s.what == MhsShortfall::PRESENT) {
        out += " is present";
        return;
    }
    if (s.what == MhsShortfall::DIFFERENT_IP) {
        out += ": the container's ";
        out += s.instance;
        out += " is a ";
        out += s.found;
        return;
    }
    StringBase holder("\n");
    holder += indent;
    if (s.system_level) {
        holder += "the container has ";
    } else {
        holder += "the container's ";
        holder += s.instance;
        holder += " has ";
    }
    if (s.what == MhsShortfall::MISSING_KIND) {
        out += holder;
        out += "no ";
        out += s.keyword;
        out += " at all";
        return;
    }
    for (const MhsCandidate& candidate : s.candidates) {
        out += holder;
        out += candidate.entry;
        if (candidate.lacks.IsEmpty()) {
            out += candidate.differs.IsEmpty() ? StringBase("  (value differs)") : candidate.differs;
            continue;
        }
        out += "  (lacks ";
        out += candidate.lacks;
        AppendDidYouMean(out, candidate.nearest);
        out += ')';
        out += candidate.differs;
    }
    if (!s.candidates.empty()) return;
    out += holder;
    out += "no ";
    out += s.keyword;
    out += " named ";
    out += s.name;
    if (s.names_total != 0) {
        out += ", only ";
        AppendNames(out, s);
    }
    AppendDidYouMean(out, s.nearest);
}

const char kEmptyExpectation[] = "the expected description is empty: it checks nothing";
const char kEmptyContainer[] = "the container describes nothing: no instance and no entry";

void AppendIgnoredInstance(StringBase& out, const MhsShortfall& s)
{
    out += "instance ";
    out += s.instance;
    out += ": the container's ";
    out += s.instance;
    out += " is ignored (";
    out += s.found;
    out += ')';
}

void AppendUnnamedInstance(StringBase& out, const MhsShortfall& s)
{
    out += s.expected;
    out += ": takes no part in the check: it has no PARAMETER INSTANCE";
}

bool IsWholePresence(const MhsShortfall& s)
{
    return s.what == MhsShortfall::PRESENT && s.keyword == StringBase("BEGIN");
}

void AppendWholePresence(StringBase& out, const MhsShortfall& s)
{
    out += "instance ";
    out += s.instance;
    out += " is present (";
    out += s.found;
    out += ')';
}

// A shortfall that is a place of its own, on one line: true when `s` is one.
bool AppendWholeInstance(StringBase& out, const MhsShortfall& s)
{
    switch (s.what) {
    case MhsShortfall::MISSING_INSTANCE: AppendMissingInstance(out, s); return true;
    case MhsShortfall::UNNAMED_INSTANCE: AppendUnnamedInstance(out, s); return true;
    case MhsShortfall::EMPTY_EXPECTATION: out += kEmptyExpectation; return true;
    case MhsShortfall::EMPTY_CONTAINER: out += kEmptyContainer; return true;
    case MhsShortfall::IGNORED_INSTANCE: AppendIgnoredInstance(out, s); return true;
    case MhsShortfall::BROKEN_EXPECTATION: out += s.expected; return true;
    default: break;
    }
    if (!IsWholePresence(s)) return false;
    AppendWholePresence(out, s);
    return true;
}

// One shortfall on its own: where, what, and what the container has.
void AppendShortfall(StringBase& out, const MhsShortfall& s)
{
    if (AppendWholeInstance(out, s)) return;
    AppendPlace(out, s);
    out += ' ';
    AppendUnmatched(out, s, "  ");
}

bool IsEntry(const MhsShortfall& s)
{
    switch (s.what) {
    case MhsShortfall::UNMATCHED_ENTRY:
    case MhsShortfall::MISSING_KIND:
    case MhsShortfall::DIFFERENT_IP: return true;
    case MhsShortfall::PRESENT: return !IsWholePresence(s);
    default: return false;
    }
}

// How an explanation opens: what does not hold, what follows it when one
// shortfall is a place of its own, or when several are counted.
struct Opening {
    const char* expected_side; // as the count of what the ignore rules left out names it
    const char* words;
    const char* before_whole;
    const char* before_count;
    const char* one;
    const char* many;
};

const Opening kNotIncluded = {"the contained description", "does not include",   " ", " ",
                              " expected entry: ",         " expected entries: "};
const Opening kNotIncludedByLaxRules = {
    "the contained description", "does not include, by the lax rules", ", ", ", ", " expected entry: ",
    " expected entries: "};
const Opening kNotExcluded = {"the absent description", "does not exclude", ", ", " ",
                              " absent entry: ",        " absent entries: "};

const Opening& InclusionOpening(const MhsCheckOptions& options)
{
    return options.strict ? kNotIncluded : kNotIncludedByLaxRules;
}

// One shortfall reads as one sentence; several are counted by place on the
// first line, then listed under their places. `prefixes`, when given, says
// where each described shortfall was written ("line 4: ").
StringBase DescribeLog(const ShownShortfalls& log, const std::vector<StringBase>& prefixes,
                       const Opening& opening)
{
    const auto prefix = [&](std::size_t i) { return i < prefixes.size() ? prefixes[i] : StringBase(); };
    if (log.total == 1 && log.findings.size() == 1) {
        const MhsShortfall& only = log.findings.front();
        if (only.what == MhsShortfall::EMPTY_EXPECTATION) return kEmptyExpectation;
        if (only.what == MhsShortfall::EMPTY_CONTAINER) return kEmptyContainer;
        StringBase out(opening.words);
        out += IsEntry(only) || !prefixes.empty() ? ", " : opening.before_whole;
        out += prefix(0);
        AppendShortfall(out, only);
        return out;
    }
    StringBase out(opening.words);
    out += opening.before_count;
    out += Number(log.total);
    out += log.total == 1 ? opening.one : opening.many;
    internal::AppendPlaceSummary(out, log.groups);
    for (std::size_t i = 0; i < log.findings.size(); ++i) {
        const MhsShortfall& s = log.findings[i];
        out += "\n  ";
        if (!IsEntry(s)) {
            out += prefix(i);
            AppendWholeInstance(out, s);
            continue;
        }
        if (i == 0 || log.group_of[i] != log.group_of[i - 1]) {
            internal::AppendPlaceHeading(out, log.groups[log.group_of[i]].place);
            out += "\n  ";
        }
        out += "  ";
        out += prefix(i);
        AppendUnmatched(out, s, "      ");
    }
    if (log.total > log.findings.size()) {
        out += "\n  and ";
        out += Number(log.total - log.findings.size());
        out += " more";
    }
    return out;
}

// A statement as a report names it: NUL bytes, which would end the text
// for every reader of C strings, written as \0.
void AppendStatementText(StringBase& out, const StringBase& text)
{
    const char* p = text.GetString();
    const char* const end = p + text.GetLength();
    while (p != end) {
        const void* nul = std::memchr(p, '\0', static_cast<std::size_t>(end - p));
        const char* stop = nul != nullptr ? static_cast<const char*>(nul) : end;
        out += StringBase(p, static_cast<std::size_t>(stop - p));
        if (stop == end) break;
        out += "\\0";
        p = stop + 1;
    }
}

// "statement 3: " in a text on one line, "line 3: " in one of several.
StringBase WhereWritten(int statement, int line, bool by_line)
{
    StringBase out(by_line ? "line " : "statement ");
    out += Number(static_cast<std::size_t>(by_line ? line : statement));
    return out;
}

void AppendReports(StringBase& out, const std::vector<MhsParseReport>& reports, bool by_line)
{
    for (const MhsParseReport& r : reports) {
        out += "\n  ";
        out += WhereWritten(r.statement, r.line, by_line);
        if (!r.statement_text.IsEmpty()) {
            out += " (";
            AppendStatementText(out, r.statement_text);
            out += ')';
        }
        out += ": ";
        out += r.message;
        if (r.hint.IsEmpty()) continue;
        out += "\n    note: ";
        out += r.hint;
    }
}

StringBase DescribeReports(const std::vector<MhsParseReport>& reports, bool by_line)
{
    StringBase out("does not include the text: it populates with ");
    out += Number(reports.size());
    out += reports.size() == 1 ? " error" : " errors";
    AppendReports(out, reports, by_line);
    return out;
}

StringBase DescribeWarnings(const std::vector<MhsParseReport>& warnings, bool by_line)
{
    StringBase out("does not include the text: it populates with ");
    out += Number(warnings.size());
    out += warnings.size() == 1 ? " warning" : " warnings";
    AppendReports(out, warnings, by_line);
    out += warnings.size() == 1 ? "\n  to accept it: " : "\n  to accept them: ";
    out += "write the statement so that it no longer warns, or pass MhsCheckOptions::accept_warnings = true";
    return out;
}

bool HoldsLineBreak(const StringBase& text)
{
    return std::memchr(text.GetString(), '\n', text.GetLength()) != nullptr ||
           std::memchr(text.GetString(), '\r', text.GetLength()) != nullptr;
}

// Where each shortfall of `log` was written, before it: "line 4: ".
std::vector<StringBase> WherePrefixes(const ShownShortfalls& log, const MhsPopulation& record)
{
    const bool by_line = HoldsLineBreak(record.Text());
    std::vector<StringBase> prefixes;
    prefixes.reserve(log.findings.size());
    for (const MhsShortfall& s : log.findings) {
        StringBase prefix = WhereWritten(record.StatementOf(s.source), s.line, by_line);
        prefix += ": ";
        prefixes.push_back(prefix);
    }
    return prefixes;
}

const char kContainerSide[] = "the container";

// A check in the walk's order, in words, ending with what the ignore rules
// left out; the rules' complaint when they are broken.
StringBase Explained(internal::Check check, const Mhs* container, const Mhs* other,
                     const MhsCheckOptions& options, const Opening& opening)
{
    const internal::CheckRules rules(options, container, other);
    if (rules.Broken()) return rules.BrokenWhy();
    const ShownShortfalls shown = internal::ShownInWalkOrder(check, container, other, options);
    if (shown.total == 0) return StringBase();
    StringBase out = DescribeLog(shown, std::vector<StringBase>(), opening);
    out += rules.Tally(kContainerSide, opening.expected_side);
    return out;
}

// One walk in the order of the text: the data and the words of what it shows.
MhsCheckReport ReportInTextOrder(internal::Check check, const Mhs* container, const Mhs* other,
                                 const MhsPopulation& record, const MhsCheckOptions& options,
                                 const Opening& opening)
{
    MhsCheckReport report;
    const internal::CheckRules rules(options, container, other);
    if (rules.Broken()) {
        report.shortfalls = internal::BrokenList(rules);
        report.explanation = rules.BrokenWhy();
        return report;
    }
    const ShownShortfalls shown = internal::ShownInTextOrder(check, container, other, record, options);
    if (shown.total != 0) {
        report.explanation = DescribeLog(shown, WherePrefixes(shown, record), opening);
        report.explanation += rules.Tally(kContainerSide, opening.expected_side);
    }
    report.shortfalls = internal::ListOf(shown);
    return report;
}

} // namespace

StringBase MhsInclusion::Explain(const Mhs* container, const Mhs* contained, const MhsCheckOptions& options)
{
    return Explained(internal::Check::INCLUSION, container, contained, options, InclusionOpening(options));
}

StringBase MhsInclusion::Explain(const Mhs* container, const Mhs* contained, const MhsPopulation& record,
                                 const MhsCheckOptions& options)
{
    return IncludesReport(container, contained, record, options).explanation;
}

MhsCheckReport MhsInclusion::IncludesReport(const Mhs* container, const Mhs* contained,
                                            const MhsPopulation& record, const MhsCheckOptions& options)
{
    return ReportInTextOrder(internal::Check::INCLUSION, container, contained, record, options,
                             InclusionOpening(options));
}

StringBase MhsInclusion::ExplainStr(const Mhs* container, StringBase text, const MhsCheckOptions& options)
{
    const bool by_line = HoldsLineBreak(text);
    Mhs local;
    const MhsPopulation record = MhsPopulation::Populate(std::move(text), &local, options.form);
    if (record.ErrorCount() != 0) return DescribeReports(record.Reports(), by_line);
    if (!record.Warnings().empty() && !options.accept_warnings)
        return DescribeWarnings(record.Warnings(), by_line);
    return Explain(container, &local, record, options);
}

StringBase MhsInclusion::DescribeShortfall(const MhsShortfall& shortfall)
{
    StringBase out;
    AppendShortfall(out, shortfall);
    return out;
}

StringBase MhsInclusion::ExplainPresences(const Mhs* container, const Mhs* absent,
                                          const MhsCheckOptions& options)
{
    return Explained(internal::Check::ABSENCE, container, absent, options, kNotExcluded);
}

MhsCheckReport MhsInclusion::ExcludesReport(const Mhs* container, const Mhs* absent,
                                            const MhsPopulation& record, const MhsCheckOptions& options)
{
    return ReportInTextOrder(internal::Check::ABSENCE, container, absent, record, options, kNotExcluded);
}

} // namespace KestHardwareTestUtils
