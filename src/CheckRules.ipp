// The rules of one check, read from its options and its sides, and the
// thread's record of the check in progress.
#include "CheckRules.h"

#include "ModelKinds.h"
#include "Printer.h"

#include <algorithm>
#include <utility>

namespace KestHardwareTestUtils {
namespace internal {

using KestBase::NameValue;

namespace {

thread_local const CheckRules* t_active = nullptr;

bool AsksForRules(const MhsCheckOptions& options)
{
    return !options.ignore.empty() || options.placeholders || options.numeric_values;
}

const char kUnknownPlaceholder[] =
    " is no placeholder: one of ${any}, ${number} or ${glob:PATTERN} was meant";

} // namespace

CheckRules::CheckRules(const MhsCheckOptions& options, const Mhs* found, const Mhs* expected, bool as_walked)
    : m_active(AsksForRules(options)), m_as_walked(as_walked), m_values(options)
{
    if (!m_active) return;
    if (!options.ignore.empty()) ReadIgnoreRules(options, found, expected);
    if (options.placeholders && m_broken.IsEmpty() && expected != nullptr) FindUnknownPlaceholders(expected);
    m_outer = t_active;
    t_active = this;
    g_checks_with_rules.fetch_add(1, std::memory_order_relaxed);
}

CheckRules::~CheckRules()
{
    if (!m_active) return;
    t_active = m_outer;
    g_checks_with_rules.fetch_sub(1, std::memory_order_relaxed);
}

void CheckRules::ReadIgnoreRules(const MhsCheckOptions& options)
{
    std::vector<IgnoreRule> rules(options.ignore.size());
    for (std::size_t i = 0; i < rules.size(); ++i)
        if (!ReadIgnoreRule(options.ignore[i], &rules[i], &m_broken)) return;
    m_ignored.reset(new IgnoredSet(std::move(rules)));
}

void CheckRules::ReadIgnoreRules(const MhsCheckOptions& options, const Mhs* found, const Mhs* expected)
{
    ReadIgnoreRules(options);
    if (m_ignored == nullptr) return;
    if (m_as_walked) {
        if (found != nullptr) m_ignored->MarkInstances(found, 0);
        if (expected != nullptr) m_ignored->MarkInstances(expected, 1);
        return;
    }
    if (found != nullptr) m_ignored->Mark(found, 0);
    if (expected != nullptr) m_ignored->Mark(expected, 1);
    m_broken = m_ignored->Unmatched();
}

StringBase CheckRules::Tally(const char* found_side, const char* expected_side) const
{
    if (m_ignored == nullptr) return StringBase();
    StringBase out("\n  ");
    out += m_ignored->Tally(found_side, expected_side);
    return out;
}

namespace {

// The first value of `entry` (its own, then its sub-properties') that
// reads as a placeholder of no known kind, printed with its place; empty
// when there is none.
StringBase UnknownIn(const ValueRules& values, const char* keyword, int kind, const Property* entry)
{
    StringBase out;
    const StringBase name = entry->GetName();
    StringBase culprit;
    if (values.IsUnknownPlaceholder(entry->GetValueStr(), SlotOfEntry(kind, name)))
        culprit = entry->GetValueStr();
    for (const KestBase::NameValue* sub : entry->GetPsfCompSeqRef()) {
        if (!culprit.IsEmpty()) break;
        if (values.IsUnknownPlaceholder(sub->GetValueStr(), SlotOfSub(sub->GetName())))
            culprit = sub->GetValueStr();
    }
    if (culprit.IsEmpty()) return out;
    AppendEntry(out, keyword, entry);
    out += ": ";
    out += culprit;
    out += kUnknownPlaceholder;
    return out;
}

template <class List> StringBase UnknownInList(const ValueRules& values, const List& entries, int kind)
{
    for (const auto* item : entries) {
        StringBase found =
            UnknownIn(values, KindKeyword(static_cast<Mhs::NodeType>(kind)), kind, AsProperty(item));
        if (!found.IsEmpty()) return found;
    }
    return StringBase();
}

} // namespace

void CheckRules::FindUnknownPlaceholders(const Mhs* expected)
{
    for (const KestBase::PsfComp* comp : expected->GetPsfCompSeqRef(Mhs::NODE_INSTANCE)) {
        const MhsInst* inst = static_cast<const MhsInst*>(comp);
        if (m_values.IsUnknownPlaceholder(inst->GetValueStr(), ValueSlot::ANY)) {
            m_broken = BeginStatement(inst);
            m_broken += ": ";
            m_broken += inst->GetValueStr();
            m_broken += kUnknownPlaceholder;
            return;
        }
        for (MhsInst::NodeType kind : kInstanceKinds) {
            m_broken = UnknownInList(m_values, inst->GetPropSeqRef(kind), kind);
            if (!m_broken.IsEmpty()) return;
        }
    }
    for (Mhs::NodeType kind : kSystemKinds) {
        m_broken = UnknownInList(m_values, expected->GetPsfCompSeqRef(kind), kind);
        if (!m_broken.IsEmpty()) return;
    }
}

std::atomic<unsigned> g_checks_with_rules{0};

RulesSuspended::RulesSuspended(bool suspend) : m_suspended(suspend ? t_active : nullptr)
{
    if (suspend) t_active = nullptr;
}

RulesSuspended::~RulesSuspended()
{
    if (m_suspended != nullptr) t_active = m_suspended;
}

const CheckRules* ThreadRules()
{
    return t_active;
}

bool LeavesInstanceOf(const Mhs* mhs)
{
    const CheckRules* rules = ActiveRules();
    return rules != nullptr && rules->LeaveMemberOf(&mhs->GetPsfCompSeqRef(Mhs::NODE_INSTANCE));
}

std::vector<KestBase::PsfComp*> KeptInstances(const Mhs* mhs)
{
    std::vector<KestBase::PsfComp*> out;
    const CheckRules* rules = ActiveRules();
    const std::vector<KestBase::PsfComp*>& all = mhs->GetPsfCompSeqRef(Mhs::NODE_INSTANCE);
    if (rules == nullptr || !rules->LeaveMemberOf(&all)) return out;
    for (KestBase::PsfComp* comp : all)
        if (!IsIgnored(comp)) out.push_back(comp);
    return out;
}

bool LeftEmpty(const Mhs* mhs)
{
    for (const KestBase::PsfComp* comp : mhs->GetPsfCompSeqRef(Mhs::NODE_INSTANCE))
        if (!IsIgnored(comp)) return false;
    for (Mhs::NodeType kind : kSystemKinds)
        if (!Kept(mhs->GetPsfCompSeqRef(kind)).empty()) return false;
    return true;
}

namespace {

// As equality compares sub-property lists, in order first; names are
// unique within an entry, so each sub-property has one partner at most.
template <class X, class Y> bool SameSubLists(const X& x, const Y& y, bool placeholders)
{
    if (x.size() != y.size()) return false;
    const auto same = [placeholders](const NameValue* c, const NameValue* d) {
        const StringBase name = c->GetName();
        return name == d->GetName() &&
               SubValueMatches(d->GetValueStr(), c->GetValueStr(), name, placeholders);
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

} // namespace

bool SameSubPropertiesByRules(const Property* a, const Property* b, bool placeholders)
{
    const std::vector<NameValue*>& x = a->GetPsfCompSeqRef();
    const std::vector<NameValue*>& y = b->GetPsfCompSeqRef();
    const CheckRules* rules = ActiveRules();
    if (rules != nullptr && (rules->LeaveMemberOf(&x) || rules->LeaveMemberOf(&y)))
        return SameSubLists(Kept(x), Kept(y), placeholders);
    return SameSubLists(x, y, placeholders);
}

// `a` is the first's, `b` the second's, whose values may be placeholders:
// with `placeholders` false they are read as written.
__attribute__((noinline)) bool SameEntryByRules(const Property* a, const Property* b, int kind,
                                                bool placeholders)
{
    const StringBase name = a->GetName();
    return name == b->GetName() &&
           ValueMatches(b->GetValueStr(), a->GetValueStr(), kind, name, placeholders) &&
           SameSubPropertiesByRules(a, b, placeholders);
}

namespace {

// The next member of `list` from `i` on that the rules leave in.
template <class List>
std::size_t NextKept(const List& list, std::size_t i, bool skipping, const IgnoredSet& set)
{
    while (skipping && i < list.size() && set.Has(list[i])) ++i;
    return i;
}

bool SameSubsInStep(const Property* p, const Property* q, const IgnoredSet& set)
{
    const std::vector<NameValue*>& x = p->GetPsfCompSeqRef();
    const std::vector<NameValue*>& y = q->GetPsfCompSeqRef();
    const bool skip_x = set.LeavesMember(&x);
    const bool skip_y = set.LeavesMember(&y);
    std::size_t i = NextKept(x, 0, skip_x, set);
    std::size_t j = NextKept(y, 0, skip_y, set);
    for (; i < x.size() && j < y.size();
         i = NextKept(x, i + 1, skip_x, set), j = NextKept(y, j + 1, skip_y, set))
        if (x[i]->GetName() != y[j]->GetName() || x[i]->GetValueStr() != y[j]->GetValueStr()) return false;
    return i == x.size() && j == y.size();
}

template <class List> bool InStep(const List& a, const List& b, const CheckRules& rules)
{
    const IgnoredSet* set = rules.Ignored();
    if (set == nullptr || !rules.Values().Bytes()) return false;
    const bool skip_a = set->LeavesMember(&a);
    const bool skip_b = set->LeavesMember(&b);
    std::size_t i = NextKept(a, 0, skip_a, *set);
    std::size_t j = NextKept(b, 0, skip_b, *set);
    for (; i < a.size() && j < b.size();
         i = NextKept(a, i + 1, skip_a, *set), j = NextKept(b, j + 1, skip_b, *set)) {
        const Property* p = AsProperty(a[i]);
        const Property* q = AsProperty(b[j]);
        if (p->GetName() != q->GetName() || p->GetValueStr() != q->GetValueStr() ||
            !SameSubsInStep(p, q, *set))
            return false;
    }
    return i == a.size() && j == b.size();
}

// `same`: the two sides apply the same rules, so a name that both sides hold
// is decided once; names found alike where the model keeps them (what
// GetName returns of an entry or sub-property) are not compared again.
// Each name is read once, into a string of the step that needs it: none is
// assigned over another. The rules are asked of each side's members in
// order, up to the first kept member of a side that the other cannot match.
bool SubsInStepAsWalked(const Property* p, const Property* q, ListRules& rp, ListRules& rq, bool same)
{
    const std::vector<NameValue*>& x = p->GetPsfCompSeqRef();
    const std::vector<NameValue*>& y = q->GetPsfCompSeqRef();
    std::size_t j = 0;
    for (std::size_t i = 0; i < x.size(); ++i) {
        const StringBase name_x = x[i]->GetName();
        if (rp.SubLeftOut(name_x)) continue;
        for (;; ++j) {
            if (j == y.size()) return false;
            const StringBase name_y = y[j]->GetName();
            if (same && name_x == name_y) break;
            if (rq.SubLeftOut(name_y)) continue;
            if (name_x != name_y) return false;
            break;
        }
        if (x[i]->GetValueStr() != y[j]->GetValueStr()) return false;
        ++j;
    }
    for (; j < y.size(); ++j)
        if (!rq.SubLeftOut(y[j]->GetName())) return false;
    return true;
}

// Each entry is asked once, in order, so the sub-property rules that a
// ListRules holds are those of the entry whose sub-properties come next.
template <class List>
bool InStepAsWalked(const List& a, const List& b, int kind, const StringBase* first_instance,
                    const StringBase* second_instance, const CheckRules& rules)
{
    IgnoredSet* set = rules.Walked();
    if (set == nullptr || !rules.Values().Bytes()) return false;
    ListRules ra(*set, kind, first_instance, 0);
    ListRules rb(*set, kind, second_instance, 1);
    if (ra.None() && rb.None()) return false;
    const bool same = ra.SameRulesAs(rb);
    std::size_t j = 0;
    for (std::size_t i = 0; i < a.size(); ++i) {
        const Property* p = AsProperty(a[i]);
        const StringBase name_a = p->GetName();
        if (ra.EntryLeftOut(p, name_a)) continue;
        const Property* q = nullptr;
        for (;; ++j) {
            if (j == b.size()) return false;
            q = AsProperty(b[j]);
            const StringBase name_b = q->GetName();
            if (same && name_a == name_b) {
                rb.KeptAs(ra);
                break;
            }
            if (rb.EntryLeftOut(q, name_b)) continue;
            if (name_a != name_b) return false;
            break;
        }
        if (p->GetValueStr() != q->GetValueStr()) return false;
        // Most entries hold no sub-property: then no call.
        const bool subs = !p->GetPsfCompSeqRef().empty() || !q->GetPsfCompSeqRef().empty();
        if (subs && !SubsInStepAsWalked(p, q, ra, rb, same)) return false;
        ++j;
    }
    for (; j < b.size(); ++j) {
        const Property* q = AsProperty(b[j]);
        if (!rb.EntryLeftOut(q, q->GetName())) return false;
    }
    return true;
}

} // namespace

bool SameInStepAsWalked(const std::vector<Property*>& a, const std::vector<Property*>& b, int kind,
                        const StringBase* first_instance, const StringBase* second_instance,
                        const CheckRules& rules)
{
    return InStepAsWalked(a, b, kind, first_instance, second_instance, rules);
}

bool SameInStepAsWalked(const std::vector<KestBase::PsfComp*>& a, const std::vector<KestBase::PsfComp*>& b,
                        int kind, const StringBase* first_instance, const StringBase* second_instance,
                        const CheckRules& rules)
{
    return InStepAsWalked(a, b, kind, first_instance, second_instance, rules);
}

bool SameInStepByRules(const std::vector<Property*>& a, const std::vector<Property*>& b,
                       const CheckRules& rules)
{
    return InStep(a, b, rules);
}

bool SameInStepByRules(const std::vector<KestBase::PsfComp*>& a, const std::vector<KestBase::PsfComp*>& b,
                       const CheckRules& rules)
{
    return InStep(a, b, rules);
}

MhsDifferenceList BrokenDifferences(const CheckRules& rules)
{
    MhsDifference d;
    d.what = MhsDifference::BROKEN_EXPECTATION;
    d.system_level = true;
    d.second = rules.BrokenWhy();
    MhsDifferenceList list;
    list.total = 1;
    list.differences.push_back(std::move(d));
    return list;
}

MhsShortfallList BrokenList(const CheckRules& rules)
{
    MhsShortfall s;
    s.what = MhsShortfall::BROKEN_EXPECTATION;
    s.system_level = true;
    s.expected = rules.BrokenWhy();
    MhsShortfallList list;
    list.total = 1;
    list.shortfalls.push_back(std::move(s));
    return list;
}

StringBase SubValueNote(const StringBase& expected)
{
    const CheckRules* rules = ActiveRules();
    if (rules != nullptr) return rules->Values().PlaceholderNote(expected);
    return ValueRules(MhsCheckOptions{}).PlaceholderNote(expected);
}

StringBase ValueDiffers(const StringBase& expected, const StringBase& found, int kind, const StringBase& name)
{
    const CheckRules* rules = ActiveRules();
    const ValueSlot slot = SlotOfEntry(kind, name);
    if (rules != nullptr) return rules->Values().Differs(expected, found, slot);
    return ValueRules(MhsCheckOptions{}).Differs(expected, found, slot);
}

} // namespace internal
} // namespace KestHardwareTestUtils
