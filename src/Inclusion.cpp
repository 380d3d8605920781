// Whether one description includes another: one walk for the answer, the
// explanation and the shortfalls as data.
#include "Inclusion.h"

#include "ModelKinds.h"
#include "NearestName.h"
#include "Population.h"
#include "Printer.h"

#include <algorithm>
#include <utility>

namespace KestHardwareTestUtils {

using KestBase::NameValue;
using KestBase::PsfComp;
using KestHardware::MhsInstUtil;

namespace {

// Where an entry list of the contained side is compared: in an instance
// (with the container's instance that bears its name) or at system level.
struct Place {
    const StringBase* instance;    // null at system level
    const MhsInst* container_inst; // null at system level
    int kind;
};

// The first sub-property of `contained` that `container` does not match;
// null when all match, also when the container entry has none.
const NameValue* FirstUnmatchedSub(const Property* contained, const Property* container)
{
    const std::vector<NameValue*>& theirs = container->GetPsfCompSeqRef();
    if (theirs.empty()) return nullptr;
    for (const NameValue* c : contained->GetPsfCompSeqRef()) {
        // The model hands out copies; the contained side's are taken once
        // per sub-property, not once per candidate.
        const StringBase name = c->GetName();
        const StringBase value = c->GetValueStr();
        const auto same = [&](const NameValue* d) {
            return d->GetName() == name && d->GetValueStr() == value;
        };
        if (std::none_of(theirs.begin(), theirs.end(), same)) return c;
    }
    return nullptr;
}

// ---------------------------------------------------------------------------
// Shortfalls as data

MhsShortfall DescribeEntry(MhsShortfall::What what, const Property* entry, const Place& place)
{
    MhsShortfall out;
    out.what = what;
    out.system_level = place.instance == nullptr;
    if (place.instance != nullptr) out.instance = *place.instance;
    out.name = entry->GetName();
    out.keyword = internal::KindKeyword(place.kind);
    internal::AppendEntry(out.expected, internal::KindKeyword(place.kind), entry);
    out.source = entry;
    return out;
}

MhsShortfall DescribeMissingKind(const Property* entry, const Place& place)
{
    return DescribeEntry(MhsShortfall::MISSING_KIND, entry, place);
}

MhsShortfall DescribeMissingInstance(const StringBase& name, const MhsInst* inst, const Mhs* container)
{
    MhsShortfall out;
    out.what = MhsShortfall::MISSING_INSTANCE;
    out.instance = name;
    out.name = name;
    out.keyword = "BEGIN";
    out.expected = internal::BeginStatement(inst);
    out.source = inst;
    // The instance names are copies; they live in the list until it is done.
    const std::vector<PsfComp*>& theirs = container->GetPsfCompSeqRef(Mhs::NODE_INSTANCE);
    std::vector<StringBase> held;
    held.reserve(theirs.size());
    internal::NameList names(name);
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

// The container's entries of the name, each with what keeps it from
// matching; without any, the names of the kind that it has instead.
template <class List>
MhsShortfall DescribeUnmatched(const Property* entry, const List& container, const Place& place)
{
    MhsShortfall out = DescribeEntry(MhsShortfall::UNMATCHED_ENTRY, entry, place);
    const char* keyword = internal::KindKeyword(place.kind);
    const StringBase name = entry->GetName();
    const StringBase value = entry->GetValueStr();
    for (const auto* item : container) {
        const Property* q = internal::AsProperty(item);
        if (q->GetName() != name) continue;
        MhsCandidate candidate;
        internal::AppendEntry(candidate.entry, keyword, q);
        if (q->GetValueStr() == value) {
            if (const NameValue* lacked = FirstUnmatchedSub(entry, q)) {
                internal::AppendPair(candidate.lacks, lacked->GetName(), lacked->GetValueStr());
                candidate.nearest = NearestSubName(lacked, q);
            }
        }
        out.candidates.push_back(std::move(candidate));
    }
    if (!out.candidates.empty()) return out;

    std::vector<StringBase> held;
    held.reserve(container.size());
    internal::NameList names(name);
    for (const auto* item : container) {
        held.push_back(internal::AsProperty(item)->GetName());
        names.Add(held.back());
    }
    names.MoveInto(out);
    return out;
}

// ---------------------------------------------------------------------------
// The walk

// Without a log it only answers, and stops at the first shortfall; with one
// it goes on and notes every shortfall on the way.
class InclusionWalk {
public:
    InclusionWalk(bool strict, internal::ShortfallLog* log) : m_strict(strict), m_log(log) {}

    // Every contained entry is matched by one of the container's, or the
    // container has none of this kind at all (a pass unless strict).
    template <class List>
    bool EntriesIncluded(const List& contained, const List& container, const Place& place)
    {
        if (container.empty()) {
            if (!m_strict || contained.empty()) return true;
            if (m_log == nullptr) return false;
            for (const auto* item : contained) {
                const Property* p = internal::AsProperty(item);
                m_log->Note(MhsShortfall::MISSING_KIND, place.instance,
                            [&] { return DescribeMissingKind(p, place); });
            }
            return false;
        }
        bool all = true;
        for (const auto* item : contained) {
            const Property* p = internal::AsProperty(item);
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
        bool all = true;
        const std::vector<PsfComp*>& theirs = container->GetPsfCompSeqRef(Mhs::NODE_INSTANCE);
        for (const auto& item : NamedInstances(contained)) {
            const MhsInst* match = MhsInstUtil::GetMhsInstByName(theirs, item.first);
            if (match == nullptr) {
                if (m_log == nullptr) return false;
                all = false;
                m_log->Note(MhsShortfall::MISSING_INSTANCE, &item.first,
                            [&] { return DescribeMissingInstance(item.first, item.second, container); });
                continue;
            }
            for (MhsInst::NodeType kind : internal::kInstanceKinds) {
                if (InstanceKindIncluded(item.second, match, kind, &item.first)) continue;
                if (m_log == nullptr) return false;
                all = false;
            }
        }
        for (Mhs::NodeType kind : internal::kSystemKinds) {
            if (SystemKindIncluded(contained, container, kind)) continue;
            if (m_log == nullptr) return false;
            all = false;
        }
        return all;
    }

private:
    // Every named instance is collected before anything is compared.
    static std::vector<std::pair<StringBase, const MhsInst*>> NamedInstances(const Mhs* contained)
    {
        const std::vector<PsfComp*>& ours = contained->GetPsfCompSeqRef(Mhs::NODE_INSTANCE);
        std::vector<std::pair<StringBase, const MhsInst*>> named;
        named.reserve(ours.size());
        for (const PsfComp* comp : ours) {
            const MhsInst* inst = static_cast<const MhsInst*>(comp);
            if (const Property* name = inst->GetPropertyByName(MhsInst::NODE_PARAMETER, "INSTANCE"))
                named.emplace_back(name->GetValueStr(), inst);
        }
        return named;
    }

    template <class List> static bool Matched(const Property* p, const List& container)
    {
        const StringBase name = p->GetName();
        const StringBase value = p->GetValueStr();
        for (const auto* q_item : container) {
            const Property* q = internal::AsProperty(q_item);
            if (q->GetName() == name && q->GetValueStr() == value && FirstUnmatchedSub(p, q) == nullptr)
                return true;
        }
        return false;
    }

    bool m_strict;
    internal::ShortfallLog* m_log;
};

} // namespace

namespace internal {

bool WalkInclusion(const Mhs* container, const Mhs* contained, bool strict, ShortfallLog* log)
{
    return InclusionWalk(strict, log).DescriptionIncluded(container, contained);
}

bool SubPropertiesIncluded(const Property* contained, const Property* container)
{
    return FirstUnmatchedSub(contained, container) == nullptr;
}

bool InstanceKindIncluded(const MhsInst* contained, const MhsInst* container, MhsInst::NodeType kind)
{
    return InclusionWalk(false, nullptr).InstanceKindIncluded(contained, container, kind);
}

bool SystemKindIncluded(const Mhs* contained, const Mhs* container, Mhs::NodeType kind)
{
    return InclusionWalk(false, nullptr).SystemKindIncluded(contained, container, kind);
}

} // namespace internal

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
    return internal::WalkInclusion(container, contained, options.strict, nullptr);
}

// The local description is destroyed on every path, an exception's too.
bool MhsInclusion::IncludesStr(const Mhs* container, StringBase text, const MhsCheckOptions& options)
{
    Mhs local;
    return internal::PopulationErrors(text, &local, options.form) == 0 &&
           Includes(container, &local, options);
}

MhsShortfallList MhsInclusion::Shortfalls(const Mhs* container, const Mhs* contained,
                                          const MhsCheckOptions& options)
{
    internal::ShortfallLog log(options.max_shortfalls);
    internal::WalkInclusion(container, contained, options.strict, &log);
    MhsShortfallList list;
    list.total = log.total;
    list.shortfalls = std::move(log.shortfalls);
    return list;
}

MhsInclusion::MhsInclusion() {}

} // namespace KestHardwareTestUtils
