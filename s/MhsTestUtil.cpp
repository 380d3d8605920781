// Population entry and statement split; the inclusion checks, their
// explanations and the statement syntax printer they are written in.
#include <KestHardwareTestUtils/MhsInclusion.h>
#include <KestHardwareTestUtils/MhsTestUtil.h>

#include <cstring>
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
    BreakStringIntoLines(text, statements);
    return ParseStringLines(statements, mhs);
}

// Every ';' ends one statement, which may be empty; what follows the last
// ';' is one more statement when there is any. One scan, each statement
// copied once.
int MhsTestUtil::BreakStringIntoLines(StringBase text, std::vector<StringBase>& statements)
{
    const char* const begin = text.GetString();
    const char* const end = begin + text.GetLength();
    const char* start = begin;
    while (start != end) {
        const void* found = std::memchr(start, ';', static_cast<std::size_t>(end - start));
        const char* stop = found != nullptr ? static_cast<const char*>(found) : end;
        statements.emplace_back(start, static_cast<std::size_t>(stop - start));
        start = stop == end ? end : stop + 1;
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
            bool found = false;
            for (const NameValue* d : theirs) {
                if (c->NameRef() == d->NameRef() && c->ValueRef() == d->ValueRef()) {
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
        std::vector<std::pair<StringBase, const MhsInst*>> named;
        for (const PsfComp* comp : contained->GetPsfCompSeqRef(Mhs::NODE_INSTANCE)) {
            const MhsInst* inst = static_cast<const MhsInst*>(comp);
            if (const Property* name = inst->GetPropertyByName(MhsInst::NODE_PARAMETER, "INSTANCE"))
                named.emplace_back(name->GetValueStr(), inst);
        }

        const std::vector<PsfComp*>& theirs = container->GetPsfCompSeqRef(Mhs::NODE_INSTANCE);
        const MhsInst::NodeType instance_kinds[] = {MhsInst::NODE_PARAMETER, MhsInst::NODE_BUS_INTERFACE,
                                                    MhsInst::NODE_IO_INTERFACE, MhsInst::NODE_PORT};
        for (const auto& item : named) {
            const MhsInst* match = MhsInstUtil::GetMhsInstByName(theirs, item.first);
            if (match == nullptr) return Fail(Shortfall::MISSING_INSTANCE, item.first, 0);
            for (MhsInst::NodeType kind : instance_kinds)
                if (!Instance(item.second, match, kind)) return Fail(Shortfall::INSTANCE_ENTRY, item.first, kind);
        }

        const Mhs::NodeType system_kinds[] = {Mhs::NODE_PARAMETER, Mhs::NODE_IO_INTERFACE, Mhs::NODE_PORT};
        for (Mhs::NodeType kind : system_kinds)
            if (!System(contained, container, kind)) return Fail(Shortfall::SYSTEM_ENTRY, StringBase(), kind);
        return 1;
    }

private:
    template <class List>
    bool Matched(const Property* p, const List& container)
    {
        if (m_why != nullptr) m_why->candidates.clear();
        for (const auto* q_item : container) {
            const Property* q = AsProperty(q_item);
            if (p->NameRef() != q->NameRef()) continue;
            const bool same_value = p->ValueRef() == q->ValueRef();
            const NameValue* missing = same_value ? FirstSubShortfall(p, q) : nullptr;
            if (same_value && missing == nullptr) return true;
            if (m_why != nullptr) m_why->candidates.push_back(Candidate{q, missing});
        }
        return false;
    }

    unsigned char Fail(Shortfall::Where where, const StringBase& instance, int kind)
    {
        if (m_why != nullptr) {
            m_why->where = where;
            m_why->instance = instance;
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

unsigned char MhsTestUtil::CheckGlobalProperties(const Mhs* contained, const Mhs* container, Mhs::NodeType kind)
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
    AppendPair(out, entry->NameRef(), entry->ValueRef());
    for (const NameValue* sub : entry->GetPsfCompSeqRef()) {
        out += ", ";
        AppendPair(out, sub->NameRef(), sub->ValueRef());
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

StringBase DescribeShortfall(const Shortfall& why)
{
    StringBase out("does not include ");
    if (why.where == Shortfall::MISSING_INSTANCE) {
        out += "instance ";
        out += why.instance;
        out += ": the container has no instance of that name";
        return out;
    }
    const char* keyword = KindKeyword(why.kind);
    const bool in_instance = why.where == Shortfall::INSTANCE_ENTRY;
    if (in_instance) {
        out += "in instance ";
        out += why.instance;
        out += ": ";
    } else {
        out += "at system level: ";
    }
    AppendEntry(out, keyword, why.entry);
    const char* holder = in_instance ? "\n  the container instance has " : "\n  the container has ";
    if (why.candidates.empty()) {
        out += holder;
        out += "no ";
        out += keyword;
        out += " named ";
        out += why.entry->NameRef();
        return out;
    }
    for (const Candidate& candidate : why.candidates) {
        out += holder;
        AppendEntry(out, keyword, candidate.entry);
        if (candidate.missing_sub != nullptr) {
            out += "  (lacks ";
            AppendPair(out, candidate.missing_sub->NameRef(), candidate.missing_sub->ValueRef());
            out += ')';
        }
    }
    return out;
}

// A report text without the line break that some messages end in.
StringBase ReportLine(const std::string& text)
{
    std::size_t length = text.size();
    while (length > 0 && (text[length - 1] == '\n' || text[length - 1] == '\r')) --length;
    return StringBase(text.c_str(), length);
}

}  // namespace

StringBase MhsInclusion::Explain(const Mhs* container, const Mhs* contained)
{
    Shortfall why;
    if (InclusionWalk(&why).Run(container, contained)) return StringBase();
    return DescribeShortfall(why);
}

StringBase MhsInclusion::ExplainStr(const Mhs* container, StringBase text)
{
    const std::size_t first_report = BaseParser::GetReports().size();
    const int line_before = BaseParser::s_lineno;
    Mhs local;
    if (PopulatesCleanly(text, local)) return Explain(container, &local);

    const std::vector<KestBase::ParseReport>& reports = BaseParser::GetReports();
    StringBase out("does not include the text: it does not populate without errors");
    for (std::size_t i = first_report; i < reports.size(); ++i) {
        out += StringBase::doFormat("\n  statement %d: ", reports[i].line - line_before);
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
        if (!inst->ValueRef().IsEmpty()) {
            out += ' ';
            out += inst->ValueRef();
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
