// The ignore rules: reading one, and marking what the rules leave out of a
// description, with each rule's matches and each side's count.
#include "IgnoreRules.h"

#include "ModelKinds.h"
#include "Printer.h"
#include "ValueMatch.h"

#include <utility>

namespace KestHardwareTestUtils {
namespace internal {

namespace {

// The keywords a rule opens with, exact and in upper case; 0 for BEGIN.
struct RuleKeyword {
    const char* text;
    int kind;
};
const RuleKeyword kRuleKeywords[] = {{"BEGIN", 0},
                                     {"PARAMETER", Mhs::NODE_PARAMETER},
                                     {"PORT", Mhs::NODE_PORT},
                                     {"BUS_INTERFACE", Mhs::NODE_BUS_INTERFACE},
                                     {"IO_INTERFACE", Mhs::NODE_IO_INTERFACE}};

const char kShape[] = "' does not read as [INSTANCE: ]BEGIN IPNAME or [INSTANCE: ]KEYWORD NAME[, SUBNAME]";
const char kInstanceName[] =
    "' would leave out the names of the instances: PARAMETER INSTANCE is never ignored";

// A name pattern: something, and nothing that the statement syntax would
// read as another part.
bool NamePattern(const std::string& text)
{
    return !text.empty() && text.find_first_of(" \t,=;") == std::string::npos;
}

StringBase Complaint(const std::string& text, const char* what)
{
    StringBase out("ignore rule '");
    out += StringBase(text.data(), text.size());
    out += what;
    return out;
}

// A plain pattern is compared as bytes, "*" matches without a look.
bool NameMatches(const std::string& pattern, bool plain, const StringBase& plain_pattern,
                 const StringBase& name)
{
    if (plain) return plain_pattern == name;
    return (pattern.size() == 1 && pattern[0] == '*') || GlobMatches(pattern, ViewOf(name));
}

const StringBase& InstanceName()
{
    static const StringBase name("INSTANCE");
    return name;
}

bool Matches(const std::string& pattern, const StringBase& name)
{
    return GlobMatches(pattern, ViewOf(name));
}

void AppendCount(StringBase& out, std::size_t n, const char* one, const char* many)
{
    out += Number(n);
    out += n == 1 ? one : many;
}

} // namespace

bool ReadIgnoreRule(const std::string& text, IgnoreRule* rule, StringBase* why)
{
    rule->text = text;
    std::string rest = text;
    const std::size_t colon = rest.find(": ");
    if (colon != std::string::npos) {
        rule->in_instances_only = true;
        rule->instance = rest.substr(0, colon);
        rest = rest.substr(colon + 2);
    }
    const std::size_t blank = rest.find(' ');
    const std::string keyword = rest.substr(0, blank);
    const RuleKeyword* found = nullptr;
    for (const RuleKeyword& k : kRuleKeywords)
        if (keyword == k.text) found = &k;
    if (found == nullptr || blank == std::string::npos) {
        *why = Complaint(text, kShape);
        return false;
    }
    rest = rest.substr(blank + 1);
    rule->whole_instance = found->kind == 0;
    rule->kind = found->kind;
    const std::size_t comma = rule->whole_instance ? std::string::npos : rest.find(", ");
    rule->name = rest.substr(0, comma);
    rule->sub = comma != std::string::npos;
    if (rule->sub) rule->sub_name = rest.substr(comma + 2);
    if (!NamePattern(rule->name) || (rule->sub && !NamePattern(rule->sub_name))) {
        *why = Complaint(text, kShape);
        return false;
    }
    rule->name_plain = rule->name.find_first_of("*?") == std::string::npos;
    rule->sub_plain = rule->sub_name.find_first_of("*?") == std::string::npos;
    rule->plain_name = StringBase(rule->name.data(), rule->name.size());
    rule->plain_sub_name = StringBase(rule->sub_name.data(), rule->sub_name.size());
    if (rule->kind == Mhs::NODE_PARAMETER && !rule->sub && rule->name == "INSTANCE") {
        *why = Complaint(text, kInstanceName);
        return false;
    }
    return true;
}

IgnoredSet::IgnoredSet(std::vector<IgnoreRule> rules)
    : m_rules(std::move(rules)), m_matched(m_rules.size(), false)
{
    for (std::size_t r = 0; r < m_rules.size(); ++r) {
        const IgnoreRule& rule = m_rules[r];
        if (rule.whole_instance) continue;
        const std::size_t kind = static_cast<std::size_t>(rule.kind);
        if (m_rules_of_kind.size() <= kind) m_rules_of_kind.resize(kind + 1);
        m_rules_of_kind[kind].push_back(r);
    }
    m_selection_of_kind.resize(m_rules_of_kind.size());
    m_kind_by_instance.assign(m_rules_of_kind.size(), false);
    for (std::size_t k = 0; k < m_rules_of_kind.size(); ++k)
        for (std::size_t r : m_rules_of_kind[k]) {
            if (m_rules[r].in_instances_only) m_kind_by_instance[k] = true;
            m_selection_of_kind[k].Add(m_rules[r], r);
        }
}

bool AddressSet::Insert(const void* p)
{
    if ((m_size + 1) * 2 > m_slots.size()) Grow();
    std::size_t i = Slot(p);
    for (; m_slots[i] != nullptr; i = (i + 1) & m_mask)
        if (m_slots[i] == p) return false;
    m_slots[i] = p;
    m_used.push_back(i);
    ++m_size;
    return true;
}

void AddressSet::Clear()
{
    for (std::size_t i : m_used) m_slots[i] = nullptr;
    m_used.clear();
    m_size = 0;
}

void AddressSet::Grow()
{
    std::vector<const void*> old;
    old.swap(m_slots);
    m_slots.assign(old.empty() ? 64 : old.size() * 2, nullptr);
    m_mask = m_slots.size() - 1;
    m_size = 0;
    m_used.clear();
    for (const void* p : old)
        if (p != nullptr) Insert(p);
}

void IgnoredSet::Leave(const void* comp, const void* list, int side)
{
    if (list != m_last_list) m_lists_left.Insert(list);
    m_last_list = list;
    if (m_left_out.Insert(comp)) ++m_count[side];
}

void IgnoredSet::Mark(const Mhs* mhs, int side)
{
    const std::vector<KestBase::PsfComp*>& instances = mhs->GetPsfCompSeqRef(Mhs::NODE_INSTANCE);
    for (const KestBase::PsfComp* comp : instances)
        if (MarkInstance(static_cast<const MhsInst*>(comp), side)) Leave(comp, &instances, side);
    for (Mhs::NodeType kind : kSystemKinds) MarkEntries(mhs->GetPsfCompSeqRef(kind), kind, nullptr, side);
}

void IgnoredSet::MarkInstances(const Mhs* mhs, int side)
{
    const std::vector<KestBase::PsfComp*>& instances = mhs->GetPsfCompSeqRef(Mhs::NODE_INSTANCE);
    for (const KestBase::PsfComp* comp : instances)
        if (WholeInstance(static_cast<const MhsInst*>(comp))) Leave(comp, &instances, side);
}

void IgnoredSet::Forget()
{
    m_left_out.Clear();
    m_lists_left.Clear();
    m_lists_with_subs_left.Clear();
    m_last_list = nullptr;
    m_last_list_with_subs = nullptr;
}

// What is marked last is all that a walk asks about until the next pair:
// the sets stay as small as two lists, and warm.
template <class List>
void IgnoredSet::MarkPair(const List& first, const List& second, int kind, const StringBase* first_instance,
                          const StringBase* second_instance)
{
    Forget();
    MarkEntries(first, kind, first_instance, 0);
    MarkEntries(second, kind, second_instance, 1);
}

bool IgnoredSet::WholeInstance(const MhsInst* inst)
{
    bool whole = false;
    for (std::size_t r = 0; r < m_rules.size(); ++r) {
        const IgnoreRule& rule = m_rules[r];
        if (!rule.whole_instance) continue;
        if (rule.in_instances_only && !Matches(rule.instance, inst->GetName())) continue;
        if (!Matches(rule.name, inst->GetValueStr())) continue;
        m_matched[r] = true;
        whole = true;
    }
    return whole;
}

// True when a rule leaves out the instance as a whole; else its entries are
// marked.
bool IgnoredSet::MarkInstance(const MhsInst* inst, int side)
{
    if (WholeInstance(inst)) return true;
    const StringBase name = inst->GetName();
    for (MhsInst::NodeType kind : kInstanceKinds) MarkEntries(inst->GetPropSeqRef(kind), kind, &name, side);
    return false;
}

// An instance's own PARAMETER INSTANCE is never left out: it names the
// instance that the other entries are compared in. The rules that apply to
// the list are found once; each name is then read once, where the model
// keeps it, and tested against those rules alone.
template <class List>
void IgnoredSet::MarkEntries(const List& entries, int kind, const StringBase* instance, int side)
{
    m_applying.clear();
    for (std::size_t r = 0; r < m_rules.size(); ++r)
        if (Applies(m_rules[r], kind, instance)) m_applying.push_back(r);
    if (m_applying.empty()) return;
    const bool in_parameters = instance != nullptr && kind == Mhs::NODE_PARAMETER;
    for (const auto* item : entries) {
        const Property* entry = AsProperty(item);
        const StringBase name = entry->GetName();
        if (in_parameters && name == InstanceName()) continue;
        for (std::size_t r : m_applying) {
            const IgnoreRule& rule = m_rules[r];
            if (!NameMatches(rule.name, rule.name_plain, rule.plain_name, name)) continue;
            if (!rule.sub) {
                m_matched[r] = true;
                Leave(entry, &entries, side);
                continue;
            }
            MarkSubs(r, entry, &entries, side);
        }
    }
}

bool IgnoredSet::Applies(const IgnoreRule& rule, int kind, const StringBase* instance) const
{
    if (rule.whole_instance || rule.kind != kind) return false;
    return !rule.in_instances_only || (instance != nullptr && Matches(rule.instance, *instance));
}

void RuleSelection::Clear()
{
    applying.clear();
    named.clear();
    every_sub.clear();
}

void RuleSelection::Add(const IgnoreRule& rule, std::size_t r)
{
    applying.push_back(r);
    if (rule.sub && rule.name.size() == 1 && rule.name[0] == '*')
        every_sub.push_back(r);
    else
        named.push_back(r);
}

ListRules::ListRules(IgnoredSet& set, int kind, const StringBase* instance, int side)
    : m_set(set), m_in_parameters(instance != nullptr && kind == Mhs::NODE_PARAMETER),
      m_sub_rules(set.m_side_sub_rules[side]), m_subs(&set.m_no_rules)
{
    const std::size_t k = static_cast<std::size_t>(kind);
    if (kind >= 0 && k < set.m_rules_of_kind.size() && !set.m_kind_by_instance[k]) {
        m_rules = &set.m_selection_of_kind[k];
        return;
    }
    RuleSelection& scratch = set.m_side_selection[side];
    m_rules = &scratch;
    scratch.Clear();
    if (kind < 0 || k >= set.m_rules_of_kind.size()) return;
    for (std::size_t r : set.m_rules_of_kind[k])
        if (set.Applies(set.m_rules[r], kind, instance)) scratch.Add(set.m_rules[r], r);
}

// As MarkEntries decides: every rule of the list asked of the entry, and
// the sub-property rules that name an entry left out asked of its
// sub-properties too, for their matches. A sub-property rule of every name
// names every entry, so only the others are tested.
bool ListRules::EntryLeftOut(const Property* entry, const StringBase& name)
{
    if (m_in_parameters && name == InstanceName()) {
        m_subs = &m_set.m_no_rules;
        return false;
    }
    m_subs = &m_rules->every_sub;
    bool out = false;
    for (std::size_t r : m_rules->named) {
        const IgnoreRule& rule = m_set.m_rules[r];
        if (!NameMatches(rule.name, rule.name_plain, rule.plain_name, name)) continue;
        if (rule.sub) {
            if (m_subs != &m_sub_rules) m_sub_rules = m_rules->every_sub;
            m_subs = &m_sub_rules;
            m_sub_rules.push_back(r);
            continue;
        }
        m_set.m_matched[r] = true;
        out = true;
    }
    if (out && !m_subs->empty())
        for (const KestBase::NameValue* sub : entry->GetPsfCompSeqRef()) SubLeftOut(sub->GetName());
    return out;
}

bool ListRules::SubMatched(const StringBase& name)
{
    bool out = false;
    for (std::size_t r : *m_subs) {
        const IgnoreRule& rule = m_set.m_rules[r];
        if (!NameMatches(rule.sub_name, rule.sub_plain, rule.plain_sub_name, name)) continue;
        m_set.m_matched[r] = true;
        out = true;
    }
    return out;
}

// A sub-property rule of an entry that it names: it matches where the entry
// holds such a sub-property.
void IgnoredSet::MarkSubs(std::size_t r, const Property* entry, const void* entries, int side)
{
    const IgnoreRule& rule = m_rules[r];
    const std::vector<KestBase::NameValue*>& subs = entry->GetPsfCompSeqRef();
    for (const KestBase::NameValue* sub : subs) {
        if (!NameMatches(rule.sub_name, rule.sub_plain, rule.plain_sub_name, sub->GetName())) continue;
        m_matched[r] = true;
        Leave(sub, &subs, side);
        if (entries != m_last_list_with_subs) m_lists_with_subs_left.Insert(entries);
        m_last_list_with_subs = entries;
    }
}

StringBase IgnoredSet::Unmatched() const
{
    for (std::size_t r = 0; r < m_rules.size(); ++r)
        if (!m_matched[r]) return Complaint(m_rules[r].text, "' matched nothing");
    return StringBase();
}

StringBase IgnoredSet::Tally(const char* first_side, const char* second_side) const
{
    StringBase out;
    AppendCount(out, m_count[0] + m_count[1], " entry ignored by ", " entries ignored by ");
    AppendCount(out, m_rules.size(), " rule: ", " rules: ");
    out += Number(m_count[0]);
    out += " in ";
    out += first_side;
    out += ", ";
    out += Number(m_count[1]);
    out += " in ";
    out += second_side;
    return out;
}

template void IgnoredSet::MarkPair(const std::vector<Property*>&, const std::vector<Property*>&, int,
                                   const StringBase*, const StringBase*);
template void IgnoredSet::MarkPair(const std::vector<KestBase::PsfComp*>&,
                                   const std::vector<KestBase::PsfComp*>&, int, const StringBase*,
                                   const StringBase*);

} // namespace internal
} // namespace KestHardwareTestUtils
