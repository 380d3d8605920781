// Population entry, statement split and the population record; the
// inclusion checks, their explanations and the statement syntax printer they
// are written in.
#include "Parser.h"

#include <KestHardwareTestUtils/MhsInclusion.h>
#include <KestHardwareTestUtils/MhsPopulation.h>
#include <KestHardwareTestUtils/MhsTestUtil.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_set>
#include <utility>

namespace KestHardwareTestUtils {

using KestBase::BaseParser;
using KestBase::NameValue;
using KestBase::PsfComp;
using KestHardware::BusIf;
using KestHardware::HwPort;
using KestHardware::IoIf;
using KestHardware::MhsInstUtil;
using KestHardware::Param;

// ---------------------------------------------------------------------------
// Population

namespace {

bool IsLineBreak(char c)
{
    return c == '\n' || c == '\r';
}

// A report text without the line breaks that some messages end in.
StringBase WithoutTrailingLineBreaks(const char* text)
{
    std::size_t length = std::strlen(text);
    while (length > 0 && IsLineBreak(text[length - 1])) --length;
    return StringBase(text, length);
}

} // namespace

// Records a population while it runs: the span of each statement as the
// driver meets it, and each report as it is made.
class MhsPopulationBuilder {
public:
    typedef MhsPopulation::Span Span;

    class Recorder : public KestBase::ParseErrorListener, public driver::StatementWatcher {
    public:
        explicit Recorder(MhsPopulation& record) : m_record(record) {}

        void Run(const StringBase& text, Mhs* mhs, MhsTextForm form)
        {
            m_record.m_form = form;
            m_record.m_text = text; // shared, not copied: the driver only reads it
            const KestBase::ScopedParseErrorListener listening(this);
            driver::ParseText(text.GetString(), text.GetLength(), form == MhsTextForm::Lines, mhs, this);
        }

        // Under the population lock, which the driver takes.
        void OnStart() override { m_record.m_first_stamp = BaseParser::s_lineno; }

        // Statements come in text order: the line breaks between the last
        // one and this one are counted once.
        void OnStatement(std::size_t start, std::size_t end) override
        {
            const char* const text = m_record.m_text.GetString();
            for (; m_scanned < start; ++m_scanned) {
                const char c = text[m_scanned];
                if (c != '\n' && c != '\r') continue;
                if (c == '\r' && m_scanned + 1 < start && text[m_scanned + 1] == '\n') ++m_scanned;
                ++m_line;
                m_line_start = m_scanned + 1;
            }
            m_record.m_spans.push_back(Span{start, end, m_line_start, m_line});
        }

        void OnParseError(int line, const char* message) override
        {
            const MhsStatementPosition where = m_record.PositionOf(line - m_record.m_first_stamp);
            m_record.m_reports.push_back(MhsParseReport{where.statement, where.line, where.column, where.text,
                                                        WithoutTrailingLineBreaks(message)});
        }

    private:
        MhsPopulation& m_record;
        std::size_t m_scanned = 0;    // characters counted for lines so far
        std::size_t m_line_start = 0; // where the line of m_scanned starts
        int m_line = 1;
    };

    // Counts the errors of a population, for the checks that want no more.
    class Counter : public KestBase::ParseErrorListener {
    public:
        void OnParseError(int, const char*) override { ++errors; }
        int errors = 0;
    };
};

int MhsTestUtil::PopulateMhsFromString(StringBase text, Mhs* mhs)
{
    return driver::ParseText(text.GetString(), text.GetLength(), false, mhs, nullptr);
}

int MhsTestUtil::ParseStringLines(std::vector<StringBase>& statements, Mhs* mhs)
{
    return driver::ParseStatements(statements, mhs);
}

// Every ';' ends one statement, which may be empty; what follows the last
// ';' is one more statement when there is any.
int MhsTestUtil::BreakStringIntoLines(StringBase text, std::vector<StringBase>& statements)
{
    const char* const begin = text.GetString();
    const char* const end = begin + text.GetLength();
    for (const char* p = begin; p != end;) {
        std::size_t width = 0;
        const char* const stop = driver::StatementEnd(p, end, false, width);
        statements.emplace_back(p, static_cast<std::size_t>(stop - p));
        p = stop + width;
    }
    return 0;
}

MhsTestUtil::MhsTestUtil() {}

MhsTestUtil::MhsTestUtil(const MhsTestUtil&) {}

MhsTestUtil::~MhsTestUtil() {}

const MhsTestUtil& MhsTestUtil::operator=(const MhsTestUtil&)
{
    return *this;
}

// ---------------------------------------------------------------------------
// The population record

MhsPopulation::MhsPopulation() : m_form(MhsTextForm::Statements), m_first_stamp(0) {}

MhsPopulation MhsPopulation::Populate(StringBase text, Mhs* mhs, MhsTextForm form)
{
    MhsPopulation record;
    MhsPopulationBuilder::Recorder recorder(record);
    recorder.Run(text, mhs, form);
    return record;
}

int MhsPopulation::ErrorCount() const
{
    return static_cast<int>(m_reports.size());
}

const std::vector<MhsParseReport>& MhsPopulation::Reports() const
{
    return m_reports;
}

MhsTextForm MhsPopulation::Form() const
{
    return m_form;
}

int MhsPopulation::StatementCount() const
{
    return static_cast<int>(m_spans.size());
}

bool MhsPopulation::Locate(int statement, MhsStatementPosition* position) const
{
    if (statement < 1 || statement > StatementCount() || position == nullptr) return false;
    *position = PositionOf(statement);
    return true;
}

int MhsPopulation::StatementOf(const KestBase::PsfComp* comp) const
{
    if (comp == nullptr) return 0;
    const long statement = static_cast<long>(comp->GetLineNo()) - m_first_stamp;
    return statement >= 1 && statement <= StatementCount() ? static_cast<int>(statement) : 0;
}

// The first non-blank character of the statement, and the line it stands
// on: blanks may run over line breaks when ';' alone ends statements. A
// number outside the text (there is none: every report is made at a
// statement) stands at the start of the text.
MhsStatementPosition MhsPopulation::PositionOf(int statement) const
{
    if (statement < 1 || statement > StatementCount())
        return MhsStatementPosition{statement, 1, 1, StringBase()};
    const Span& span = m_spans[static_cast<std::size_t>(statement) - 1];
    const char* const text = m_text.GetString();
    std::size_t first = span.start;
    std::size_t last = span.end;
    std::size_t line_start = span.line_start;
    int line = span.line;
    auto blank = [](char c) { return c == ' ' || c == '\t' || IsLineBreak(c); };
    for (; first < last && blank(text[first]); ++first) {
        if (!IsLineBreak(text[first])) continue;
        if (text[first] == '\r' && first + 1 < last && text[first + 1] == '\n') ++first;
        ++line;
        line_start = first + 1;
    }
    if (first == last) // blanks only: where it starts
        return MhsStatementPosition{statement, span.line, static_cast<int>(span.start - span.line_start) + 1,
                                    StringBase()};
    while (last > first && blank(text[last - 1])) --last;
    return MhsStatementPosition{statement, line, static_cast<int>(first - line_start) + 1,
                                StringBase(text + first, last - first)};
}

// ---------------------------------------------------------------------------
// Inclusion

namespace {

const char* KindKeyword(int kind)
{
    switch (kind) {
    case Mhs::NODE_PARAMETER: return "PARAMETER";
    case Mhs::NODE_PORT: return "PORT";
    case Mhs::NODE_BUS_INTERFACE: return "BUS_INTERFACE";
    case Mhs::NODE_IO_INTERFACE: return "IO_INTERFACE";
    default: return "ENTRY";
    }
}

const MhsInst::NodeType kInstanceKinds[] = {MhsInst::NODE_PARAMETER, MhsInst::NODE_BUS_INTERFACE,
                                            MhsInst::NODE_IO_INTERFACE, MhsInst::NODE_PORT};
const Mhs::NodeType kSystemKinds[] = {Mhs::NODE_PARAMETER, Mhs::NODE_IO_INTERFACE, Mhs::NODE_PORT};

const Property* AsProperty(const Property* p)
{
    return p;
}
const Property* AsProperty(const PsfComp* c)
{
    return static_cast<const Property*>(c);
}

// Where an entry list of the contained side is compared: in an instance
// (with the container's instance that bears its name) or at system level.
struct Place {
    const StringBase* instance;    // null at system level
    const MhsInst* container_inst; // null at system level
    int kind;
};

// The shortfalls of one explanation: every one counted, by place, and the
// first few described in full.
class ShortfallLog {
public:
    explicit ShortfallLog(std::size_t described) : m_described(described) {}

    bool WantsDetail() const { return shortfalls.size() < m_described; }

    // Counts a shortfall at its place; `describe` makes it, when wanted.
    template <class Describe>
    void Note(MhsShortfall::What what, const StringBase* instance, Describe describe)
    {
        ++total;
        const Group::Where where = what == MhsShortfall::MISSING_INSTANCE ? Group::MISSING_INSTANCE
                                   : instance != nullptr                  ? Group::IN_INSTANCE
                                                                          : Group::AT_SYSTEM_LEVEL;
        const bool same_place = !groups.empty() && where != Group::MISSING_INSTANCE &&
                                groups.back().where == where &&
                                (instance == nullptr || groups.back().instance == *instance);
        if (same_place)
            ++groups.back().count;
        else
            groups.push_back(Group{where, instance != nullptr ? *instance : StringBase(), 1});
        if (WantsDetail()) shortfalls.push_back(describe());
    }

    struct Group {
        enum Where { MISSING_INSTANCE, IN_INSTANCE, AT_SYSTEM_LEVEL } where;
        StringBase instance;
        std::size_t count;
    };

    std::size_t total = 0;
    std::vector<Group> groups;
    std::vector<MhsShortfall> shortfalls;

private:
    std::size_t m_described;
};

MhsShortfall DescribeMissingInstance(const StringBase& name, const MhsInst* inst, const Mhs* container);
template <class List>
MhsShortfall DescribeUnmatched(const Property* entry, const List& container, const Place& place);
MhsShortfall DescribeMissingKind(const Property* entry, const Place& place);

// The comparison walk. Without a log it only answers, and stops at the first
// shortfall; with one it goes on and notes every shortfall on the way.
class InclusionWalk {
public:
    InclusionWalk(bool strict, ShortfallLog* log) : m_strict(strict), m_log(log) {}

    // The first sub-property of `contained` that `container` does not match;
    // null when all match, also when the container entry has none.
    static const NameValue* FirstUnmatchedSub(const Property* contained, const Property* container)
    {
        const std::vector<NameValue*>& theirs = container->GetPsfCompSeqRef();
        if (theirs.empty()) return nullptr;
        for (const NameValue* c : contained->GetPsfCompSeqRef()) {
            // The model hands out copies; the contained side's are taken
            // once per sub-property, not once per candidate.
            const StringBase name = c->GetName();
            const StringBase value = c->GetValueStr();
            const auto same = [&](const NameValue* d) {
                return d->GetName() == name && d->GetValueStr() == value;
            };
            if (std::none_of(theirs.begin(), theirs.end(), same)) return c;
        }
        return nullptr;
    }

    // Every contained entry is matched by one of the container's, or the
    // container has none of this kind at all (a pass unless strict).
    template <class List>
    bool EntriesIncluded(const List& contained, const List& container, const Place& place)
    {
        if (container.empty()) {
            if (!m_strict || contained.empty()) return true;
            if (m_log == nullptr) return false;
            for (const auto* item : contained) {
                const Property* p = AsProperty(item);
                m_log->Note(MhsShortfall::MISSING_KIND, place.instance,
                            [&] { return DescribeMissingKind(p, place); });
            }
            return false;
        }
        bool all = true;
        for (const auto* item : contained) {
            const Property* p = AsProperty(item);
            if (Matched(p, container)) continue;
            if (m_log == nullptr) return false;
            all = false;
            m_log->Note(MhsShortfall::UNMATCHED_ENTRY, place.instance,
                        [&] { return DescribeUnmatched(p, container, place); });
        }
        return all;
    }

    bool InstanceKindIncluded(const MhsInst* contained, const MhsInst* container, MhsInst::NodeType kind,
                              const StringBase* name = nullptr)
    {
        return EntriesIncluded(contained->GetPropSeqRef(kind), container->GetPropSeqRef(kind),
                               Place{name, container, kind});
    }

    bool SystemKindIncluded(const Mhs* contained, const Mhs* container, Mhs::NodeType kind)
    {
        return EntriesIncluded(contained->GetPsfCompSeqRef(kind), container->GetPsfCompSeqRef(kind),
                               Place{nullptr, nullptr, kind});
    }

    bool DescriptionIncluded(const Mhs* container, const Mhs* contained)
    {
        // Every named instance is collected before anything is compared.
        const std::vector<PsfComp*>& ours = contained->GetPsfCompSeqRef(Mhs::NODE_INSTANCE);
        std::vector<std::pair<StringBase, const MhsInst*>> named;
        named.reserve(ours.size());
        for (const PsfComp* comp : ours) {
            const MhsInst* inst = static_cast<const MhsInst*>(comp);
            if (const Property* name = inst->GetPropertyByName(MhsInst::NODE_PARAMETER, "INSTANCE"))
                named.emplace_back(name->GetValueStr(), inst);
        }

        bool all = true;
        const std::vector<PsfComp*>& theirs = container->GetPsfCompSeqRef(Mhs::NODE_INSTANCE);
        for (const auto& item : named) {
            const MhsInst* match = MhsInstUtil::GetMhsInstByName(theirs, item.first);
            if (match == nullptr) {
                if (m_log == nullptr) return false;
                all = false;
                m_log->Note(MhsShortfall::MISSING_INSTANCE, &item.first,
                            [&] { return DescribeMissingInstance(item.first, item.second, container); });
                continue;
            }
            for (MhsInst::NodeType kind : kInstanceKinds) {
                if (InstanceKindIncluded(item.second, match, kind, &item.first)) continue;
                if (m_log == nullptr) return false;
                all = false;
            }
        }
        for (Mhs::NodeType kind : kSystemKinds) {
            if (SystemKindIncluded(contained, container, kind)) continue;
            if (m_log == nullptr) return false;
            all = false;
        }
        return all;
    }

private:
    template <class List> static bool Matched(const Property* p, const List& container)
    {
        const StringBase name = p->GetName();
        const StringBase value = p->GetValueStr();
        for (const auto* q_item : container) {
            const Property* q = AsProperty(q_item);
            if (q->GetName() == name && q->GetValueStr() == value && FirstUnmatchedSub(p, q) == nullptr)
                return true;
        }
        return false;
    }

    bool m_strict;
    ShortfallLog* m_log;
};

} // namespace

unsigned char MhsTestUtil::CheckSubProperties(const Property* contained, const Property* container)
{
    return InclusionWalk::FirstUnmatchedSub(contained, container) == nullptr ? 1 : 0;
}

unsigned char MhsTestUtil::CheckGlobalProperties(const Mhs* contained, const Mhs* container,
                                                 Mhs::NodeType kind)
{
    return InclusionWalk(false, nullptr).SystemKindIncluded(contained, container, kind) ? 1 : 0;
}

unsigned char MhsTestUtil::CheckInstanceProperties(const MhsInst* contained, const MhsInst* container,
                                                   MhsInst::NodeType kind)
{
    return InclusionWalk(false, nullptr).InstanceKindIncluded(contained, container, kind) ? 1 : 0;
}

unsigned char MhsTestUtil::DoesMhsIncludeMhs(const Mhs* container, const Mhs* contained)
{
    return MhsInclusion::Includes(container, contained) ? 1 : 0;
}

unsigned char MhsTestUtil::DoesMhsIncludeStr(const Mhs* container, StringBase text)
{
    return MhsInclusion::IncludesStr(container, std::move(text)) ? 1 : 0;
}

bool MhsInclusion::Includes(const Mhs* container, const Mhs* contained, const MhsCheckOptions& options)
{
    return InclusionWalk(options.strict, nullptr).DescriptionIncluded(container, contained);
}

bool MhsInclusion::IncludesStr(const Mhs* container, StringBase text, const MhsCheckOptions& options)
{
    Mhs local;
    MhsPopulationBuilder::Counter counter;
    {
        const KestBase::ScopedParseErrorListener listening(&counter);
        driver::ParseText(text.GetString(), text.GetLength(), options.form == MhsTextForm::Lines, &local,
                          nullptr);
    }
    return counter.errors == 0 && Includes(container, &local, options);
}

// ---------------------------------------------------------------------------
// Names and the nearest of them

namespace {

char Folded(char c)
{
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

// Edits (insertions, deletions, changes and swaps of two neighbours) that
// turn `a` into `b`, letter case ignored when `fold`; above `limit` the
// answer is only known to be above it.
std::size_t EditDistance(std::string_view a, std::string_view b, bool fold, std::size_t limit)
{
    const std::size_t difference = a.size() > b.size() ? a.size() - b.size() : b.size() - a.size();
    if (difference > limit) return limit + 1;
    auto same = [fold](char x, char y) { return fold ? Folded(x) == Folded(y) : x == y; };
    // Three rows of the table: two back, one back, this one.
    std::vector<std::size_t> before(b.size() + 1), previous(b.size() + 1), row(b.size() + 1);
    for (std::size_t j = 0; j <= b.size(); ++j) previous[j] = j;
    for (std::size_t i = 1; i <= a.size(); ++i) {
        row[0] = i;
        std::size_t lowest = row[0];
        for (std::size_t j = 1; j <= b.size(); ++j) {
            const std::size_t change = previous[j - 1] + (same(a[i - 1], b[j - 1]) ? 0 : 1);
            row[j] = std::min({previous[j] + 1, row[j - 1] + 1, change});
            if (i > 1 && j > 1 && same(a[i - 1], b[j - 2]) && same(a[i - 2], b[j - 1]))
                row[j] = std::min(row[j], before[j - 2] + 1);
            lowest = std::min(lowest, row[j]);
        }
        if (lowest > limit) return limit + 1;
        std::swap(before, previous);
        std::swap(previous, row);
    }
    return previous[b.size()];
}

// The names of one kind that a container has, each once, in order; the
// first few are kept for the explanation, and the closest of all of them to
// the name looked for is found on the way.
class NameList {
public:
    static const std::size_t kShown = 8;

    explicit NameList(const StringBase& wanted) : m_wanted(wanted.GetString(), wanted.GetLength()) {}

    // `name` must outlive the list: the names come from descriptions that do.
    void Add(const StringBase& name)
    {
        if (name.IsEmpty()) return;
        const std::string_view view(name.GetString(), name.GetLength());
        if (!m_seen.insert(view).second) return;
        if (m_shown.size() < kShown) m_shown.push_back(name);
        Weigh(name, view);
    }

    void MoveInto(MhsShortfall& shortfall)
    {
        shortfall.names = std::move(m_shown);
        shortfall.names_total = m_seen.size();
        shortfall.nearest = m_nearest;
    }

    StringBase Nearest() const { return m_nearest; }

private:
    // Close is a difference of letter case only, or at most one edit in four
    // characters of the longer name: a near miss, not another name.
    void Weigh(const StringBase& name, std::string_view view)
    {
        const std::size_t limit = std::max(m_wanted.size(), view.size()) / 4;
        const std::size_t folded = EditDistance(m_wanted, view, true, limit);
        if (folded > limit) return;
        const std::size_t exact = EditDistance(m_wanted, view, false, view.size() + m_wanted.size());
        if (!m_nearest.IsEmpty() &&
            (folded > m_best_folded || (folded == m_best_folded && exact >= m_best_exact)))
            return;
        m_nearest = name;
        m_best_folded = folded;
        m_best_exact = exact;
    }

    std::string_view m_wanted;
    std::unordered_set<std::string_view> m_seen;
    std::vector<StringBase> m_shown;
    StringBase m_nearest;
    std::size_t m_best_folded = 0;
    std::size_t m_best_exact = 0;
};

// ---------------------------------------------------------------------------
// Printing

void AppendPair(StringBase& out, const StringBase& name, const StringBase& value)
{
    out += name;
    out += " =";
    if (!value.IsEmpty()) {
        out += ' ';
        out += value;
    }
}

void AppendEntry(StringBase& out, const char* keyword, const Property* entry)
{
    out += keyword;
    out += ' ';
    AppendPair(out, entry->GetName(), entry->GetValueStr());
    for (const NameValue* sub : entry->GetPsfCompSeqRef()) {
        out += ", ";
        AppendPair(out, sub->GetName(), sub->GetValueStr());
    }
}

template <class List> void AppendEntries(StringBase& out, const char* keyword, const List& entries)
{
    for (const auto* item : entries) {
        AppendEntry(out, keyword, AsProperty(item));
        out += '\n';
    }
}

StringBase BeginStatement(const MhsInst* inst)
{
    StringBase out("BEGIN");
    const StringBase ipname = inst->GetValueStr();
    if (!ipname.IsEmpty()) {
        out += ' ';
        out += ipname;
    }
    return out;
}

StringBase Number(std::size_t n)
{
    return StringBase(std::to_string(n).c_str());
}

// ---------------------------------------------------------------------------
// Shortfalls as data

MhsShortfall DescribeMissingInstance(const StringBase& name, const MhsInst* inst, const Mhs* container)
{
    MhsShortfall out;
    out.what = MhsShortfall::MISSING_INSTANCE;
    out.instance = name;
    out.name = name;
    out.keyword = "BEGIN";
    out.expected = BeginStatement(inst);
    out.source = inst;
    // The instance names are copies; they live in the list until it is done.
    const std::vector<PsfComp*>& theirs = container->GetPsfCompSeqRef(Mhs::NODE_INSTANCE);
    std::vector<StringBase> held;
    held.reserve(theirs.size());
    NameList names(name);
    for (const PsfComp* comp : theirs) {
        held.push_back(static_cast<const MhsInst*>(comp)->GetName());
        names.Add(held.back());
    }
    names.MoveInto(out);
    return out;
}

MhsShortfall DescribeEntry(MhsShortfall::What what, const Property* entry, const Place& place)
{
    MhsShortfall out;
    out.what = what;
    out.system_level = place.instance == nullptr;
    if (place.instance != nullptr) out.instance = *place.instance;
    out.name = entry->GetName();
    out.keyword = KindKeyword(place.kind);
    AppendEntry(out.expected, KindKeyword(place.kind), entry);
    out.source = entry;
    return out;
}

MhsShortfall DescribeMissingKind(const Property* entry, const Place& place)
{
    return DescribeEntry(MhsShortfall::MISSING_KIND, entry, place);
}

// A candidate of the right name and value lacks a sub-property; when it has
// none of that name, the closest of its own sub-names, if one is close.
StringBase NearestSubName(const NameValue* lacked, const Property* candidate)
{
    const StringBase name = lacked->GetName();
    const std::vector<NameValue*>& subs = candidate->GetPsfCompSeqRef();
    std::vector<StringBase> held;
    held.reserve(subs.size());
    for (const NameValue* sub : subs) held.push_back(sub->GetName());
    if (std::find(held.begin(), held.end(), name) != held.end()) return StringBase();
    NameList names(name);
    for (const StringBase& sub : held) names.Add(sub);
    return names.Nearest();
}

template <class List>
MhsShortfall DescribeUnmatched(const Property* entry, const List& container, const Place& place)
{
    MhsShortfall out = DescribeEntry(MhsShortfall::UNMATCHED_ENTRY, entry, place);
    const char* keyword = KindKeyword(place.kind);
    const StringBase name = entry->GetName();
    const StringBase value = entry->GetValueStr();
    for (const auto* item : container) {
        const Property* q = AsProperty(item);
        if (q->GetName() != name) continue;
        MhsCandidate candidate;
        AppendEntry(candidate.entry, keyword, q);
        if (q->GetValueStr() == value) {
            if (const NameValue* lacked = InclusionWalk::FirstUnmatchedSub(entry, q)) {
                AppendPair(candidate.lacks, lacked->GetName(), lacked->GetValueStr());
                candidate.nearest = NearestSubName(lacked, q);
            }
        }
        out.candidates.push_back(std::move(candidate));
    }
    if (!out.candidates.empty()) return out;

    std::vector<StringBase> held;
    held.reserve(container.size());
    NameList names(name);
    for (const auto* item : container) {
        held.push_back(AsProperty(item)->GetName());
        names.Add(held.back());
    }
    names.MoveInto(out);
    return out;
}

// ---------------------------------------------------------------------------
// Shortfalls in words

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
            out += "  (value differs)";
            continue;
        }
        out += "  (lacks ";
        out += candidate.lacks;
        AppendDidYouMean(out, candidate.nearest);
        out += ')';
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

// One shortfall on its own: where, what, and what the container has.
void AppendShortfall(StringBase& out, const MhsShortfall& s)
{
    if (s.what == MhsShortfall::MISSING_INSTANCE) {
        AppendMissingInstance(out, s);
        return;
    }
    AppendPlace(out, s);
    out += ' ';
    AppendUnmatched(out, s, "  ");
}

// "instance uart_0, 2 in instance cpu_0, 1 at system level", the first few
// places only.
void AppendPlaces(StringBase& out, const std::vector<ShortfallLog::Group>& groups)
{
    const std::size_t kPlaces = 8;
    for (std::size_t i = 0; i < groups.size() && i < kPlaces; ++i) {
        const ShortfallLog::Group& group = groups[i];
        if (i != 0) out += ", ";
        if (group.where == ShortfallLog::Group::MISSING_INSTANCE) {
            out += "instance ";
            out += group.instance;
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

bool SamePlace(const MhsShortfall& a, const MhsShortfall& b)
{
    return a.what != MhsShortfall::MISSING_INSTANCE && b.what != MhsShortfall::MISSING_INSTANCE &&
           a.system_level == b.system_level && a.instance == b.instance;
}

// One shortfall reads as one sentence; several are counted by place on the
// first line, then listed under their places.
StringBase DescribeLog(const ShortfallLog& log)
{
    StringBase out("does not include");
    if (log.total == 1 && log.shortfalls.size() == 1) {
        const MhsShortfall& only = log.shortfalls.front();
        out += only.what == MhsShortfall::MISSING_INSTANCE ? " " : ", ";
        AppendShortfall(out, only);
        return out;
    }
    out += ' ';
    out += Number(log.total);
    out += log.total == 1 ? " expected entry: " : " expected entries: ";
    AppendPlaces(out, log.groups);
    const MhsShortfall* previous = nullptr;
    for (const MhsShortfall& s : log.shortfalls) {
        out += "\n  ";
        if (s.what == MhsShortfall::MISSING_INSTANCE) {
            AppendMissingInstance(out, s);
        } else {
            if (previous == nullptr || !SamePlace(*previous, s)) {
                AppendPlace(out, s);
                out += "\n  ";
            }
            out += "  ";
            AppendUnmatched(out, s, "      ");
        }
        previous = &s;
    }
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
        out += StringBase(p, static_cast<std::size_t>(stop - p));
        if (stop == end) break;
        out += "\\0";
        p = stop + 1;
    }
}

StringBase DescribeReports(const MhsPopulation& record, bool by_line)
{
    const std::vector<MhsParseReport>& reports = record.Reports();
    StringBase out("does not include the text: it populates with ");
    out += Number(reports.size());
    out += reports.size() == 1 ? " error" : " errors";
    for (const MhsParseReport& r : reports) {
        out += by_line ? "\n  line " : "\n  statement ";
        out += Number(static_cast<std::size_t>(by_line ? r.line : r.statement));
        if (!r.statement_text.IsEmpty()) {
            out += " (";
            AppendStatementText(out, r.statement_text);
            out += ')';
        }
        out += ": ";
        out += r.message;
    }
    return out;
}

bool HoldsLineBreak(const StringBase& text)
{
    return std::memchr(text.GetString(), '\n', text.GetLength()) != nullptr ||
           std::memchr(text.GetString(), '\r', text.GetLength()) != nullptr;
}

} // namespace

StringBase MhsInclusion::Explain(const Mhs* container, const Mhs* contained, const MhsCheckOptions& options)
{
    ShortfallLog log(options.max_shortfalls);
    if (InclusionWalk(options.strict, &log).DescriptionIncluded(container, contained)) return StringBase();
    return DescribeLog(log);
}

StringBase MhsInclusion::ExplainStr(const Mhs* container, StringBase text, const MhsCheckOptions& options)
{
    const bool by_line = HoldsLineBreak(text);
    Mhs local;
    const MhsPopulation record = MhsPopulation::Populate(std::move(text), &local, options.form);
    if (record.ErrorCount() == 0) return Explain(container, &local, options);
    return DescribeReports(record, by_line);
}

MhsShortfallList MhsInclusion::Shortfalls(const Mhs* container, const Mhs* contained,
                                          const MhsCheckOptions& options)
{
    ShortfallLog log(options.max_shortfalls);
    InclusionWalk(options.strict, &log).DescriptionIncluded(container, contained);
    MhsShortfallList list;
    list.total = log.total;
    list.shortfalls = std::move(log.shortfalls);
    return list;
}

StringBase MhsInclusion::DescribeShortfall(const MhsShortfall& shortfall)
{
    StringBase out;
    AppendShortfall(out, shortfall);
    return out;
}

StringBase MhsInclusion::PrintEntry(const char* keyword, const Property* entry)
{
    StringBase out;
    AppendEntry(out, keyword, entry);
    return out;
}

StringBase MhsInclusion::PrintMhs(const Mhs* mhs)
{
    StringBase out;
    AppendEntries(out, "PARAMETER", mhs->GetPsfCompSeqRef(Mhs::NODE_PARAMETER));
    AppendEntries(out, "IO_INTERFACE", mhs->GetPsfCompSeqRef(Mhs::NODE_IO_INTERFACE));
    AppendEntries(out, "PORT", mhs->GetPsfCompSeqRef(Mhs::NODE_PORT));
    for (const PsfComp* comp : mhs->GetPsfCompSeqRef(Mhs::NODE_INSTANCE)) {
        const MhsInst* inst = static_cast<const MhsInst*>(comp);
        out += BeginStatement(inst);
        out += '\n';
        for (MhsInst::NodeType kind : kInstanceKinds)
            AppendEntries(out, KindKeyword(kind), inst->GetPropSeqRef(kind));
        out += "END\n";
    }
    return out;
}

// ---------------------------------------------------------------------------
// Copies

namespace {

void CopySubProperties(const Property* from, Param* to)
{
    for (const NameValue* sub : from->GetPsfCompSeqRef())
        to->CreateAddPsfCompSetValue(sub->GetName(), sub->GetValueStr(), true);
}

void CopySubProperties(const Property* from, Property* to)
{
    for (const NameValue* sub : from->GetPsfCompSeqRef())
        to->CreateAddPsfCompSetValue(sub->GetName(), sub->GetValueStr());
}

// A new entry of the class that the parser makes for the kind, with the
// name, value and sub-properties of `from`.
std::unique_ptr<Property> CopyEntry(int kind, const Property* from)
{
    const StringBase name = from->GetName();
    const StringBase value = from->GetValueStr();
    if (kind == Mhs::NODE_PARAMETER) {
        std::unique_ptr<Param> param(new Param(name));
        param->SetValue(value);
        CopySubProperties(from, param.get());
        return std::unique_ptr<Property>(param.release());
    }
    std::unique_ptr<Property> entry;
    if (kind == Mhs::NODE_PORT)
        entry.reset(new HwPort(name, value));
    else if (kind == Mhs::NODE_BUS_INTERFACE)
        entry.reset(new BusIf(name, value));
    else
        entry.reset(new IoIf(name, value));
    CopySubProperties(from, entry.get());
    return entry;
}

std::unique_ptr<MhsInst> CopyInstance(const MhsInst* from)
{
    std::unique_ptr<MhsInst> inst(new MhsInst());
    inst->SetValue(from->GetValueStr());
    const Property* instance_param = from->GetPropertyByName(MhsInst::NODE_PARAMETER, "INSTANCE");
    for (MhsInst::NodeType kind : kInstanceKinds) {
        for (const Property* entry : from->GetPropSeqRef(kind)) {
            if (entry == instance_param) {
                // Where the original's stands, so that the order is kept.
                inst->SetName(entry->GetValueStr());
                if (Property* made = inst->GetPropertyByName(MhsInst::NODE_PARAMETER, "INSTANCE"))
                    CopySubProperties(entry, static_cast<Param*>(made));
                continue;
            }
            std::unique_ptr<Property> copy = CopyEntry(kind, entry);
            if (inst->AddProperty(kind, copy.get()) != -1) copy.release();
        }
    }
    return inst;
}

} // namespace

// By index, up to the sizes the lists had at the start: a description may
// be copied into itself, and its lists grow while they are read.
void MhsInclusion::CopyMhs(const Mhs* source, Mhs* target)
{
    for (Mhs::NodeType kind : kSystemKinds) {
        const std::vector<PsfComp*>& entries = source->GetPsfCompSeqRef(kind);
        for (std::size_t i = 0, count = entries.size(); i < count; ++i) {
            std::unique_ptr<Property> copy = CopyEntry(kind, AsProperty(entries[i]));
            target->AddPsfComp(kind, copy.get());
            copy.release();
        }
    }
    const std::vector<PsfComp*>& instances = source->GetPsfCompSeqRef(Mhs::NODE_INSTANCE);
    for (std::size_t i = 0, count = instances.size(); i < count; ++i) {
        std::unique_ptr<MhsInst> copy = CopyInstance(static_cast<const MhsInst*>(instances[i]));
        target->AddPsfComp(Mhs::NODE_INSTANCE, copy.get());
        copy.release();
    }
}

MhsInclusion::MhsInclusion() {}

} // namespace KestHardwareTestUtils

// The toolset's utility classes leave these two to this library.
KEST_HWTU_API KestHardware::HwPortUtil& KestHardware::HwPortUtil::operator=(const HwPortUtil&)
{
    return *this;
}

KEST_HWTU_API KestHardware::ParseMhs& KestHardware::ParseMhs::operator=(const ParseMhs&)
{
    return *this;
}
