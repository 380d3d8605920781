// Whether one description includes another: one walk for the answer, the
// explanation and the shortfalls as data.
#include "Inclusion.h"

#include "Population.h"

#include <algorithm>
#include <utility>

namespace KestHardwareTestUtils {

using KestBase::NameValue;
using KestBase::PsfComp;
using KestHardware::MhsInstUtil;

namespace {

// Where an entry list of the contained side is compared: in an instance
// (with the container's instance that bears its name) or at system level.
struct EntryPlace {
    const MhsInst* instance;       // the contained instance; null at system level
    const MhsInst* container_inst; // null at system level
    KestHardware::NodeKinds::NodeType kind;
};

internal::Finding FindingAt(MhsShortfall::What what, const PsfComp* source, const EntryPlace& place)
{
    return internal::Finding{what, place.kind, source, place.instance, place.container_inst, nullptr};
}

internal::Finding InstanceFinding(MhsShortfall::What what, const MhsInst* inst, const MhsInst* container_inst)
{
    return internal::Finding{what,           Mhs::NODE_INSTANCE,
                             inst,           what == MhsShortfall::UNNAMED_INSTANCE ? nullptr : inst,
                             container_inst, nullptr};
}

void Note(internal::ShortfallLog* log, const internal::Finding& finding)
{
    log->Note(internal::PlaceOf(finding), [&] { return finding; });
}

// A contained instance and the name it is compared by; `named` false for an
// instance without PARAMETER INSTANCE, which the lax rules skip.
struct ContainedInstance {
    StringBase name;
    const MhsInst* inst;
    bool named;
};

// Without a log it only answers, and stops at the first shortfall; with one
// it goes on and notes every shortfall on the way. A lax walk may keep a
// second log of the places where only a lax rule let the contained side
// pass: what a strict walk would note there.
class InclusionWalk {
public:
    InclusionWalk(bool strict, internal::ShortfallLog* log, internal::ShortfallLog* lax = nullptr)
        : m_strict(strict), m_log(log), m_lax(strict ? nullptr : lax)
    {
    }

    // Every contained entry is matched by one of the container's, or the
    // container has none of this kind at all (a pass unless strict).
    template <class List>
    bool EntriesIncluded(const List& contained, const List& container, const EntryPlace& place)
    {
        if (container.empty()) return KindMissing(contained, place);
        const internal::RulesSuspended plain(internal::UntouchedByRules(&contained, &container));
        bool all = true;
        const bool ignoring = internal::IgnoresAnything();
        for (const auto* item : contained) {
            const Property* p = internal::AsProperty(item);
            if (ignoring && internal::IsIgnored(p)) continue;
            const Property* q = internal::Matched(p, container, m_strict, place.kind);
            if (q != nullptr) {
                if (m_lax != nullptr && q->GetPsfCompSeqRef().empty() && !p->GetPsfCompSeqRef().empty() &&
                    internal::Matched(p, container, true, place.kind) == nullptr)
                    Note(m_lax, FindingAt(MhsShortfall::UNMATCHED_ENTRY, p, place));
                continue;
            }
            if (m_log == nullptr) return false;
            all = false;
            Note(m_log, FindingAt(MhsShortfall::UNMATCHED_ENTRY, p, place));
        }
        return all;
    }

    bool InstanceKindIncluded(const MhsInst* contained, const MhsInst* container, MhsInst::NodeType kind)
    {
        return EntriesIncluded(contained->GetPropSeqRef(kind), container->GetPropSeqRef(kind),
                               EntryPlace{contained, container, kind});
    }

    bool SystemKindIncluded(const Mhs* contained, const Mhs* container, Mhs::NodeType kind)
    {
        return EntriesIncluded(contained->GetPsfCompSeqRef(kind), container->GetPsfCompSeqRef(kind),
                               EntryPlace{nullptr, nullptr, kind});
    }

    bool DescriptionIncluded(const Mhs* container, const Mhs* contained)
    {
        bool all = true;
        for (const ContainedInstance& item : Instances(contained)) {
            if (InstanceIncluded(item, container)) continue;
            if (m_log == nullptr) return false;
            all = false;
        }
        for (Mhs::NodeType kind : internal::kSystemKinds) {
            if (SystemKindIncluded(contained, container, kind)) continue;
            if (m_log == nullptr) return false;
            all = false;
        }
        return all;
    }

private:
    // Where a lax rule decides: the log of shortfalls when strict, else
    // the log of lax passes, if any.
    internal::ShortfallLog* LaxRuleLog() const { return m_strict ? m_log : m_lax; }

    // A kind the container has no entry of: the lax rule passes every
    // contained entry of it.
    template <class List> bool KindMissing(const List& contained, const EntryPlace& place)
    {
        internal::ShortfallLog* log = LaxRuleLog();
        if (contained.empty() || log == nullptr) return contained.empty() || !m_strict;
        for (const auto* item : contained)
            Note(log, FindingAt(MhsShortfall::MISSING_KIND, internal::AsProperty(item), place));
        return !m_strict;
    }

    // The lax rules compare instances by name alone.
    bool SameIp(const MhsInst* contained, const MhsInst* match)
    {
        if (internal::IpNameMatches(contained->GetValueStr(), match->GetValueStr())) return true;
        internal::ShortfallLog* log = LaxRuleLog();
        if (log != nullptr) Note(log, InstanceFinding(MhsShortfall::DIFFERENT_IP, contained, match));
        return !m_strict;
    }

    bool InstanceIncluded(const ContainedInstance& item, const Mhs* container)
    {
        if (!item.named) {
            internal::ShortfallLog* log = LaxRuleLog();
            if (log != nullptr)
                Note(log, InstanceFinding(MhsShortfall::UNNAMED_INSTANCE, item.inst, nullptr));
            return !m_strict;
        }
        const MhsInst* match =
            MhsInstUtil::GetMhsInstByName(container->GetPsfCompSeqRef(Mhs::NODE_INSTANCE), item.name);
        if (match == nullptr) {
            if (m_log != nullptr)
                Note(m_log, InstanceFinding(MhsShortfall::MISSING_INSTANCE, item.inst, nullptr));
            return false;
        }
        // The container's instance of that name is one the ignore rules
        // leave out: said so, not as missing.
        if (internal::IsIgnored(match)) {
            if (m_log != nullptr)
                Note(m_log, InstanceFinding(MhsShortfall::IGNORED_INSTANCE, item.inst, match));
            return false;
        }
        bool all = SameIp(item.inst, match);
        if (!all && m_log == nullptr) return false;
        for (MhsInst::NodeType kind : internal::kInstanceKinds) {
            if (InstanceKindIncluded(item.inst, match, kind)) continue;
            if (m_log == nullptr) return false;
            all = false;
        }
        return all;
    }

    // Every instance, with the name it bears, is collected before anything
    // is compared.
    static std::vector<ContainedInstance> Instances(const Mhs* contained)
    {
        const std::vector<PsfComp*>& ours = contained->GetPsfCompSeqRef(Mhs::NODE_INSTANCE);
        std::vector<ContainedInstance> all;
        all.reserve(ours.size());
        for (const PsfComp* comp : ours) {
            const MhsInst* inst = static_cast<const MhsInst*>(comp);
            if (internal::IsIgnored(inst)) continue;
            ContainedInstance item{StringBase(), inst, false};
            item.named = internal::InstanceName(inst, &item.name);
            all.push_back(std::move(item));
        }
        return all;
    }

    bool m_strict;
    internal::ShortfallLog* m_log;
    internal::ShortfallLog* m_lax;
};

// FirstUnmatchedSub under the check's rules: what they ignore left out of
// both sides, values compared by them.
const NameValue* FirstUnmatchedSubByRules(const Property* contained, const std::vector<NameValue*>& theirs)
{
    for (const NameValue* c : contained->GetPsfCompSeqRef()) {
        if (internal::IsIgnored(c)) continue;
        const StringBase name = c->GetName();
        const StringBase value = c->GetValueStr();
        const auto same = [&](const NameValue* d) {
            return d->GetName() == name && internal::SubValueMatches(value, d->GetValueStr(), name) &&
                   !internal::IsIgnored(d);
        };
        if (std::none_of(theirs.begin(), theirs.end(), same)) return c;
    }
    return nullptr;
}

} // namespace

namespace internal {

const NameValue* FirstUnmatchedSub(const Property* contained, const Property* container, bool strict)
{
    const std::vector<NameValue*>& theirs = container->GetPsfCompSeqRef();
    if (theirs.empty() && !strict) return nullptr;
    if (ActiveRules() != nullptr) return FirstUnmatchedSubByRules(contained, theirs);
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

bool DescribesNothing(const Mhs* mhs)
{
    // A side the ignore rules leave empty describes nothing, as any empty side.
    if (IgnoresAnything()) return LeftEmpty(mhs);
    if (!mhs->GetPsfCompSeqRef(Mhs::NODE_INSTANCE).empty()) return false;
    for (Mhs::NodeType kind : kSystemKinds)
        if (!mhs->GetPsfCompSeqRef(kind).empty()) return false;
    return true;
}

bool WalkInclusion(const Mhs* container, const Mhs* contained, bool strict, ShortfallLog* log)
{
    return InclusionWalk(strict, log).DescriptionIncluded(container, contained);
}

bool BothSidesDescribe(const Mhs* container, const Mhs* expected, ShortfallLog* log)
{
    for (const MhsShortfall::What side : {MhsShortfall::EMPTY_EXPECTATION, MhsShortfall::EMPTY_CONTAINER}) {
        if (!DescribesNothing(side == MhsShortfall::EMPTY_EXPECTATION ? expected : container)) continue;
        if (log != nullptr) Note(log, Finding{side, Mhs::NODE_INSTANCE, nullptr, nullptr, nullptr, nullptr});
        return false;
    }
    return true;
}

bool CheckInclusion(const Mhs* container, const Mhs* contained, bool strict, ShortfallLog* log)
{
    return BothSidesDescribe(container, contained, log) && WalkInclusion(container, contained, strict, log);
}

bool RunCheck(Check check, const Mhs* container, const Mhs* other, bool strict, ShortfallLog* log)
{
    return check == Check::INCLUSION ? CheckInclusion(container, other, strict, log)
                                     : CheckAbsence(container, other, log);
}

ShownShortfalls ShownInWalkOrder(Check check, const Mhs* container, const Mhs* other,
                                 const MhsCheckOptions& options)
{
    ShortfallLog log(options.max_shortfalls);
    RunCheck(check, container, other, options.strict, &log);
    return DescribeAll(log, container, options.strict);
}

// Every finding is kept, cheap as it is; only those shown are described.
ShownShortfalls ShownInTextOrder(Check check, const Mhs* container, const Mhs* other,
                                 const MhsPopulation& record, const MhsCheckOptions& options)
{
    ShortfallLog all(0);
    RunCheck(check, container, other, options.strict, &all);
    return InTextOrder(all, record, container, options.strict, options.max_shortfalls);
}

MhsShortfallList ListOf(ShownShortfalls shown)
{
    MhsShortfallList list;
    list.total = shown.total;
    list.shortfalls = std::move(shown.findings);
    return list;
}

bool SubPropertiesIncluded(const Property* contained, const Property* container)
{
    return FirstUnmatchedSub(contained, container, false) == nullptr;
}

void WalkLaxPasses(const Mhs* container, const Mhs* contained, ShortfallLog* lax)
{
    // A log that keeps nothing but the count keeps the walk going past a
    // shortfall.
    ShortfallLog unmatched(1);
    InclusionWalk(false, &unmatched, lax).DescriptionIncluded(container, contained);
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
    return internal::WalkInclusion(container, contained, false, nullptr) ? 1 : 0;
}

// By the rules alone: an expectation that describes nothing, or one that
// warns, passes.
unsigned char MhsTestUtil::DoesMhsIncludeStr(const Mhs* container, StringBase text)
{
    Mhs local;
    return internal::PopulateCounting(text, &local, MhsTextForm::Statements).errors == 0 &&
                   internal::WalkInclusion(container, &local, false, nullptr)
               ? 1
               : 0;
}

bool MhsInclusion::Includes(const Mhs* container, const Mhs* contained, const MhsCheckOptions& options)
{
    const internal::CheckRules rules(options, container, contained);
    if (rules.Broken()) return false;
    return internal::CheckInclusion(container, contained, options.strict, nullptr);
}

// The local description is destroyed on every path, an exception's too.
bool MhsInclusion::IncludesStr(const Mhs* container, StringBase text, const MhsCheckOptions& options)
{
    Mhs local;
    const internal::PopulationCounts counts = internal::PopulateCounting(text, &local, options.form);
    if (counts.errors != 0 || (counts.warnings != 0 && !options.accept_warnings)) return false;
    return Includes(container, &local, options);
}

MhsShortfallList MhsInclusion::Shortfalls(const Mhs* container, const Mhs* contained,
                                          const MhsCheckOptions& options)
{
    const internal::CheckRules rules(options, container, contained);
    if (rules.Broken()) return internal::BrokenList(rules);
    return internal::ListOf(
        internal::ShownInWalkOrder(internal::Check::INCLUSION, container, contained, options));
}

MhsShortfallList MhsInclusion::Shortfalls(const Mhs* container, const Mhs* contained,
                                          const MhsPopulation& record, const MhsCheckOptions& options)
{
    const internal::CheckRules rules(options, container, contained);
    if (rules.Broken()) return internal::BrokenList(rules);
    return internal::ListOf(
        internal::ShownInTextOrder(internal::Check::INCLUSION, container, contained, record, options));
}

bool MhsInclusion::DescribesNothing(const Mhs* mhs)
{
    return internal::DescribesNothing(mhs);
}

MhsShortfallList MhsInclusion::LaxPasses(const Mhs* container, const Mhs* contained,
                                         const MhsCheckOptions& options)
{
    internal::ShortfallLog lax(options.max_shortfalls);
    internal::WalkLaxPasses(container, contained, &lax);
    return internal::ListOf(internal::DescribeAll(lax, container, true));
}

MhsInclusion::MhsInclusion() {}

} // namespace KestHardwareTestUtils
