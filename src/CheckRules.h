// The rules that a check asks for beyond comparing bytes (ignore rules,
// placeholders, numbers by value), read once per check and in force on this
// thread while the check walks: the walks ask ActiveRules() at the few
// places where a rule decides, and with no rule asked for they compare
// bytes exactly as they always have. Internal: neither installed nor
// exported.
#ifndef KESTHARDWARETESTUTILS_CHECKRULES_H
#define KESTHARDWARETESTUTILS_CHECKRULES_H

#include "IgnoreRules.h"
#include "ValueMatch.h"

#include <KestHardwareTestUtils/MhsInclusion.h>

#include <atomic>
#include <memory>

namespace KestHardwareTestUtils {
namespace internal {

// While it lives, the rules of one check are in force on this thread. It
// reads them from the options and the two sides: `found` is the side
// searched (the container, the first of an equality), `expected` the side
// that may hold placeholders. With none of the options set it does nothing.
class CheckRules {
public:
    // With `as_walked`, the ignore rules mark only the instances left out
    // whole, and the walk marks each pair of lists as it reaches them
    // (MarkPair): for a walk that only answers and reaches every list when
    // it answers true, which is when whether each rule matched counts
    // (Unmatched after the walk). The counts of each side are not kept.
    CheckRules(const MhsCheckOptions& options, const Mhs* found, const Mhs* expected, bool as_walked = false);
    ~CheckRules();
    CheckRules(const CheckRules&) = delete;
    CheckRules& operator=(const CheckRules&) = delete;

    // A rule that does not read or matches nothing, or an unknown
    // placeholder: the check fails with this, whatever the sides hold.
    bool Broken() const { return !m_broken.IsEmpty(); }
    const StringBase& BrokenWhy() const { return m_broken; }
    // What an explanation ends with: "\n  N entries ignored by ..." with
    // ignore rules, else nothing.
    StringBase Tally(const char* found_side, const char* expected_side) const;

    // A walk's check marked as walked: "ignore rule '...' matched nothing"
    // for the first rule that matched nothing in the lists reached, or
    // empty.
    StringBase Unmatched() const { return m_ignored != nullptr ? m_ignored->Unmatched() : StringBase(); }
    // A check marked as walked: what its rules leave out of two lists of
    // one kind that the walk is about to compare; nothing otherwise. The
    // marks are the walk's own record, not the rules', hence const.
    template <class List>
    void MarkPair(const List& first, const List& second, int kind, const StringBase* first_instance,
                  const StringBase* second_instance) const
    {
        if (m_as_walked && m_ignored != nullptr)
            m_ignored->MarkPair(first, second, kind, first_instance, second_instance);
    }

    const ValueRules& Values() const { return m_values; }
    // The rules' record of a check marked as walked, which the walk keeps;
    // null otherwise.
    IgnoredSet* Walked() const { return m_as_walked ? m_ignored.get() : nullptr; }
    const IgnoredSet* Ignored() const { return m_ignored.get(); }

    // Whether the rules leave out a member of the list at that address.
    bool LeaveMemberOf(const void* list) const
    {
        return m_ignored != nullptr && m_ignored->LeavesMember(list);
    }
    // Whether the list compares as it would without rules: values as bytes,
    // and nothing of it, nor of its entries' sub-properties, left out.
    bool Untouched(const void* list) const
    {
        return m_values.Bytes() &&
               (m_ignored == nullptr || (!m_ignored->LeavesMember(list) && !m_ignored->LeavesSubOf(list)));
    }

private:
    void ReadIgnoreRules(const MhsCheckOptions& options, const Mhs* found, const Mhs* expected);
    void ReadIgnoreRules(const MhsCheckOptions& options);
    void FindUnknownPlaceholders(const Mhs* expected);

    bool m_active;
    bool m_as_walked;
    ValueRules m_values;
    std::unique_ptr<IgnoredSet> m_ignored;
    StringBase m_broken;
    const CheckRules* m_outer = nullptr;
};

// How many checks with rules are in progress, on any thread. While there is
// none, which is every check that sets no option, the walks learn so from
// one load of this, not from the thread's record.
extern std::atomic<unsigned> g_checks_with_rules;
const CheckRules* ThreadRules();

// The rules of the check in progress on this thread; null when it asks for
// none.
inline const CheckRules* ActiveRules()
{
    return g_checks_with_rules.load(std::memory_order_relaxed) == 0 ? nullptr : ThreadRules();
}

// While it lives, the walk on this thread compares as without rules: for
// lists that the rules do not touch, so that those cost what they always
// have. With `suspend` false it does nothing.
class RulesSuspended {
public:
    explicit RulesSuspended(bool suspend);
    ~RulesSuspended();
    RulesSuspended(const RulesSuspended&) = delete;
    RulesSuspended& operator=(const RulesSuspended&) = delete;

private:
    const CheckRules* m_suspended;
};

// Whether two lists of the check in progress compare as without rules.
inline bool UntouchedByRules(const void* a, const void* b)
{
    const CheckRules* rules = ActiveRules();
    return rules != nullptr && rules->Untouched(a) && rules->Untouched(b);
}

// Whether a value found satisfies the expected one of an entry of that kind
// and name (or a sub-property of that name, or an IP name). With
// `placeholders` false a placeholder is read as written, for the pairing
// that tries exact matches first.
inline bool ValueMatches(const StringBase& expected, const StringBase& found, int kind,
                         const StringBase& name, bool placeholders = true)
{
    const CheckRules* rules = ActiveRules();
    if (rules == nullptr) return expected == found;
    const ValueSlot slot = SlotOfEntry(kind, name);
    return placeholders ? rules->Values().Matches(expected, found, slot)
                        : rules->Values().Same(expected, found, slot);
}
inline bool SubValueMatches(const StringBase& expected, const StringBase& found, const StringBase& name,
                            bool placeholders = true)
{
    const CheckRules* rules = ActiveRules();
    if (rules == nullptr) return expected == found;
    const ValueSlot slot = SlotOfSub(name);
    return placeholders ? rules->Values().Matches(expected, found, slot)
                        : rules->Values().Same(expected, found, slot);
}
inline bool IpNameMatches(const StringBase& expected, const StringBase& found)
{
    const CheckRules* rules = ActiveRules();
    if (rules == nullptr || !rules->Values().Placeholders()) return expected == found;
    return rules->Values().Matches(expected, found, ValueSlot::ANY);
}
// Whether the check in progress has placeholders to pair after exact matches.
inline bool PlaceholdersAsked()
{
    const CheckRules* rules = ActiveRules();
    return rules != nullptr && rules->Values().Placeholders();
}

// Whether the ignore rules leave out this instance, entry or sub-property.
inline bool IsIgnored(const void* comp)
{
    const CheckRules* rules = ActiveRules();
    return rules != nullptr && rules->Ignored() != nullptr && rules->Ignored()->Has(comp);
}

// The one shortfall, or difference, of a check whose rules are broken.
MhsShortfallList BrokenList(const CheckRules& rules);
MhsDifferenceList BrokenDifferences(const CheckRules& rules);

// Equality's sub-property lists under the rules: what each side keeps, each
// of the first's with a partner of its name whose value the second's
// (perhaps a placeholder, when `placeholders`) is satisfied by.
bool SameSubPropertiesByRules(const Property* a, const Property* b, bool placeholders);
// Equality's entries under the rules: `a` the first's, `b` the second's,
// whose values may be placeholders (read as written unless `placeholders`).
// In a unit of its own, so that the comparison of a check without rules
// stays as small as it was.
bool SameEntryByRules(const Property* a, const Property* b, int kind, bool placeholders);

// Equality's lists under ignore rules alone (values as bytes), in step: the
// entries that each leaves in, in order, pairwise of the same name and
// value, with the same sub-properties left in, in order. True says the
// lists are equal; false only that they are not in step, and the general
// comparison answers. No list is copied: what two equal descriptions most
// often hold costs what it costs without rules, and a look-up per entry.
bool SameInStepByRules(const std::vector<Property*>& a, const std::vector<Property*>& b,
                       const CheckRules& rules);
bool SameInStepByRules(const std::vector<KestBase::PsfComp*>& a, const std::vector<KestBase::PsfComp*>& b,
                       const CheckRules& rules);

// Equality's lists of a check marked as walked, with values as bytes: the
// rules that apply to the two lists decide each entry and sub-property as
// the comparison reaches it, in step as above, with no mark and no set.
// False too when no rule applies to either list (they compare as without
// rules) or when the check is not marked as walked.
bool SameInStepAsWalked(const std::vector<Property*>& a, const std::vector<Property*>& b, int kind,
                        const StringBase* first_instance, const StringBase* second_instance,
                        const CheckRules& rules);
bool SameInStepAsWalked(const std::vector<KestBase::PsfComp*>& a, const std::vector<KestBase::PsfComp*>& b,
                        int kind, const StringBase* first_instance, const StringBase* second_instance,
                        const CheckRules& rules);

// Whether the check in progress leaves anything out.
inline bool IgnoresAnything()
{
    const CheckRules* rules = ActiveRules();
    return rules != nullptr && rules->Ignored() != nullptr && rules->Ignored()->Any();
}

// The entries (or sub-properties, or instances) of a list that the ignore
// rules leave in, in order.
template <class T, class As> std::vector<const As*> KeptAs(const std::vector<T*>& list)
{
    std::vector<const As*> out;
    out.reserve(list.size());
    for (T* item : list)
        if (!IsIgnored(item)) out.push_back(static_cast<const As*>(item));
    return out;
}
inline std::vector<const Property*> Kept(const std::vector<Property*>& list)
{
    return KeptAs<Property, Property>(list);
}
inline std::vector<const Property*> Kept(const std::vector<const Property*>& list)
{
    return KeptAs<const Property, Property>(list);
}
inline std::vector<const Property*> Kept(const std::vector<KestBase::PsfComp*>& list)
{
    return KeptAs<KestBase::PsfComp, Property>(list);
}
inline std::vector<const KestBase::NameValue*> Kept(const std::vector<KestBase::NameValue*>& list)
{
    return KeptAs<KestBase::NameValue, KestBase::NameValue>(list);
}
// Whether the rules leave out an instance of `mhs`.
bool LeavesInstanceOf(const Mhs* mhs);
// A description's instances that the rules leave in; none without rules.
std::vector<KestBase::PsfComp*> KeptInstances(const Mhs* mhs);
// Whether the rules leave nothing of `mhs`: no instance, no entry.
bool LeftEmpty(const Mhs* mhs);

// What an explanation says after a candidate that holds a sub-property of
// the name lacked whose value does not match `expected`: the placeholder
// note, or nothing.
StringBase SubValueNote(const StringBase& expected);

// What an explanation says after a candidate whose value differs.
StringBase ValueDiffers(const StringBase& expected, const StringBase& found, int kind,
                        const StringBase& name);

} // namespace internal
} // namespace KestHardwareTestUtils

#endif // KESTHARDWARETESTUTILS_CHECKRULES_H
