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

#include <memory>

namespace KestHardwareTestUtils {
namespace internal {

// While it lives, the rules of one check are in force on this thread. It
// reads them from the options and the two sides: `found` is the side
// searched (the container, the first of an equality), `expected` the side
// that may hold placeholders. With none of the options set it does nothing.
class CheckRules {
public:
    CheckRules(const MhsCheckOptions& options, const Mhs* found, const Mhs* expected);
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

    const ValueRules& Values() const { return m_values; }
    const IgnoredSet* Ignored() const { return m_ignored.get(); }

private:
    void ReadIgnoreRules(const MhsCheckOptions& options, const Mhs* found, const Mhs* expected);
    void FindUnknownPlaceholders(const Mhs* expected);

    bool m_active;
    ValueRules m_values;
    std::unique_ptr<IgnoredSet> m_ignored;
    StringBase m_broken;
    const CheckRules* m_outer = nullptr;
};

// The rules of the check in progress on this thread; null when it asks for
// none.
const CheckRules* ActiveRules();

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
// A description's instances that the rules leave in; none without rules.
std::vector<KestBase::PsfComp*> KeptInstances(const Mhs* mhs);
// Whether the rules leave nothing of `mhs`: no instance, no entry.
bool LeftEmpty(const Mhs* mhs);

// What an explanation says after a candidate whose value differs.
StringBase ValueDiffers(const StringBase& expected, const StringBase& found, int kind,
                        const StringBase& name);

} // namespace internal
} // namespace KestHardwareTestUtils

#endif // KESTHARDWARETESTUTILS_CHECKRULES_H
