// A walk's findings in full: where each stands, each described as an
// MhsShortfall, and the findings in the order of the expected text.
#include "Inclusion.h"

#include "NearestName.h"
#include "Printer.h"

#include <algorithm>
#include <utility>

namespace KestHardwareTestUtils {

using KestBase::NameValue;
using KestBase::PsfComp;

namespace {

StringBase InstanceLabelOf(const MhsInst* inst)
{
    StringBase name;
    internal::InstanceName(inst, &name);
    StringBase label("instance ");
    label += name;
    return label;
}

MhsShortfall DescribeEntry(const internal::Finding& f)
{
    const Property* entry = static_cast<const Property*>(f.source);
    const char* keyword = internal::KindKeyword(f.kind);
    MhsShortfall out;
    out.what = f.what;
    out.system_level = f.instance == nullptr;
    if (f.instance != nullptr) internal::InstanceName(f.instance, &out.instance);
    out.name = entry->GetName();
    out.keyword = keyword;
    internal::AppendEntry(out.expected, keyword, entry);
    out.source = entry;
    if (f.present != nullptr) internal::AppendEntry(out.found, keyword, f.present);
    return out;
}

// An instance as a whole: missing, unnamed, of another IP or present.
MhsShortfall DescribeInstance(const internal::Finding& f)
{
    const MhsInst* inst = static_cast<const MhsInst*>(f.source);
    MhsShortfall out;
    out.what = f.what;
    out.keyword = "BEGIN";
    out.expected = internal::BeginStatement(inst);
    out.source = inst;
    if (f.what == MhsShortfall::UNNAMED_INSTANCE) return out;
    internal::InstanceName(inst, &out.instance);
    out.name = out.instance;
    if (f.what == MhsShortfall::DIFFERENT_IP) out.found = f.container_inst->GetValueStr();
    if (f.what == MhsShortfall::PRESENT || f.what == MhsShortfall::IGNORED_INSTANCE)
        out.found = internal::BeginStatement(f.container_inst);
    return out;
}

MhsShortfall DescribeMissingInstance(const internal::Finding& f, const Mhs* container)
{
    MhsShortfall out = DescribeInstance(f);
    // The instance names are copies; they live in the list until it is done.
    const std::vector<PsfComp*>& theirs = container->GetPsfCompSeqRef(Mhs::NODE_INSTANCE);
    std::vector<StringBase> held;
    held.reserve(theirs.size());
    internal::NameList names(out.name);
    for (const PsfComp* comp : theirs) {
        held.push_back(static_cast<const MhsInst*>(comp)->GetName());
        names.Add(held.back());
    }
    names.MoveInto(out);
    return out;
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
    internal::NameList names(name);
    for (const StringBase& sub : held) names.Add(sub);
    return names.Nearest();
}

bool HoldsSubNamed(const Property* entry, const StringBase& name)
{
    for (const NameValue* sub : entry->GetPsfCompSeqRef())
        if (sub->GetName() == name) return true;
    return false;
}

// The container's entries of the name, each with what keeps it from
// matching; without any, the names of the kind that it has instead.
template <class List>
MhsShortfall DescribeUnmatched(const internal::Finding& f, const List& container, bool strict)
{
    MhsShortfall out = DescribeEntry(f);
    const Property* entry = static_cast<const Property*>(f.source);
    const char* keyword = internal::KindKeyword(f.kind);
    const StringBase value = entry->GetValueStr();
    for (const auto* item : container) {
        const Property* q = internal::AsProperty(item);
        if (q->GetName() != out.name || internal::IsIgnored(q)) continue;
        MhsCandidate candidate;
        internal::AppendEntry(candidate.entry, keyword, q);
        if (!internal::ValueMatches(value, q->GetValueStr(), f.kind, out.name)) {
            candidate.differs = internal::ValueDiffers(value, q->GetValueStr(), f.kind, out.name);
        } else {
            if (const NameValue* lacked = internal::FirstUnmatchedSub(entry, q, strict)) {
                internal::AppendPair(candidate.lacks, lacked->GetName(), lacked->GetValueStr());
                candidate.nearest = NearestSubName(lacked, q);
                if (HoldsSubNamed(q, lacked->GetName()))
                    candidate.differs = internal::SubValueNote(lacked->GetValueStr());
            }
        }
        out.candidates.push_back(std::move(candidate));
    }
    if (!out.candidates.empty()) return out;

    std::vector<StringBase> held;
    held.reserve(container.size());
    internal::NameList names(out.name);
    for (const auto* item : container) {
        if (internal::IsIgnored(item)) continue;
        held.push_back(internal::AsProperty(item)->GetName());
        names.Add(held.back());
    }
    names.MoveInto(out);
    return out;
}

} // namespace

namespace internal {

bool InstanceName(const MhsInst* inst, StringBase* name)
{
    const Property* named = inst->GetPropertyByName(MhsInst::NODE_PARAMETER, "INSTANCE");
    if (named == nullptr) return false;
    *name = named->GetValueStr();
    return true;
}

Place PlaceOf(const Finding& f)
{
    switch (f.what) {
    case MhsShortfall::UNNAMED_INSTANCE:
        return Place{Place::OF_ITS_OWN, StringBase("an unnamed instance"), 0};
    case MhsShortfall::EMPTY_EXPECTATION:
        return Place{Place::OF_ITS_OWN, StringBase("an empty expectation"), 0};
    case MhsShortfall::EMPTY_CONTAINER: return Place{Place::OF_ITS_OWN, StringBase("an empty container"), 0};
    case MhsShortfall::MISSING_INSTANCE:
    case MhsShortfall::IGNORED_INSTANCE: return Place{Place::OF_ITS_OWN, InstanceLabelOf(f.instance), 0};
    default: break;
    }
    if (f.what == MhsShortfall::PRESENT && f.kind == Mhs::NODE_INSTANCE)
        return Place{Place::OF_ITS_OWN, InstanceLabelOf(f.instance), 0};
    if (f.instance == nullptr) return Place{Place::AT_SYSTEM_LEVEL, StringBase(), 0};
    return Place{Place::IN_INSTANCE, InstanceLabelOf(f.instance), 0};
}

MhsShortfall Describe(const Finding& f, const Mhs* container, bool strict)
{
    switch (f.what) {
    case MhsShortfall::UNMATCHED_ENTRY:
        if (f.instance == nullptr) return DescribeUnmatched(f, container->GetPsfCompSeqRef(f.kind), strict);
        return DescribeUnmatched(f, f.container_inst->GetPropSeqRef(f.kind), strict);
    case MhsShortfall::MISSING_INSTANCE: return DescribeMissingInstance(f, container);
    case MhsShortfall::UNNAMED_INSTANCE:
    case MhsShortfall::IGNORED_INSTANCE:
    case MhsShortfall::DIFFERENT_IP: return DescribeInstance(f);
    case MhsShortfall::EMPTY_EXPECTATION:
    case MhsShortfall::BROKEN_EXPECTATION:
    case MhsShortfall::EMPTY_CONTAINER: {
        MhsShortfall out;
        out.what = f.what;
        out.system_level = true;
        return out;
    }
    case MhsShortfall::PRESENT: return f.kind == Mhs::NODE_INSTANCE ? DescribeInstance(f) : DescribeEntry(f);
    case MhsShortfall::MISSING_KIND: break;
    }
    return DescribeEntry(f);
}

ShownShortfalls DescribeAll(const ShortfallLog& log, const Mhs* container, bool strict)
{
    return Described<MhsShortfall>(log, [&](const Finding& f) { return Describe(f, container, strict); });
}

// Each finding where it was written, then stably by that place: a
// statement holds one entry, so equal places keep the walk's order. The
// groups are made anew in that order.
ShownShortfalls InTextOrder(const ShortfallLog& all, const MhsPopulation& record, const Mhs* container,
                            bool strict, std::size_t shown)
{
    struct Located {
        std::size_t index;
        int line, column;
    };
    std::vector<Located> order;
    order.reserve(all.findings.size());
    for (std::size_t i = 0; i < all.findings.size(); ++i) {
        MhsStatementPosition where;
        const bool found = record.Locate(record.StatementOf(all.findings[i].source), &where);
        order.push_back(Located{i, found ? where.line : 0, found ? where.column : 0});
    }
    std::stable_sort(order.begin(), order.end(), [](const Located& x, const Located& y) {
        return x.line != y.line ? x.line < y.line : x.column < y.column;
    });
    PlaceLog<const Located*> sorted(shown);
    for (const Located& located : order)
        sorted.Note(all.groups[all.group_of[located.index]].place, [&] { return &located; });
    return Described<MhsShortfall>(sorted, [&](const Located* located) {
        MhsShortfall s = Describe(all.findings[located->index], container, strict);
        s.line = located->line;
        s.column = located->column;
        return s;
    });
}

} // namespace internal
} // namespace KestHardwareTestUtils
