// The ignore rules of a check: what each rule reads as, and the entries,
// sub-properties and instances of a description that the rules leave out,
// each rule's matches and the number left out on each side. Internal:
// neither installed nor exported.
#ifndef KESTHARDWARETESTUTILS_IGNORERULES_H
#define KESTHARDWARETESTUTILS_IGNORERULES_H

#include <KestHardwareTestUtils/MhsInclusion.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace KestHardwareTestUtils {
namespace internal {

// "[INSTGLOB: ](BEGIN IPGLOB | KEYWORD NAMEGLOB[, SUBGLOB])", read.
struct IgnoreRule {
    std::string text;
    bool in_instances_only = false; // an instance pattern was given
    std::string instance;           // its pattern
    bool whole_instance = false;    // BEGIN IPGLOB
    int kind = 0;                   // the keyword's kind, for an entry rule
    std::string name;               // IPGLOB or NAMEGLOB
    bool sub = false;               // a SUBGLOB was given
    std::string sub_name;
    // Without '*' or '?': compared as bytes, with the model's own
    // comparison of its names (a look at the lengths first, no call).
    bool name_plain = false;
    bool sub_plain = false;
    StringBase plain_name;
    StringBase plain_sub_name;
};

// Reads `text` into `rule`; false, with the complaint in `why`, for a text
// that does not read as a rule or that would leave out PARAMETER INSTANCE.
bool ReadIgnoreRule(const std::string& text, IgnoreRule* rule, StringBase* why);

// A set of addresses, open addressing: the walks ask it of every entry of
// the lists the rules touch, so a look-up is a probe or two of one array,
// with no node to chase.
class AddressSet {
public:
    bool Insert(const void* p);
    std::size_t Count(const void* p) const
    {
        if (m_size == 0) return 0;
        for (std::size_t i = Slot(p);; i = (i + 1) & m_mask) {
            if (m_slots[i] == p) return 1;
            if (m_slots[i] == nullptr) return 0;
        }
    }
    bool Empty() const { return m_size == 0; }
    // Forgets every address, at the cost of those inserted.
    void Clear();

private:
    std::size_t Slot(const void* p) const
    {
        const std::uint64_t h =
            static_cast<std::uint64_t>(reinterpret_cast<std::uintptr_t>(p)) * 0x9E3779B97F4A7C15ull;
        return static_cast<std::size_t>(h >> 32) & m_mask;
    }
    void Grow();

    std::vector<const void*> m_slots;
    std::vector<std::size_t> m_used; // the slots filled, for Clear
    std::size_t m_mask = 0;
    std::size_t m_size = 0;
};

class IgnoredSet;

// The rules that apply to one list: all of them, those an entry's name
// must be tested against, and the sub-property rules of every name, which
// apply to the sub-properties of every entry without a test.
struct RuleSelection {
    std::vector<std::size_t> applying;
    std::vector<std::size_t> named;
    std::vector<std::size_t> every_sub;
    void Clear();
    void Add(const IgnoreRule& rule, std::size_t r);
};

// The rules that apply to one list, found once as a walk reaches it, then
// asked of each entry in turn and of the sub-properties of the entry last
// asked: what they leave out, decided by position as the walk goes, with
// no set. Each rule's matches are noted as Mark would note them.
class ListRules {
public:
    // One for each side at a time: it works in the set's scratch of `side`.
    ListRules(IgnoredSet& set, int kind, const StringBase* instance, int side);
    bool None() const { return m_rules->applying.empty(); }
    // `name` is the entry's or sub-property's GetName, which the caller
    // holds already for its own comparison.
    bool EntryLeftOut(const Property* entry, const StringBase& name);
    // Inline: most entries have no sub-property rule, and then their
    // sub-properties cost no call.
    bool SubLeftOut(const StringBase& name) { return !m_subs->empty() && SubMatched(name); }
    // Whether the two apply the same rules: then an entry of one side
    // named as one of the other is decided as that one was, and so are
    // their sub-properties of one name.
    bool SameRulesAs(const ListRules& other) const
    {
        return m_rules == other.m_rules || m_rules->applying == other.m_rules->applying;
    }
    // Takes the decision of `other` on an entry of the same name that it
    // kept, with the sub-property rules that name it. `other` is asked of
    // no entry before this one's sub-properties are.
    void KeptAs(const ListRules& other) { m_subs = other.m_subs; }

private:
    bool SubMatched(const StringBase& name);

    IgnoredSet& m_set;
    bool m_in_parameters;
    // Those of the kind, where no rule of the kind names instances; else
    // the scratch of the side.
    const RuleSelection* m_rules;
    std::vector<std::size_t>& m_sub_rules;  // of the entry last asked, when some named rule names it
    const std::vector<std::size_t>* m_subs; // the sub-property rules of the entry last asked
};

// What the rules leave out of the two sides of one check.
class IgnoredSet {
public:
    explicit IgnoredSet(std::vector<IgnoreRule> rules);

    // Marks what the rules leave out of `mhs`, as side 0 or 1.
    void Mark(const Mhs* mhs, int side);
    // For a walk that marks lists as it reaches them: the instances that
    // the rules leave out whole, and nothing else.
    void MarkInstances(const Mhs* mhs, int side);
    // Forgets what was marked, then marks what the rules leave out of the
    // two lists of one kind that a walk is about to compare (of instances
    // of those names; null at system level) and of their entries'
    // sub-properties. The counts of each side are then not kept; the
    // matches of each rule are, for the lists reached.
    template <class List>
    void MarkPair(const List& first, const List& second, int kind, const StringBase* first_instance,
                  const StringBase* second_instance);

    bool Has(const void* comp) const { return m_left_out.Count(comp) != 0; }
    bool Any() const { return !m_left_out.Empty(); }
    // Whether the rules leave out a member of the list at that address (an
    // entry list, a description's instance list, an entry's sub-properties);
    // and whether they leave out any sub-property of the list's entries.
    // Lists of neither kind compare as without rules.
    bool LeavesMember(const void* list) const { return m_lists_left.Count(list) != 0; }
    bool LeavesSubOf(const void* list) const { return m_lists_with_subs_left.Count(list) != 0; }

    // "ignore rule '...' matched nothing" for the first rule that matched
    // nothing on either side; empty when every rule matched something.
    StringBase Unmatched() const;
    // "N entries ignored by 2 rules" for each side, as an explanation ends.
    StringBase Tally(const char* first_side, const char* second_side) const;

private:
    friend class ListRules;
    bool Applies(const IgnoreRule& rule, int kind, const StringBase* instance) const;
    bool MarkInstance(const MhsInst* inst, int side);
    bool WholeInstance(const MhsInst* inst);
    template <class List>
    void MarkEntries(const List& entries, int kind, const StringBase* instance, int side);
    void Leave(const void* comp, const void* list, int side);
    void Forget();
    void MarkSubs(std::size_t r, const Property* entry, const void* entries, int side);

    std::vector<IgnoreRule> m_rules;
    std::vector<bool> m_matched;
    // The entry rules of each kind, by the kind's number, found once for
    // the lists that a walk reaches.
    std::vector<std::vector<std::size_t>> m_rules_of_kind;
    // Of each kind, the rules of its lists, when no rule of the kind names
    // instances: the same for every list of the kind.
    std::vector<RuleSelection> m_selection_of_kind;
    std::vector<bool> m_kind_by_instance;
    // Scratch of MarkEntries: the rules that apply to the list at hand;
    // of the ListRules of each side, the same and those of its entry.
    std::vector<std::size_t> m_applying;
    RuleSelection m_side_selection[2];
    std::vector<std::size_t> m_side_sub_rules[2];
    const std::vector<std::size_t> m_no_rules;
    std::size_t m_count[2] = {0, 0};
    AddressSet m_left_out;
    AddressSet m_lists_left;
    AddressSet m_lists_with_subs_left;
    // The lists inserted last: what is left out of one list comes together.
    const void* m_last_list = nullptr;
    const void* m_last_list_with_subs = nullptr;
};

} // namespace internal
} // namespace KestHardwareTestUtils

#endif // KESTHARDWARETESTUTILS_IGNORERULES_H
