// Whether two descriptions are equal: one walk for the answer, the
// differences as data and their explanation.
#include "Equality.h"

#include "CheckRules.h"
#include "ModelKinds.h"
#include "Printer.h"

#include <algorithm>
#include <string>
#include <unordered_map>
#include <utility>

namespace KestHardwareTestUtils {

using KestBase::NameValue;
using KestBase::PsfComp;

namespace {

const std::size_t kUnpaired = static_cast<std::size_t>(-1);

std::string StdText(const StringBase& text)
{
    return std::string(text.GetString(), text.GetLength());
}

// Two sub-property lists hold the same sub-properties, each matched once,
// whatever their order. In order first, as population and copies leave them.
bool SameSubProperties(const Property* a, const Property* b)
{
    const std::vector<NameValue*>& x = a->GetPsfCompSeqRef();
    const std::vector<NameValue*>& y = b->GetPsfCompSeqRef();
    if (x.size() != y.size()) return false;
    const auto same = [](const NameValue* c, const NameValue* d) {
        return c->GetName() == d->GetName() && c->GetValueStr() == d->GetValueStr();
    };
    std::size_t start = 0;
    while (start < x.size() && same(x[start], y[start])) ++start;
    if (start == x.size()) return true;
    std::vector<bool> used(y.size(), false);
    for (std::size_t i = start; i < x.size(); ++i) {
        std::size_t j = start;
        while (j < y.size() && (used[j] || !same(x[i], y[j]))) ++j;
        if (j == y.size()) return false;
        used[j] = true;
    }
    return true;
}

// Every call inlined but the rules' one: without rules, the inner loop.
__attribute__((flatten)) bool SameEntry(const Property* a, const Property* b, int kind,
                                        bool placeholders = false)
{
    if (internal::ActiveRules() != nullptr) return internal::SameEntryByRules(a, b, kind, placeholders);
    return a->GetName() == b->GetName() && a->GetValueStr() == b->GetValueStr() && SameSubProperties(a, b);
}

// The entries of one kind of the two sides, each of the first's paired with
// an equal one of the second's, each used once. Equality of entries is an
// equivalence, so pairing greedily finds as many pairs as there can be: the
// lists are equal exactly when every entry is paired. The entries left over
// are looked up by name, for the differences. A placeholder pairs only after
// every exact match, in order, so that it never takes the partner that an
// exact entry needs.
class EntryPairing {
public:
    template <class List> EntryPairing(const List& first, const List& second, int kind)
    {
        partner.assign(first.size(), kUnpaired);
        taken.assign(second.size(), false);
        for (std::size_t i = 0; i < first.size() && i < second.size(); ++i) {
            if (!SameEntry(internal::AsProperty(first[i]), internal::AsProperty(second[i]), kind)) continue;
            partner[i] = i;
            taken[i] = true;
        }
        for (std::size_t j = 0; j < second.size(); ++j)
            if (!taken[j]) m_by_name[StdText(internal::AsProperty(second[j])->GetName())].push_back(j);
        PairByName(first, second, kind, false);
        if (internal::PlaceholdersAsked()) PairByName(first, second, kind, true);
    }

    bool Complete() const
    {
        for (bool t : taken)
            if (!t) return false;
        return partner.size() == taken.size();
    }

    // The second's entries of the name of `p` that were not paired in
    // place, in order; null when there is none.
    const std::vector<std::size_t>* SecondNamed(const Property* p) const
    {
        const auto found = m_by_name.find(StdText(p->GetName()));
        return found != m_by_name.end() ? &found->second : nullptr;
    }

    std::vector<std::size_t> partner; // of each of the first's entries: its equal, or kUnpaired
    std::vector<bool> taken;          // of each of the second's

private:
    template <class List> void PairByName(const List& first, const List& second, int kind, bool placeholders)
    {
        for (std::size_t i = 0; i < first.size(); ++i) {
            if (partner[i] != kUnpaired) continue;
            const Property* p = internal::AsProperty(first[i]);
            const std::vector<std::size_t>* named = SecondNamed(p);
            if (named == nullptr) continue;
            for (std::size_t j : *named) {
                if (taken[j] || !SameEntry(p, internal::AsProperty(second[j]), kind, placeholders)) continue;
                partner[i] = j;
                taken[j] = true;
                break;
            }
        }
    }

    std::unordered_map<std::string, std::vector<std::size_t>> m_by_name;
};

// What an instance is matched by: its name, or without one its IP name.
struct InstanceKey {
    bool named;
    StringBase text;
};

InstanceKey KeyOf(const MhsInst* inst)
{
    if (const Property* name = inst->GetPropertyByName(MhsInst::NODE_PARAMETER, "INSTANCE"))
        return InstanceKey{true, name->GetValueStr()};
    return InstanceKey{false, inst->GetValueStr()};
}

std::string GroupKey(const InstanceKey& key)
{
    return (key.named ? "N" : "U") + StdText(key.text);
}

// The instances of one side, with the key of each and its order among
// those of that key, from 1.
struct InstanceSide {
    explicit InstanceSide(const Mhs* side)
        : mhs(side), kept(internal::KeptInstances(mhs)),
          list(internal::LeavesInstanceOf(mhs) ? kept : mhs->GetPsfCompSeqRef(Mhs::NODE_INSTANCE))
    {
        keys.reserve(list.size());
        ordinals.reserve(list.size());
        std::unordered_map<std::string, std::size_t> seen;
        for (const PsfComp* comp : list) {
            keys.push_back(KeyOf(static_cast<const MhsInst*>(comp)));
            // Only unnamed instances are labelled by their order; named ones
            // need it only when the sides are not in step (below).
            ordinals.push_back(keys.back().named ? 0 : ++seen[GroupKey(keys.back())]);
        }
    }

    const MhsInst* At(std::size_t i) const { return static_cast<const MhsInst*>(list[i]); }

    // The instance that the rules leave out of this side with the key of
    // instance `i` of the other side; null when there is none.
    const MhsInst* IgnoredNamesake(const InstanceKey& key) const
    {
        if (kept.empty() && !internal::LeavesInstanceOf(mhs)) return nullptr;
        for (const PsfComp* comp : mhs->GetPsfCompSeqRef(Mhs::NODE_INSTANCE)) {
            const MhsInst* inst = static_cast<const MhsInst*>(comp);
            if (!internal::IsIgnored(comp)) continue;
            const InstanceKey other = KeyOf(inst);
            if (other.named == key.named && other.text == key.text) return inst;
        }
        return nullptr;
    }

    const Mhs* mhs;
    std::vector<PsfComp*> kept; // with ignore rules: the instances they leave in
    const std::vector<PsfComp*>& list;
    std::vector<InstanceKey> keys;
    std::vector<std::size_t> ordinals;
};

// The k-th instance of a key on one side with the k-th of that key on the
// other. When both sides list the same keys in the same order, that is each
// instance with the one at its own place.
struct InstancePairing {
    InstancePairing(const InstanceSide& first, const InstanceSide& second)
    {
        partner.assign(first.keys.size(), kUnpaired);
        taken.assign(second.keys.size(), false);
        bool in_step = first.keys.size() == second.keys.size();
        for (std::size_t i = 0; in_step && i < first.keys.size(); ++i)
            in_step =
                first.keys[i].named == second.keys[i].named && first.keys[i].text == second.keys[i].text;
        if (in_step) {
            for (std::size_t i = 0; i < partner.size(); ++i) partner[i] = i;
            taken.assign(taken.size(), true);
            return;
        }
        std::unordered_map<std::string, std::vector<std::size_t>> by_key;
        for (std::size_t j = 0; j < second.keys.size(); ++j) by_key[GroupKey(second.keys[j])].push_back(j);
        std::unordered_map<std::string, std::size_t> seen;
        for (std::size_t i = 0; i < first.keys.size(); ++i) {
            const std::string key = GroupKey(first.keys[i]);
            const std::size_t k = seen[key]++;
            const auto found = by_key.find(key);
            if (found == by_key.end() || k >= found->second.size()) continue;
            partner[i] = found->second[k];
            taken[partner[i]] = true;
        }
    }

    std::vector<std::size_t> partner;
    std::vector<bool> taken;
};

StringBase InstanceLabel(const InstanceKey& key, std::size_t ordinal)
{
    StringBase label(key.named ? "instance " : "unnamed instance ");
    if (key.named) {
        label += key.text;
    } else {
        label += internal::Number(ordinal);
        label += key.text.IsEmpty() ? " without an IP name" : " of ";
        label += key.text;
    }
    return label;
}

// Without a log it only answers, and stops at the first difference; with
// one it goes on and notes every difference on the way.
class EqualityWalk {
public:
    explicit EqualityWalk(internal::DifferenceLog* log) : m_log(log) {}

    bool DescriptionsEqual(const Mhs* first, const Mhs* second)
    {
        const InstanceSide ours(first);
        const InstanceSide theirs(second);
        const InstancePairing pairing(ours, theirs);
        bool all =
            m_log != nullptr ? NoteInstances(ours, theirs, pairing) : SameInstances(ours, theirs, pairing);
        if (!all && m_log == nullptr) return false;
        const internal::DifferencePlace system{
            internal::Place{internal::Place::AT_SYSTEM_LEVEL, StringBase(), NextPlace()}, StringBase()};
        for (Mhs::NodeType kind : internal::kSystemKinds) {
            if (EntriesEqual(first->GetPsfCompSeqRef(kind), second->GetPsfCompSeqRef(kind), kind, system))
                continue;
            if (m_log == nullptr) return false;
            all = false;
        }
        return all;
    }

private:
    // The answer alone: every instance paired, and every pair equal.
    bool SameInstances(const InstanceSide& ours, const InstanceSide& theirs, const InstancePairing& pairing)
    {
        for (bool taken : pairing.taken)
            if (!taken) return false;
        if (pairing.partner.size() != pairing.taken.size()) return false;
        const internal::DifferencePlace unused{internal::Place{internal::Place::IN_INSTANCE, StringBase(), 0},
                                               StringBase()};
        for (std::size_t i = 0; i < ours.list.size(); ++i)
            if (!InstancesEqual(ours.At(i), theirs.At(pairing.partner[i]), unused)) return false;
        return true;
    }

    // The first's instances in order, each compared with its partner or
    // noted as its own; then the second's that have none.
    bool NoteInstances(const InstanceSide& ours, const InstanceSide& theirs, const InstancePairing& pairing)
    {
        bool all = true;
        for (std::size_t i = 0; i < ours.list.size(); ++i) {
            const std::size_t j = pairing.partner[i];
            const internal::DifferencePlace place = InstancePlace(ours, i, j == kUnpaired);
            if (j != kUnpaired) {
                all = InstancesEqual(ours.At(i), theirs.At(j), place) && all;
                continue;
            }
            all = false;
            NoteUnpaired(ours.At(i), nullptr, theirs.IgnoredNamesake(ours.keys[i]), place);
        }
        for (std::size_t j = 0; j < theirs.list.size(); ++j) {
            if (pairing.taken[j]) continue;
            all = false;
            NoteUnpaired(nullptr, theirs.At(j), ours.IgnoredNamesake(theirs.keys[j]),
                         InstancePlace(theirs, j, true));
        }
        return all;
    }

    // An instance of one side only: as such, or, when the rules leave out
    // its namesake on the other side, as ignored there.
    void NoteUnpaired(const MhsInst* a, const MhsInst* b, const MhsInst* ignored,
                      const internal::DifferencePlace& place)
    {
        m_log->Note(place.place, [&] {
            const MhsDifference::What what = ignored != nullptr ? MhsDifference::IGNORED_INSTANCE
                                             : a != nullptr     ? MhsDifference::ONLY_IN_FIRST
                                                                : MhsDifference::ONLY_IN_SECOND;
            MhsDifference d = internal::DescribeInstanceDifference(what, a, b, place);
            if (ignored != nullptr) d.ignored = internal::BeginStatement(ignored);
            return d;
        });
    }

    std::size_t NextPlace() { return m_places++; }

    internal::DifferencePlace InstancePlace(const InstanceSide& side, std::size_t i, bool whole)
    {
        const InstanceKey& key = side.keys[i];
        const internal::Place place{whole ? internal::Place::OF_ITS_OWN : internal::Place::IN_INSTANCE,
                                    InstanceLabel(key, side.ordinals[i]), NextPlace()};
        return internal::DifferencePlace{place, key.named ? key.text : StringBase()};
    }

    // Under rules, with the names of the two instances for the rules of
    // some instances only; a check without rules reads no name here.
    bool InstancesEqual(const MhsInst* a, const MhsInst* b, const internal::DifferencePlace& place)
    {
        if (internal::ActiveRules() == nullptr) return InstancesCompared(a, b, place);
        const StringBase names[2] = {a->GetName(), b->GetName()};
        m_instances[0] = &names[0];
        m_instances[1] = &names[1];
        const bool equal = InstancesCompared(a, b, place);
        m_instances[0] = m_instances[1] = nullptr;
        return equal;
    }

    bool InstancesCompared(const MhsInst* a, const MhsInst* b, const internal::DifferencePlace& place)
    {
        bool all = true;
        if (!internal::IpNameMatches(b->GetValueStr(), a->GetValueStr())) {
            if (m_log == nullptr) return false;
            all = false;
            m_log->Note(place.place, [&] {
                return internal::DescribeInstanceDifference(MhsDifference::CHANGED, a, b, place);
            });
        }
        for (MhsInst::NodeType kind : internal::kInstanceKinds) {
            if (EntriesEqual(a->GetPropSeqRef(kind), b->GetPropSeqRef(kind), kind, place)) continue;
            if (m_log == nullptr) return false;
            all = false;
        }
        return all;
    }

    // In order first: two descriptions that are equal most often list their
    // entries alike.
    template <class List>
    bool EntriesEqual(const List& a, const List& b, KestHardware::NodeKinds::NodeType kind,
                      const internal::DifferencePlace& place)
    {
        const internal::CheckRules* rules = internal::ActiveRules();
        if (rules == nullptr) return EntriesCompared(a, b, kind, place);
        return EntriesEqualByRules(a, b, kind, place, rules);
    }

    // Out of line, so that a check without rules compiles as it did.
    template <class List>
    __attribute__((noinline)) bool
    EntriesEqualByRules(const List& a, const List& b, KestHardware::NodeKinds::NodeType kind,
                        const internal::DifferencePlace& place, const internal::CheckRules* rules)
    {
        if (internal::SameInStepAsWalked(a, b, kind, m_instances[0], m_instances[1], *rules)) return true;
        rules->MarkPair(a, b, kind, m_instances[0], m_instances[1]);
        const bool untouched = rules->Untouched(&a) && rules->Untouched(&b);
        if (!untouched && internal::SameInStepByRules(a, b, *rules)) return true;
        if (rules->LeaveMemberOf(&a) || rules->LeaveMemberOf(&b))
            return EntriesCompared(internal::Kept(a), internal::Kept(b), kind, place);
        const internal::RulesSuspended plain(untouched);
        return EntriesCompared(a, b, kind, place);
    }

    template <class List>
    bool EntriesCompared(const List& a, const List& b, Mhs::NodeType kind,
                         const internal::DifferencePlace& place)
    {
        if (a.size() == b.size()) {
            std::size_t i = 0;
            while (i < a.size() && SameEntry(internal::AsProperty(a[i]), internal::AsProperty(b[i]), kind))
                ++i;
            if (i == a.size()) return true;
        }
        if (m_log == nullptr) return a.size() == b.size() && EntryPairing(a, b, kind).Complete();
        const EntryPairing pairing(a, b, kind);
        NoteEntryDifferences(pairing, a, b, kind, place);
        return pairing.Complete();
    }

    // The first's entries left over, each CHANGED against the second's first
    // leftover of its name, or ONLY_IN_FIRST; then the second's left over.
    template <class List>
    void NoteEntryDifferences(const EntryPairing& pairing, const List& a, const List& b,
                              KestHardware::NodeKinds::NodeType kind, const internal::DifferencePlace& place)
    {
        std::vector<bool> used = pairing.taken;
        for (std::size_t i = 0; i < a.size(); ++i) {
            if (pairing.partner[i] != kUnpaired) continue;
            const Property* p = internal::AsProperty(a[i]);
            const Property* q = nullptr;
            if (const std::vector<std::size_t>* named = pairing.SecondNamed(p)) {
                for (std::size_t j : *named) {
                    if (used[j]) continue;
                    used[j] = true;
                    q = internal::AsProperty(b[j]);
                    break;
                }
            }
            const MhsDifference::What what =
                q != nullptr ? MhsDifference::CHANGED : MhsDifference::ONLY_IN_FIRST;
            m_log->Note(place.place,
                        [&] { return internal::DescribeEntryDifference(what, kind, p, q, place); });
        }
        for (std::size_t j = 0; j < b.size(); ++j) {
            if (used[j]) continue;
            const Property* q = internal::AsProperty(b[j]);
            m_log->Note(place.place, [&] {
                return internal::DescribeEntryDifference(MhsDifference::ONLY_IN_SECOND, kind, nullptr, q,
                                                         place);
            });
        }
    }

    internal::DifferenceLog* m_log;
    std::size_t m_places = 0;
    // The names of the two instances being compared under rules; null at
    // system level.
    const StringBase* m_instances[2] = {nullptr, nullptr};
};

} // namespace

namespace internal {

bool WalkEquality(const Mhs* first, const Mhs* second, DifferenceLog* log)
{
    return EqualityWalk(log).DescriptionsEqual(first, second);
}

} // namespace internal

bool MhsInclusion::Equals(const Mhs* first, const Mhs* second)
{
    return internal::WalkEquality(first, second, nullptr);
}

// The rules mark each pair of lists as the walk reaches them: a walk that
// answers true has reached every list, and then whether each rule matched
// is known; one that answers false is false whatever the rules matched.
bool MhsInclusion::Equals(const Mhs* first, const Mhs* second, const MhsCheckOptions& options)
{
    const internal::CheckRules rules(options, first, second, true);
    return !rules.Broken() && Equals(first, second) && rules.Unmatched().IsEmpty();
}

MhsDifferenceList MhsInclusion::Differences(const Mhs* first, const Mhs* second, std::size_t max_differences)
{
    internal::DifferenceLog log(max_differences);
    internal::WalkEquality(first, second, &log);
    MhsDifferenceList list;
    list.total = log.total;
    list.differences = std::move(log.findings);
    return list;
}

MhsDifferenceList MhsInclusion::Differences(const Mhs* first, const Mhs* second,
                                            const MhsCheckOptions& options)
{
    const internal::CheckRules rules(options, first, second);
    if (rules.Broken()) return internal::BrokenDifferences(rules);
    return Differences(first, second, options.max_shortfalls);
}

StringBase MhsInclusion::ExplainDifferences(const Mhs* first, const Mhs* second, std::size_t max_differences)
{
    internal::DifferenceLog log(max_differences);
    if (internal::WalkEquality(first, second, &log)) return StringBase();
    return internal::DescribeDifferences(log);
}

StringBase MhsInclusion::ExplainDifferences(const Mhs* first, const Mhs* second,
                                            const MhsCheckOptions& options)
{
    const internal::CheckRules rules(options, first, second);
    if (rules.Broken()) return rules.BrokenWhy();
    StringBase out = ExplainDifferences(first, second, options.max_shortfalls);
    if (!out.IsEmpty()) out += rules.Tally("the first", "the second");
    return out;
}

} // namespace KestHardwareTestUtils
