// The explanations: a check's shortfalls, or a text's reports, in words.
#include "Inclusion.h"

#include "CheckRules.h"
#include "Printer.h"

#include <algorithm>
#include <cstring>
#include <utility>

namespace KestHardwareTestUtils {

using internal::Number;
using internal::ShortfallLog;

namespace {

// Lists the names held in `s.names`, then counts those that `names_total` knows of beyond them:
// two names held out of five read as "a, b and 3 more".
void AppendNames(StringBase& out, const MhsShortfall& s)
{
    for (std::size_t i = 0; i < s.names.size(); ++i) {
        if (i != 0) out += ", ";
        out += s.names[i];
    }
    // The test also guards the unsigned subtraction below, which would wrap if the total were the
    // smaller.
    if (s.names_total > s.names.size()) {
        out += " and ";
        out += Number(s.names_total - s.names.size());
        out += " more";
    }
}

// An empty `nearest` appends nothing, so callers pass it without testing it first.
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
    // With no names to list, "only " would have nothing after it, so this case gets a sentence of
    // its own.
    if (s.names_total == 0) {
        out += ": the container has no named instance";
        return;
    }
    out += ": the container has no instance of that name, only ";
    AppendNames(out, s);
    AppendDidYouMean(out, s.nearest);
}

// Ends at the colon, with no space or line break: AppendShortfall goes on along the same line,
// DescribeLog starts a new one.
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
    // Built once and put before each thing the container has. It opens with the line break, so the
    // text never ends in one and the caller decides what follows.
    StringBase holder("\n");
    holder += indent;
    if (s.system_level) {
        holder += "the container has ";
    } else {
        holder += "the container's ";
        holder += s.instance;
        holder += " has ";
    }
    // Without a single entry of the kind there are neither candidates nor names to compare with,
    // so the text stops here.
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
            // `differs` is appended as it stands, so it has to bring its own leading spaces, as
            // the fallback does.
            out += candidate.differs.IsEmpty() ? StringBase("  (value differs)") : candidate.differs;
            continue;
        }
        out += "  (lacks ";
        out += candidate.lacks;
        AppendDidYouMean(out, candidate.nearest);
        out += ')';
    }
    // Candidates already say what the container has instead. Only without them is the name itself
    // reported as not found, with the names there are and the nearest one.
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

// A whole sentence, which ExplainStr returns as it is and DescribeLog returns without "does not
// include" before it.
const char kEmptyExpectation[] = "the expected description is empty: it checks nothing";

// The two sides of an inclusion, as the count of what was ignored names them.
const char kContainerSide[] = "the container";
const char kContainedSide[] = "the contained description";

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

// Such an instance has no name to print, so the text in `expected` stands for it.
void AppendUnnamedInstance(StringBase& out, const MhsShortfall& s)
{
    out += s.expected;
    out += ": takes no part in the check: it has no PARAMETER INSTANCE";
}

// A shortfall that is a place of its own, on one line: true when `s` is one.
bool AppendWholeInstance(StringBase& out, const MhsShortfall& s)
{
    // On false `out` is unchanged, so the caller can go on to word the shortfall as an entry.
    switch (s.what) {
    case MhsShortfall::MISSING_INSTANCE: AppendMissingInstance(out, s); return true;
    case MhsShortfall::UNNAMED_INSTANCE: AppendUnnamedInstance(out, s); return true;
    case MhsShortfall::EMPTY_EXPECTATION: out += kEmptyExpectation; return true;
    case MhsShortfall::IGNORED_INSTANCE: AppendIgnoredInstance(out, s); return true;
    case MhsShortfall::BROKEN_EXPECTATION: out += s.expected; return true;
    default: return false;
    }
}

// One shortfall on its own: where, what, and what the container has.
void AppendShortfall(StringBase& out, const MhsShortfall& s)
{
    // These shortfalls name their own place, so a heading from AppendPlace must not precede them.
    if (AppendWholeInstance(out, s)) return;
    AppendPlace(out, s);
    out += ' ';
    AppendUnmatched(out, s, "  ");
}

// "instance uart_0, 2 in instance cpu_0, 1 at system level", the first few
// places only.
void AppendPlaces(StringBase& out, const std::vector<ShortfallLog::Group>& groups)
{
    // Ten groups give the first eight and then " and 2 more places"; the rest are counted as
    // places, not as entries.
    const std::size_t kPlaces = 8;
    for (std::size_t i = 0; i < groups.size() && i < kPlaces; ++i) {
        const ShortfallLog::Group& group = groups[i];
        if (i != 0) out += ", ";
        // An instance lacking as a whole is named without a count, since it is one shortfall by
        // itself.
        if (group.where == ShortfallLog::Group::MISSING_INSTANCE) {
            out += "instance ";
            out += group.instance;
            continue;
        }
        if (group.where == ShortfallLog::Group::UNNAMED_INSTANCE) {
            out += "an unnamed instance";
            continue;
        }
        out += Number(group.count);
        if (group.where == ShortfallLog::Group::IN_INSTANCE) {
            out += " in instance ";
            out += group.instance;
        } else {
            out += " at system level";
        }
    }
    if (groups.size() > kPlaces) {
        out += " and ";
        out += Number(groups.size() - kPlaces);
        out += " more places";
    }
}

// The kinds that AppendUnmatched words under a place heading. DescribeLog sends the others to
// AppendWholeInstance, so a new kind has to be handled by one of the two.
bool IsEntry(const MhsShortfall& s)
{
    return s.what == MhsShortfall::UNMATCHED_ENTRY || s.what == MhsShortfall::MISSING_KIND;
}

// Compares places by label, so entries of two instances with one name fall under one heading when
// they are adjacent.
bool SamePlace(const MhsShortfall& a, const MhsShortfall& b)
{
    return IsEntry(a) && IsEntry(b) && a.system_level == b.system_level && a.instance == b.instance;
}

// One shortfall reads as one sentence; several are counted by place on the
// first line, then listed under their places. `prefixes`, when given, says
// where each described shortfall was written ("line 4: ").
StringBase DescribeLog(const ShortfallLog& log, const std::vector<StringBase>& prefixes)
{
    const auto prefix = [&](std::size_t i) { return i < prefixes.size() ? prefixes[i] : StringBase(); };
    // Both tests are needed: with a limit of zero described shortfalls the total can be 1 while
    // the list is empty, and front() would then be undefined. That case takes the counted form
    // below, hence its singular "entry".
    if (log.total == 1 && log.shortfalls.size() == 1) {
        const MhsShortfall& only = log.shortfalls.front();
        if (only.what == MhsShortfall::EMPTY_EXPECTATION) return kEmptyExpectation;
        StringBase out("does not include");
        // The comma sets off a place or a prefix: "does not include, in instance uart_0: ...", but
        // "does not include instance uart_0: ..." for a whole instance without a prefix.
        out += IsEntry(only) || !prefixes.empty() ? ", " : " ";
        out += prefix(0);
        AppendShortfall(out, only);
        return out;
    }
    StringBase out("does not include ");
    out += Number(log.total);
    out += log.total == 1 ? " expected entry: " : " expected entries: ";
    AppendPlaces(out, log.groups);
    for (std::size_t i = 0; i < log.shortfalls.size(); ++i) {
        const MhsShortfall& s = log.shortfalls[i];
        out += "\n  ";
        if (!IsEntry(s)) {
            out += prefix(i);
            AppendWholeInstance(out, s);
            continue;
        }
        // The heading is written again whenever the place differs from that of the shortfall just
        // before, and also after a whole instance, which never counts as the same place.
        // Shortfalls of one place therefore share a heading only if the log holds them side by
        // side.
        if (i == 0 || !SamePlace(log.shortfalls[i - 1], s)) {
            AppendPlace(out, s);
            out += "\n  ";
        }
        out += "  ";
        out += prefix(i);
        // Deeper than the four spaces before the entry itself, so that what the container has
        // reads as belonging to that entry.
        AppendUnmatched(out, s, "      ");
    }
    // `total` counts every shortfall, the list only those described; the difference is what the
    // limit cut off.
    if (log.total > log.shortfalls.size()) {
        out += "\n  and ";
        out += Number(log.total - log.shortfalls.size());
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
        // Appends by length up to the next NUL. A text of a, NUL, b comes out as a\0b in printable
        // characters.
        out += StringBase(p, static_cast<std::size_t>(stop - p));
        // Leaves before the step past `stop`, which would otherwise move `p` beyond the end of the
        // text.
        if (stop == end) break;
        out += "\\0";
        p = stop + 1;
    }
}

// "statement 3: " in a text on one line, "line 3: " in one of several.
StringBase WhereWritten(int statement, int line, bool by_line)
{
    // The colon is left to the callers, because AppendReports may put the statement's text in
    // between.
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
        // Nothing but the note follows in this loop, so a report without a hint is finished here.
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
    // Says what the caller can do, since warnings, unlike errors, can be accepted through the
    // options.
    out += warnings.size() == 1 ? "\n  to accept it: " : "\n  to accept them: ";
    out += "write the statement so that it no longer warns, or pass MhsCheckOptions::accept_warnings = true";
    return out;
}

bool HoldsLineBreak(const StringBase& text)
{
    // Searches the full length, so a NUL within the text does not hide a later line break; a lone
    // '\r' counts too.
    return std::memchr(text.GetString(), '\n', text.GetLength()) != nullptr ||
           std::memchr(text.GetString(), '\r', text.GetLength()) != nullptr;
}

// Where each shortfall of `log` was written, before it: "line 4: ".
std::vector<StringBase> WherePrefixes(const ShortfallLog& log, const MhsPopulation& record)
{
    // Decided once from the whole text, so all prefixes of one explanation count in the same unit.
    const bool by_line = HoldsLineBreak(record.Text());
    std::vector<StringBase> prefixes;
    // One prefix for each shortfall, in the same order: DescribeLog pairs the two lists by index.
    for (const MhsShortfall& s : log.shortfalls) {
        StringBase prefix = WhereWritten(record.StatementOf(s.source), s.line, by_line);
        prefix += ": ";
        prefixes.push_back(prefix);
    }
    return prefixes;
}

} // namespace

StringBase MhsInclusion::Explain(const Mhs* container, const Mhs* contained, const MhsCheckOptions& options)
{
    // Has to stay alive through the walk and the tally: its rules are in force on this thread only
    // while it lives.
    const internal::CheckRules rules(options, container, contained);
    if (rules.Broken()) return rules.BrokenWhy();
    ShortfallLog log(options.max_shortfalls);
    // An empty result is how the caller learns that the container includes everything expected.
    if (internal::WalkInclusion(container, contained, options.strict, &log)) return StringBase();
    StringBase out = DescribeLog(log, std::vector<StringBase>());
    out += rules.Tally(kContainerSide, kContainedSide);
    return out;
}

StringBase MhsInclusion::Explain(const Mhs* container, const Mhs* contained, const MhsPopulation& record,
                                 const MhsCheckOptions& options)
{
    const internal::CheckRules rules(options, container, contained);
    if (rules.Broken()) return rules.BrokenWhy();
    // Keeps every shortfall, whatever the options' limit. The limit is applied only after sorting
    // into text order; cutting during the walk could drop a shortfall that stands early in the
    // text.
    ShortfallLog all(static_cast<std::size_t>(-1));
    if (internal::WalkInclusion(container, contained, options.strict, &all)) return StringBase();
    const ShortfallLog shown = internal::InTextOrder(all, record, options.max_shortfalls);
    StringBase out = DescribeLog(shown, WherePrefixes(shown, record));
    out += rules.Tally(kContainerSide, kContainedSide);
    return out;
}

StringBase MhsInclusion::ExplainStr(const Mhs* container, StringBase text, const MhsCheckOptions& options)
{
    // Must be read before `text` is moved into Populate below.
    const bool by_line = HoldsLineBreak(text);
    Mhs local;
    const MhsPopulation record = MhsPopulation::Populate(std::move(text), &local, options.form);
    // Errors are reported ahead of warnings, and either ends the check before the container is
    // looked at.
    if (record.ErrorCount() != 0) return DescribeReports(record.Reports(), by_line);
    if (!record.Warnings().empty() && !options.accept_warnings)
        return DescribeWarnings(record.Warnings(), by_line);
    // Checked after the reports, so a text that failed to populate is explained by its errors and
    // not called empty.
    if (internal::DescribesNothing(&local)) return kEmptyExpectation;
    return Explain(container, &local, record, options);
}

// Gives the bare wording, without "does not include", a statement or line prefix, or the tally of
// ignored entries.
StringBase MhsInclusion::DescribeShortfall(const MhsShortfall& shortfall)
{
    StringBase out;
    AppendShortfall(out, shortfall);
    return out;
}

} // namespace KestHardwareTestUtils
