// Whether nothing of one description is present in another: the absence
// walk, for Excludes and the presences as data.
#include "Inclusion.h"

#include <utility>

namespace KestHardwareTestUtils {

using KestBase::PsfComp;
using KestHardware::MhsInstUtil;

namespace {

bool IsInstanceName(const Property* p, MhsInst::NodeType kind)
{
    return kind == MhsInst::NODE_PARAMETER && p->GetName() == StringBase("INSTANCE");
}

// An instance that holds nothing but its PARAMETER INSTANCE stands for the
// instance as a whole.
bool HoldsOnlyItsName(const MhsInst* inst)
{
    // What the ignore rules leave out is not held.
    for (MhsInst::NodeType kind : internal::kInstanceKinds)
        for (const Property* p : inst->GetPropSeqRef(kind))
            if (!IsInstanceName(p, kind) && !internal::IsIgnored(p)) return false;
    return true;
}

// Without a log it only answers, and stops at the first presence; with one
// it goes on and notes every one on the way.
class AbsenceWalk {
public:
    explicit AbsenceWalk(internal::ShortfallLog* log) : m_log(log) {}

    bool NothingPresent(const Mhs* container, const Mhs* absent)
    {
        bool none = true;
        for (const PsfComp* comp : absent->GetPsfCompSeqRef(Mhs::NODE_INSTANCE)) {
            if (internal::IsIgnored(comp)) continue;
            if (InstanceAbsent(static_cast<const MhsInst*>(comp), container)) continue;
            if (m_log == nullptr) return false;
            none = false;
        }
        for (Mhs::NodeType kind : internal::kSystemKinds) {
            const internal::Finding at{MhsShortfall::PRESENT, kind, nullptr, nullptr, nullptr, nullptr};
            if (EntriesAbsent(absent->GetPsfCompSeqRef(kind), container->GetPsfCompSeqRef(kind), at))
                continue;
            if (m_log == nullptr) return false;
            none = false;
        }
        return none;
    }

private:
    // False, noted, when `what` is found.
    bool Found(const internal::Finding& what)
    {
        if (m_log != nullptr) m_log->Note(internal::PlaceOf(what), [&] { return what; });
        return false;
    }

    bool InstanceAbsent(const MhsInst* inst, const Mhs* container)
    {
        StringBase name;
        if (!internal::InstanceName(inst, &name))
            return Found(internal::Finding{MhsShortfall::UNNAMED_INSTANCE, Mhs::NODE_INSTANCE, inst, nullptr,
                                           nullptr, nullptr});
        const MhsInst* match =
            MhsInstUtil::GetMhsInstByName(container->GetPsfCompSeqRef(Mhs::NODE_INSTANCE), name);
        // An instance the rules leave out of the container holds nothing.
        if (match == nullptr || internal::IsIgnored(match)) return true;
        if (HoldsOnlyItsName(inst))
            return Found(
                internal::Finding{MhsShortfall::PRESENT, Mhs::NODE_INSTANCE, inst, inst, match, nullptr});
        bool none = true;
        for (MhsInst::NodeType kind : internal::kInstanceKinds) {
            const internal::Finding at{MhsShortfall::PRESENT, kind, nullptr, inst, match, nullptr};
            if (EntriesAbsent(inst->GetPropSeqRef(kind), match->GetPropSeqRef(kind), at)) continue;
            if (m_log == nullptr) return false;
            none = false;
        }
        return none;
    }

    // No entry of `absent` matches one of `container`'s by the strict rule;
    // the instance's own name takes no part.
    template <class List> bool EntriesAbsent(const List& absent, const List& container, internal::Finding at)
    {
        const internal::RulesSuspended plain(internal::UntouchedByRules(&absent, &container));
        bool none = true;
        for (const auto* item : absent) {
            const Property* p = internal::AsProperty(item);
            if (at.instance != nullptr && IsInstanceName(p, at.kind)) continue;
            if (internal::IsIgnored(p)) continue;
            const Property* q = internal::Matched(p, container, true, at.kind);
            if (q == nullptr) continue;
            at.source = p;
            at.present = q;
            none = Found(at);
            if (m_log == nullptr) return false;
        }
        return none;
    }

    internal::ShortfallLog* m_log;
};

} // namespace

namespace internal {

bool CheckAbsence(const Mhs* container, const Mhs* absent, ShortfallLog* log)
{
    if (!BothSidesDescribe(container, absent, log)) return false;
    return AbsenceWalk(log).NothingPresent(container, absent);
}

} // namespace internal

bool MhsInclusion::Excludes(const Mhs* container, const Mhs* absent, const MhsCheckOptions& options)
{
    const internal::CheckRules rules(options, container, absent);
    if (rules.Broken()) return false;
    return internal::CheckAbsence(container, absent, nullptr);
}

MhsShortfallList MhsInclusion::Presences(const Mhs* container, const Mhs* absent,
                                         const MhsCheckOptions& options)
{
    const internal::CheckRules rules(options, container, absent);
    if (rules.Broken()) return internal::BrokenList(rules);
    return internal::ListOf(internal::ShownInWalkOrder(internal::Check::ABSENCE, container, absent, options));
}

} // namespace KestHardwareTestUtils
