// Population entry and statement split; the inclusion checks, their
// explanations and the statement syntax printer they are written in.
#include <KestHardwareTestUtils/MhsInclusion.h>
#include <KestHardwareTestUtils/MhsTestUtil.h>

#include <cstring>
#include <string>
#include <utility>

namespace KestHardwareTestUtils {

using KestBase::BaseParser;
using KestBase::NameValue;
using KestBase::PsfComp;
using KestHardware::MhsInstUtil;

// ---------------------------------------------------------------------------
// Population

int MhsTestUtil::PopulateMhsFromString(StringBase text, Mhs* mhs)
{
    std::vector<StringBase> statements;
    // The text is this call's own copy already; the split needs no other.
    BreakStringIntoLines(std::move(text), statements);
    return ParseStringLines(statements, mhs);
}

// Every ';' ends one statement, which may be empty; what follows the last
// ';' is one more statement when there is any. The statements share the
// text's one buffer: each ';' becomes the NUL that ends the statement
// before it, so no statement is copied (a text that another string holds
// is copied once, by the change).
int MhsTestUtil::BreakStringIntoLines(StringBase text, std::vector<StringBase>& statements)
{
    const std::size_t length = text.GetLength();
    std::size_t separators = 0;
    // Where the ';' are, noted only for a text that holds NULs of its own;
    // in any other the NULs after the change are the ';'.
    std::vector<std::size_t> stops;
    bool noted = false;
    {
        const char* const begin = text.GetString();
        const char* const end = begin + length;
        for (const char* p = begin; p != end; ++separators) {
            const void* found = std::memchr(p, ';', static_cast<std::size_t>(end - p));
            if (found == nullptr) break;
            p = static_cast<const char*>(found) + 1;
        }
        noted = std::memchr(begin, '\0', length) != nullptr;
        if (noted) {
            stops.reserve(separators);
            for (const char* p = begin; p != end;) {
                const void* found = std::memchr(p, ';', static_cast<std::size_t>(end - p));
                if (found == nullptr) break;
                stops.push_back(static_cast<std::size_t>(static_cast<const char*>(found) - begin));
                p = static_cast<const char*>(found) + 1;
            }
        }
    }
    text.ReplaceChars(';', '\0');
    // Counted first, so that the list is allocated once, without slack.
    statements.reserve(statements.size() + separators + 1);
    const char* const begin = text.GetString();
    std::size_t next = 0;  // in `stops`
    std::size_t start = 0;
    while (start != length) {
        std::size_t stop = length;
        if (noted) {
            if (next < stops.size()) stop = stops[next++];
        } else if (const void* found = std::memchr(begin + start, '\0', length - start)) {
            stop = static_cast<std::size_t>(static_cast<const char*>(found) - begin);
        }
        statements.push_back(text);
        statements.back().Reduce(Port_Range::FromStartAndLength(start, stop - start));
        start = stop == length ? length : stop + 1;
    }
    return 0;
}

MhsTestUtil::MhsTestUtil() {}

MhsTestUtil::MhsTestUtil(const MhsTestUtil&) {}

MhsTestUtil::~MhsTestUtil() {}

const MhsTestUtil& MhsTestUtil::operator=(const MhsTestUtil&) { return *this; }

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

// A container entry of the right name that still did not match, and the
// contained sub-property it lacked (null when its value differed).
struct Candidate {
    const Property* entry;
    const NameValue* missing_sub;
};

// The first place where the check fails, as far as an explanation needs it.
struct Shortfall {
    enum Where { NONE, MISSING_INSTANCE, INSTANCE_ENTRY, SYSTEM_ENTRY } where = NONE;
    StringBase instance;
    const MhsInst* container_instance = nullptr;  // the one compared, at an instance entry
    int kind = 0;
    const Property* entry = nullptr;
    std::vector<Candidate> candidates;
};

const Property* AsProperty(const Property* p) { return p; }
const Property* AsProperty(const PsfComp* c) { return static_cast<const Property*>(c); }

// The comparison walk. Without a shortfall to fill it only answers; with one
// it also notes what it passed over on the way to the first failure.
class InclusionWalk {
public:
    explicit InclusionWalk(Shortfall* why) : m_why(why) {}

    // The first sub-property of `contained` that `container` does not match;
    // null when all match, also when the container entry has none.
    static const NameValue* FirstSubShortfall(const Property* contained, const Property* container)
    {
        const std::vector<NameValue*>& theirs = container->GetPsfCompSeqRef();
        if (theirs.empty()) return nullptr;
        for (const NameValue* c : contained->GetPsfCompSeqRef()) {
            // The model hands out copies; the contained side's are taken
            // once per sub-property, not once per candidate.
            const StringBase name = c->GetName();
            const StringBase value = c->GetValueStr();
            bool found = false;
            for (const NameValue* d : theirs) {
                if (d->GetName() == name && d->GetValueStr() == value) {
                    found = true;
                    break;
                }
            }
            if (!found) return c;
        }
        return nullptr;
    }

    // 1 when every contained entry is matched by one of the container's, or
    // when the container has none of this kind at all.
    template <class List>
    unsigned char Entries(const List& contained, const List& container)
    {
        if (container.empty()) return 1;
        for (const auto* p_item : contained) {
            const Property* p = AsProperty(p_item);
            if (!Matched(p, container)) {
                if (m_why != nullptr) m_why->entry = p;
                return 0;
            }
        }
        return 1;
    }

    unsigned char Instance(const MhsInst* contained, const MhsInst* container, MhsInst::NodeType kind)
    {
        return Entries(contained->GetPropSeqRef(kind), container->GetPropSeqRef(kind));
    }

    unsigned char System(const Mhs* contained, const Mhs* container, Mhs::NodeType kind)
    {
        return Entries(contained->GetPsfCompSeqRef(kind), container->GetPsfCompSeqRef(kind));
    }

    unsigned char Run(const Mhs* container, const Mhs* contained)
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

        const std::vector<PsfComp*>& theirs = container->GetPsfCompSeqRef(Mhs::NODE_INSTANCE);
        const MhsInst::NodeType instance_kinds[] = {MhsInst::NODE_PARAMETER, MhsInst::NODE_BUS_INTERFACE,
                                                    MhsInst::NODE_IO_INTERFACE, MhsInst::NODE_PORT};
        for (const auto& item : named) {
            const MhsInst* match = MhsInstUtil::GetMhsInstByName(theirs, item.first);
            if (match == nullptr) return Fail(Shortfall::MISSING_INSTANCE, item.first, nullptr, 0);
            for (MhsInst::NodeType kind : instance_kinds)
                if (!Instance(item.second, match, kind))
                    return Fail(Shortfall::INSTANCE_ENTRY, item.first, match, kind);
        }

        const Mhs::NodeType system_kinds[] = {Mhs::NODE_PARAMETER, Mhs::NODE_IO_INTERFACE, Mhs::NODE_PORT};
        for (Mhs::NodeType kind : system_kinds)
            if (!System(contained, container, kind))
                return Fail(Shortfall::SYSTEM_ENTRY, StringBase(), nullptr, kind);
        return 1;
    }

private:
    template <class List>
    bool Matched(const Property* p, const List& container)
    {
        if (m_why != nullptr) m_why->candidates.clear();
        const StringBase name = p->GetName();
        const StringBase value = p->GetValueStr();
        for (const auto* q_item : container) {
            const Property* q = AsProperty(q_item);
            if (q->GetName() != name) continue;
            const bool same_value = q->GetValueStr() == value;
            const NameValue* missing = same_value ? FirstSubShortfall(p, q) : nullptr;
            if (same_value && missing == nullptr) return true;
            if (m_why != nullptr) m_why->candidates.push_back(Candidate{q, missing});
        }
        return false;
    }

    unsigned char Fail(Shortfall::Where where, const StringBase& instance, const MhsInst* match, int kind)
    {
        if (m_why != nullptr) {
            m_why->where = where;
            m_why->instance = instance;
            m_why->container_instance = match;
            m_why->kind = kind;
        }
        return 0;
    }

    Shortfall* m_why;
};

}  // namespace

unsigned char MhsTestUtil::CheckSubProperties(const Property* contained, const Property* container)
{
    return InclusionWalk::FirstSubShortfall(contained, container) == nullptr ? 1 : 0;
}

unsigned char MhsTestUtil::CheckGlobalProperties(const Mhs* contained, const Mhs* container,
                                                 Mhs::NodeType kind)
{
    return InclusionWalk(nullptr).System(contained, container, kind);
}

unsigned char MhsTestUtil::CheckInstanceProperties(const MhsInst* contained, const MhsInst* container,
                                                   MhsInst::NodeType kind)
{
    return InclusionWalk(nullptr).Instance(contained, container, kind);
}

unsigned char MhsTestUtil::DoesMhsIncludeMhs(const Mhs* container, const Mhs* contained)
{
    return InclusionWalk(nullptr).Run(container, contained);
}

namespace {

// Populates `text` into `local` and tells whether this population itself
// reported an error. The shared counter also holds the errors of earlier
// parses, so it is the growth that counts, not the value.
bool PopulatesCleanly(const StringBase& text, Mhs& local)
{
    const int before = BaseParser::s_numerr;
    return MhsTestUtil::PopulateMhsFromString(text, &local) == before;
}

}  // namespace

unsigned char MhsTestUtil::DoesMhsIncludeStr(const Mhs* container, StringBase text)
{
    Mhs local;
    if (!PopulatesCleanly(text, local)) return 0;
    return DoesMhsIncludeMhs(container, &local);
}

// ---------------------------------------------------------------------------
// Printing and explanations

namespace {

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

template <class List>
void AppendEntries(StringBase& out, const char* keyword, const List& entries)
{
    for (const auto* item : entries) {
        AppendEntry(out, keyword, AsProperty(item));
        out += '\n';
    }
}

// Where a name was not found, the names that were there instead: each once,
// in list order, and only the first few of a long list.
class NameList {
public:
    void Add(const StringBase& name)
    {
        if (name.IsEmpty()) return;
        for (const StringBase& held : m_names)
            if (held == name) return;
        m_names.push_back(name);
    }

    bool IsEmpty() const { return m_names.empty(); }

    void AppendTo(StringBase& out) const
    {
        const std::size_t shown = m_names.size() < kShown ? m_names.size() : kShown;
        for (std::size_t i = 0; i < shown; ++i) {
            if (i != 0) out += ", ";
            out += m_names[i];
        }
        if (m_names.size() > shown)
            out += StringBase::doFormat(" and %s more", std::to_string(m_names.size() - shown).c_str());
    }

private:
    static const std::size_t kShown = 8;
    std::vector<StringBase> m_names;
};

template <class List>
NameList EntryNames(const List& entries)
{
    NameList names;
    for (const auto* item : entries) names.Add(AsProperty(item)->GetName());
    return names;
}

void DescribeMissingInstance(StringBase& out, const Shortfall& why, const Mhs* container)
{
    NameList names;
    for (const PsfComp* comp : container->GetPsfCompSeqRef(Mhs::NODE_INSTANCE))
        names.Add(static_cast<const MhsInst*>(comp)->GetName());
    out += " instance ";
    out += why.instance;
    if (names.IsEmpty()) {
        out += ": the container has no named instance";
        return;
    }
    out += ": the container has no instance of that name, only ";
    names.AppendTo(out);
}

// The entry as the contained side wrote it, then each container entry of that
// name and kind with what keeps it from matching, or the names there are.
void DescribeEntry(StringBase& out, const Shortfall& why, const Mhs* container)
{
    const char* keyword = KindKeyword(why.kind);
    StringBase holder;
    if (why.where == Shortfall::INSTANCE_ENTRY) {
        out += ", in instance ";
        out += why.instance;
        out += ": ";
        holder = "\n  the container's ";
        holder += why.instance;
        holder += " has ";
    } else {
        out += ", at system level: ";
        holder = "\n  the container has ";
    }
    AppendEntry(out, keyword, why.entry);

    for (const Candidate& candidate : why.candidates) {
        out += holder;
        AppendEntry(out, keyword, candidate.entry);
        if (candidate.missing_sub == nullptr) {
            out += "  (value differs)";
            continue;
        }
        out += "  (lacks ";
        AppendPair(out, candidate.missing_sub->GetName(), candidate.missing_sub->GetValueStr());
        out += ')';
    }
    if (!why.candidates.empty()) return;

    // The kind is never empty here: a container without any entry of a kind
    // passes every contained entry of it.
    const NameList names =
        why.where == Shortfall::INSTANCE_ENTRY
            ? EntryNames(why.container_instance->GetPropSeqRef(static_cast<MhsInst::NodeType>(why.kind)))
            : EntryNames(container->GetPsfCompSeqRef(static_cast<Mhs::NodeType>(why.kind)));
    out += holder;
    out += "no ";
    out += keyword;
    out += " named ";
    out += why.entry->GetName();
    out += ", only ";
    names.AppendTo(out);
}

StringBase DescribeShortfall(const Shortfall& why, const Mhs* container)
{
    StringBase out("does not include");
    if (why.where == Shortfall::MISSING_INSTANCE)
        DescribeMissingInstance(out, why, container);
    else
        DescribeEntry(out, why, container);
    return out;
}

// A report text without the line break that some messages end in.
StringBase ReportLine(const std::string& text)
{
    std::size_t length = text.size();
    while (length > 0 && (text[length - 1] == '\n' || text[length - 1] == '\r')) --length;
    return StringBase(text.c_str(), length);
}

// The statements of a text by number (from 1), without blanks around them;
// they end at every ';', as the population splits. Reports come in statement
// order, so the cursor only moves forward and a long list costs one scan.
class StatementCursor {
public:
    explicit StatementCursor(const StringBase& text)
        : m_begin(text.GetString()), m_end(m_begin + text.GetLength()), m_start(m_begin), m_number(1)
    {
    }

    // Empty for an empty statement and past the end of the text.
    StringBase At(int number)
    {
        if (number < m_number) {
            m_start = m_begin;
            m_number = 1;
        }
        for (; m_number < number && m_start != m_end; ++m_number) {
            const char* const stop = Stop();
            m_start = stop == m_end ? m_end : stop + 1;
        }
        if (number < 1 || m_number != number || m_start == m_end) return StringBase();
        StringBase statement(m_start, static_cast<std::size_t>(Stop() - m_start));
        statement.Trim(" \t", 2);
        return statement;
    }

private:
    const char* Stop() const
    {
        const void* found = std::memchr(m_start, ';', static_cast<std::size_t>(m_end - m_start));
        return found != nullptr ? static_cast<const char*>(found) : m_end;
    }

    const char* const m_begin;
    const char* const m_end;
    const char* m_start;
    int m_number;
};

}  // namespace

StringBase MhsInclusion::Explain(const Mhs* container, const Mhs* contained)
{
    Shortfall why;
    if (InclusionWalk(&why).Run(container, contained)) return StringBase();
    return DescribeShortfall(why, container);
}

StringBase MhsInclusion::ExplainStr(const Mhs* container, StringBase text)
{
    const std::size_t first_report = BaseParser::GetReports().size();
    const int line_before = BaseParser::s_lineno;
    Mhs local;
    if (PopulatesCleanly(text, local)) return Explain(container, &local);

    const std::vector<KestBase::ParseReport>& reports = BaseParser::GetReports();
    const std::size_t count = reports.size() - first_report;
    StringBase out("does not include the text: it populates with ");
    out += StringBase::doFormat(count == 1 ? "%s error" : "%s errors", std::to_string(count).c_str());
    StatementCursor statements(text);
    for (std::size_t i = first_report; i < reports.size(); ++i) {
        const int number = reports[i].line - line_before;
        out += StringBase::doFormat("\n  statement %s", std::to_string(number).c_str());
        const StringBase statement = statements.At(number);
        if (!statement.IsEmpty()) {
            out += " (";
            out += statement;
            out += ')';
        }
        out += ": ";
        out += ReportLine(reports[i].text);
    }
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
    const MhsInst::NodeType kinds[] = {MhsInst::NODE_PARAMETER, MhsInst::NODE_BUS_INTERFACE,
                                       MhsInst::NODE_IO_INTERFACE, MhsInst::NODE_PORT};
    for (const PsfComp* comp : mhs->GetPsfCompSeqRef(Mhs::NODE_INSTANCE)) {
        const MhsInst* inst = static_cast<const MhsInst*>(comp);
        out += "BEGIN";
        if (!inst->GetValueStr().IsEmpty()) {
            out += ' ';
            out += inst->GetValueStr();
        }
        out += '\n';
        for (MhsInst::NodeType kind : kinds) AppendEntries(out, KindKeyword(kind), inst->GetPropSeqRef(kind));
        out += "END\n";
    }
    return out;
}

MhsInclusion::MhsInclusion() {}

}  // namespace KestHardwareTestUtils

// The toolset's utility classes leave these two to this library.
KEST_HWTU_API KestHardware::HwPortUtil& KestHardware::HwPortUtil::operator=(const HwPortUtil&) { return *this; }

KEST_HWTU_API KestHardware::ParseMhs& KestHardware::ParseMhs::operator=(const ParseMhs&) { return *this; }
