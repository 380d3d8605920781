// The comparison walks behind the checks of inclusion and absence, the
// explanations and the shortfalls as data, and what they note in their
// place log. Internal: neither installed nor exported.
#ifndef KESTHARDWARETESTUTILS_INCLUSION_H
#define KESTHARDWARETESTUTILS_INCLUSION_H

#include "CheckRules.h"
#include "ModelKinds.h"
#include "PlaceLog.h"

#include <KestHardwareTestUtils/MhsInclusion.h>

#include <cstddef>
#include <vector>

namespace KestHardwareTestUtils {
namespace internal {

// One shortfall as a walk finds it: pointers into the two descriptions,
// cheap to note, sort and drop. Only the ones shown are described, which
// takes copies and, for "did you mean", a look at every name of the kind.
struct Finding {
    MhsShortfall::What what;
    // Of the entry; NODE_INSTANCE for an instance as a whole, or a side.
    KestHardware::NodeKinds::NodeType kind;
    const KestBase::PsfComp* source; // the expected entry or instance; null for a side
    const MhsInst* instance;         // the expected instance it stands in; null at system level
    const MhsInst* container_inst;   // the container's instance of that name, when there is one
    const Property* present;         // PRESENT, for an entry: the container's entry that matches it
};

using ShortfallLog = PlaceLog<Finding>;
using ShownShortfalls = PlaceLog<MhsShortfall>;

// No instance and no system-level entry.
bool DescribesNothing(const Mhs* mhs);

// Where a finding stands: the walks note each at the place this gives.
Place PlaceOf(const Finding& finding);
// A finding in full, as MhsShortfall gives it; `strict` as the walk that
// found it (a lax container entry without sub-properties lacks nothing).
MhsShortfall Describe(const Finding& finding, const Mhs* container, bool strict);
// The findings kept in `log`, described.
ShownShortfalls DescribeAll(const ShortfallLog& log, const Mhs* container, bool strict);
// The findings of `all`, which keeps every one, in the order they stand in
// `record`'s text; the first `shown` of them (all for 0) described, each
// with its line and column.
ShownShortfalls InTextOrder(const ShortfallLog& all, const MhsPopulation& record, const Mhs* container,
                            bool strict, std::size_t shown);

// Whether `container` includes `contained` by the rules, or with `strict`
// by none of their lax rules. Without a log it stops at the first
// shortfall; with one it goes on and notes every shortfall there.
bool WalkInclusion(const Mhs* container, const Mhs* contained, bool strict, ShortfallLog* log);
// False, with the one shortfall noted, when a side describes nothing, the
// expectation before the container.
bool BothSidesDescribe(const Mhs* container, const Mhs* expected, ShortfallLog* log);
// The check of our own: as WalkInclusion, but an empty side fails first,
// the expectation before the container.
bool CheckInclusion(const Mhs* container, const Mhs* contained, bool strict, ShortfallLog* log);
// Whether nothing of `absent` is present in `container`, an empty side
// failing as in CheckInclusion; the log as there.
bool CheckAbsence(const Mhs* container, const Mhs* absent, ShortfallLog* log);

enum class Check { INCLUSION, ABSENCE };
// CheckInclusion or CheckAbsence (which reads no `strict`).
bool RunCheck(Check check, const Mhs* container, const Mhs* other, bool strict, ShortfallLog* log);
// A check's shortfalls, the first options.max_shortfalls (all for 0)
// described: in the walk's order, or in the order of `record`'s text, from
// which `other` was populated.
ShownShortfalls ShownInWalkOrder(Check check, const Mhs* container, const Mhs* other,
                                 const MhsCheckOptions& options);
ShownShortfalls ShownInTextOrder(Check check, const Mhs* container, const Mhs* other,
                                 const MhsPopulation& record, const MhsCheckOptions& options);
MhsShortfallList ListOf(ShownShortfalls shown);

// The places where only a lax rule let the contained side pass, noted in
// `lax` as a strict walk would note them, whether or not the check holds.
void WalkLaxPasses(const Mhs* container, const Mhs* contained, ShortfallLog* lax);

// The three steps of the walk that the class's own checks answer for, with
// the lax rules: a container entry without sub-properties, or a container
// without entries of the kind, passes any.
bool SubPropertiesIncluded(const Property* contained, const Property* container);
bool InstanceKindIncluded(const MhsInst* contained, const MhsInst* container, MhsInst::NodeType kind);
bool SystemKindIncluded(const Mhs* contained, const Mhs* container, Mhs::NodeType kind);

// The first sub-property of `contained` that `container` does not match;
// null when all match. A container entry without any sub-properties matches
// them all, unless `strict`.
const KestBase::NameValue* FirstUnmatchedSub(const Property* contained, const Property* container,
                                             bool strict);
// The first entry of `container` of the name and value of `p` (an entry of
// `kind`) whose sub-properties include its own; null when there is none.
// Values compare by the check's rules, and an entry it ignores matches
// nothing.
template <class List, class Accepts>
const Property* MatchedBy(const Property* p, const List& container, bool strict, Accepts accepts)
{
    const StringBase name = p->GetName();
    const StringBase value = p->GetValueStr();
    for (const auto* item : container) {
        const Property* q = AsProperty(item);
        if (q->GetName() == name && accepts(q, name, value) && FirstUnmatchedSub(p, q, strict) == nullptr)
            return q;
    }
    return nullptr;
}
// A check without rules compares the value's bytes and nothing more: the
// one test of the rules is made once per entry, not once per candidate.
template <class List> const Property* Matched(const Property* p, const List& container, bool strict, int kind)
{
    if (ActiveRules() == nullptr)
        return MatchedBy(p, container, strict,
                         [](const Property* q, const StringBase&, const StringBase& value) {
                             return q->GetValueStr() == value;
                         });
    return MatchedBy(p, container, strict,
                     [kind](const Property* q, const StringBase& name, const StringBase& value) {
                         return ValueMatches(value, q->GetValueStr(), kind, name) && !IsIgnored(q);
                     });
}

// The instance's name, and whether it has one.
bool InstanceName(const MhsInst* inst, StringBase* name);

} // namespace internal
} // namespace KestHardwareTestUtils

#endif // KESTHARDWARETESTUTILS_INCLUSION_H
