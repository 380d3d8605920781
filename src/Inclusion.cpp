// Whether one description includes another: one walk for the answer, the
// explanation and the shortfalls as data.
#include "Inclusion.h"

#include "CheckRules.h"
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
// null when all match. A container entry without any sub-properties matches
// them all, unless `strict`.
const NameValue* FirstUnmatchedSub(const Property* contained, const Property* container, bool strict)
{
    const std::vector<NameValue*>& theirs = container->GetPsfCompSeqRef();
    if (theirs.empty() && !strict) return nullptr;
    for (const NameValue* c : contained->GetPsfCompSeqRef()) {
        if (internal::IsIgnored(c)) continue;
        // The model hands out copies; the contained side's are taken once
        // per sub-property, not once per candidate.
        const StringBase name = c->GetName();
        const StringBase value = c->GetValueStr();
        const auto same = [&](const NameValue* d) {
            return d->GetName() == name && !internal::IsIgnored(d) &&
                   internal::SubValueMatches(value, d->GetValueStr(), name);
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

MhsShortfall DescribeUnnamedInstance(const MhsInst* inst)
{
    MhsShortfall out;
    out.what = MhsShortfall::UNNAMED_INSTANCE;
    out.keyword = "BEGIN";
    out.expected = internal::BeginStatement(inst);
    out.source = inst;
    return out;
}

MhsShortfall DescribeEmptyExpectation()
{
    MhsShortfall out;
    out.what = MhsShortfall::EMPTY_EXPECTATION;
    out.system_level = true;
    return out;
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
MhsShortfall DescribeUnmatched(const Property* entry, const List& container, const Place& place, bool strict)
{
    MhsShortfall out = DescribeEntry(MhsShortfall::UNMATCHED_ENTRY, entry, place);
    const char* keyword = internal::KindKeyword(place.kind);
    const StringBase name = entry->GetName();
    const StringBase value = entry->GetValueStr();
    for (const auto* item : container) {
        const Property* q = internal::AsProperty(item);
        if (q->GetName() != name || internal::IsIgnored(q)) continue;
        MhsCandidate candidate;
        internal::AppendEntry(candidate.entry, keyword, q);
        if (!internal::ValueMatches(value, q->GetValueStr(), place.kind, name)) {
            candidate.differs = internal::ValueDiffers(value, q->GetValueStr(), place.kind, name);
        } else {
            if (const NameValue* lacked = FirstUnmatchedSub(entry, q, strict)) {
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
        if (internal::IsIgnored(item)) continue;
        held.push_back(internal::AsProperty(item)->GetName());
        names.Add(held.back());
    }
    names.MoveInto(out);
    return out;
}

MhsShortfall DescribeIgnoredInstance(const StringBase& name, const MhsInst* inst, const MhsInst* theirs)
{
    MhsShortfall out;
    out.what = MhsShortfall::IGNORED_INSTANCE;
    out.instance = name;
    out.name = name;
    out.keyword = "BEGIN";
    out.expected = internal::BeginStatement(inst);
    out.found = internal::BeginStatement(theirs);
    out.source = inst;
    return out;
}

// ---------------------------------------------------------------------------
// The walk

// A contained instance and the name it is compared by; null for an instance
// without PARAMETER INSTANCE, which the lax rules skip.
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
    bool EntriesIncluded(const List& contained, const List& container, const Place& place)
    {
        if (container.empty()) return KindMissing(contained, place);
        bool all = true;
        for (const auto* item : contained) {
            const Property* p = internal::AsProperty(item);
            if (internal::IsIgnored(p)) continue;
            const Property* q = Matched(p, container, m_strict, place.kind);
            if (q != nullptr) {
                if (m_lax != nullptr && q->GetPsfCompSeqRef().empty() && !p->GetPsfCompSeqRef().empty() &&
                    Matched(p, container, true, place.kind) == nullptr)
                    m_lax->Note(MhsShortfall::UNMATCHED_ENTRY, place.instance,
                                [&] { return DescribeUnmatched(p, container, place, true); });
                continue;
            }
            if (m_log == nullptr) return false;
            all = false;
            m_log->Note(MhsShortfall::UNMATCHED_ENTRY, place.instance,
                        [&] { return DescribeUnmatched(p, container, place, m_strict); });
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
        if (m_strict && internal::DescribesNothing(contained)) {
            if (m_log != nullptr)
                m_log->Note(MhsShortfall::EMPTY_EXPECTATION, nullptr, DescribeEmptyExpectation);
            return false;
        }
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
    // A kind the container has no entry of: the lax rule passes every
    // contained entry of it.
    template <class List> bool KindMissing(const List& contained, const Place& place)
    {
        internal::ShortfallLog* log = m_strict ? m_log : m_lax;
        if (contained.empty() || (m_strict && log == nullptr)) return contained.empty();
        for (const auto* item : contained) {
            if (log == nullptr) break;
            const Property* p = internal::AsProperty(item);
            log->Note(MhsShortfall::MISSING_KIND, place.instance,
                      [&] { return DescribeMissingKind(p, place); });
        }
        return !m_strict;
    }

    bool InstanceIncluded(const ContainedInstance& item, const Mhs* container)
    {
        if (!item.named) {
            internal::ShortfallLog* log = m_strict ? m_log : m_lax;
            if (log != nullptr)
                log->Note(MhsShortfall::UNNAMED_INSTANCE, nullptr,
                          [&] { return DescribeUnnamedInstance(item.inst); });
            return !m_strict;
        }
        const MhsInst* match =
            MhsInstUtil::GetMhsInstByName(container->GetPsfCompSeqRef(Mhs::NODE_INSTANCE), item.name);
        if (match != nullptr && internal::IsIgnored(match)) {
            if (m_log != nullptr)
                m_log->Note(MhsShortfall::IGNORED_INSTANCE, &item.name,
                            [&] { return DescribeIgnoredInstance(item.name, item.inst, match); });
            return false;
        }
        if (match == nullptr) {
            if (m_log != nullptr)
                m_log->Note(MhsShortfall::MISSING_INSTANCE, &item.name,
                            [&] { return DescribeMissingInstance(item.name, item.inst, container); });
            return false;
        }
        bool all = true;
        for (MhsInst::NodeType kind : internal::kInstanceKinds) {
            if (InstanceKindIncluded(item.inst, match, kind, &item.name)) continue;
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
            const Property* name = inst->GetPropertyByName(MhsInst::NODE_PARAMETER, "INSTANCE");
            all.push_back(ContainedInstance{name != nullptr ? name->GetValueStr() : StringBase(), inst,
                                            name != nullptr});
        }
        return all;
    }

    // The first container entry of the name and value whose sub-properties
    // include the contained entry's; null when there is none.
    template <class List>
    static const Property* Matched(const Property* p, const List& container, bool strict, int kind)
    {
        const StringBase name = p->GetName();
        const StringBase value = p->GetValueStr();
        for (const auto* q_item : container) {
            const Property* q = internal::AsProperty(q_item);
            if (q->GetName() == name && internal::ValueMatches(value, q->GetValueStr(), kind, name) &&
                !internal::IsIgnored(q) && FirstUnmatchedSub(p, q, strict) == nullptr)
                return q;
        }
        return nullptr;
    }

    bool m_strict;
    internal::ShortfallLog* m_log;
    internal::ShortfallLog* m_lax;
};

} // namespace

namespace internal {

bool DescribesNothing(const Mhs* mhs)
{
    // A side the ignore rules leave empty describes nothing, as any empty side.
    if (IgnoresAnything()) return LeftEmpty(mhs);
    if (!mhs->GetPsfCompSeqRef(Mhs::NODE_INSTANCE).empty()) return false;
    for (Mhs::NodeType kind : kSystemKinds)
        if (!mhs->GetPsfCompSeqRef(kind).empty()) return false;
    return true;
}

// Each shortfall where it was written, then stably by that place: a
// statement holds one entry, so equal places keep the walk's order.
ShortfallLog InTextOrder(ShortfallLog& all, const MhsPopulation& record, std::size_t described)
{
    for (MhsShortfall& s : all.shortfalls) {
        MhsStatementPosition where;
        if (!record.Locate(record.StatementOf(s.source), &where)) continue;
        s.line = where.line;
        s.column = where.column;
    }
    std::vector<const MhsShortfall*> order;
    order.reserve(all.shortfalls.size());
    for (const MhsShortfall& s : all.shortfalls) order.push_back(&s);
    std::stable_sort(order.begin(), order.end(), [](const MhsShortfall* x, const MhsShortfall* y) {
        return x->line != y->line ? x->line < y->line : x->column < y->column;
    });
    ShortfallLog shown(described);
    for (const MhsShortfall* s : order)
        shown.Note(s->what, s->system_level ? nullptr : &s->instance, [&] { return *s; });
    return shown;
}

bool WalkInclusion(const Mhs* container, const Mhs* contained, bool strict, ShortfallLog* log)
{
    return InclusionWalk(strict, log).DescriptionIncluded(container, contained);
}

bool SubPropertiesIncluded(const Property* contained, const Property* container)
{
    return FirstUnmatchedSub(contained, container, false) == nullptr;
}

void WalkLaxPasses(const Mhs* container, const Mhs* contained, ShortfallLog* lax)
{
    // A log that describes nothing keeps the walk going past a shortfall.
    ShortfallLog unmatched(0);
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
    return MhsInclusion::Includes(container, contained) ? 1 : 0;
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
    return internal::WalkInclusion(container, contained, options.strict, nullptr);
}

// The local description is destroyed on every path, an exception's too.
bool MhsInclusion::IncludesStr(const Mhs* container, StringBase text, const MhsCheckOptions& options)
{
    Mhs local;
    const internal::PopulationCounts counts = internal::PopulateCounting(text, &local, options.form);
    if (counts.errors != 0 || (counts.warnings != 0 && !options.accept_warnings)) return false;
    return !internal::DescribesNothing(&local) && Includes(container, &local, options);
}

MhsShortfallList MhsInclusion::Shortfalls(const Mhs* container, const Mhs* contained,
                                          const MhsCheckOptions& options)
{
    const internal::CheckRules rules(options, container, contained);
    if (rules.Broken()) return internal::BrokenList(rules);
    internal::ShortfallLog log(options.max_shortfalls);
    internal::WalkInclusion(container, contained, options.strict, &log);
    MhsShortfallList list;
    list.total = log.total;
    list.shortfalls = std::move(log.shortfalls);
    return list;
}

MhsShortfallList MhsInclusion::Shortfalls(const Mhs* container, const Mhs* contained,
                                          const MhsPopulation& record, const MhsCheckOptions& options)
{
    const internal::CheckRules rules(options, container, contained);
    if (rules.Broken()) return internal::BrokenList(rules);
    internal::ShortfallLog all(static_cast<std::size_t>(-1));
    internal::WalkInclusion(container, contained, options.strict, &all);
    internal::ShortfallLog shown = internal::InTextOrder(all, record, options.max_shortfalls);
    MhsShortfallList list;
    list.total = shown.total;
    list.shortfalls = std::move(shown.shortfalls);
    return list;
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
    MhsShortfallList list;
    list.total = lax.total;
    list.shortfalls = std::move(lax.shortfalls);
    return list;
}

MhsInclusion::MhsInclusion() {}

} // namespace KestHardwareTestUtils
