// The comparison walk behind the checks, the explanations and the
// shortfalls as data, and the log it notes shortfalls in. Internal: neither
// installed nor exported.
#ifndef KESTHARDWARETESTUTILS_INCLUSION_H
#define KESTHARDWARETESTUTILS_INCLUSION_H

#include <KestHardwareTestUtils/MhsInclusion.h>

#include <cstddef>
#include <vector>

namespace KestHardwareTestUtils {
namespace internal {

// The shortfalls of one explanation: every one counted, by place, and the
// first few described in full.
class ShortfallLog {
public:
    explicit ShortfallLog(std::size_t described) : m_described(described) {}

    bool WantsDetail() const { return shortfalls.size() < m_described; }

    // Counts a shortfall at its place; `describe` makes it, when wanted. An
    // instance that is missing or unnamed is a place of its own, even beside
    // another of the same name.
    template <class Describe>
    void Note(MhsShortfall::What what, const StringBase* instance, Describe describe)
    {
        ++total;
        const Group::Where where = WhereOf(what, instance);
        const bool alone = where != Group::IN_INSTANCE && where != Group::AT_SYSTEM_LEVEL;
        const bool same_place = !groups.empty() && !alone && groups.back().where == where &&
                                (instance == nullptr || groups.back().instance == *instance);
        if (same_place)
            ++groups.back().count;
        else
            groups.push_back(Group{where, instance != nullptr ? *instance : StringBase(), 1});
        if (WantsDetail()) shortfalls.push_back(describe());
    }

    struct Group {
        enum Where {
            MISSING_INSTANCE,
            IN_INSTANCE,
            AT_SYSTEM_LEVEL,
            UNNAMED_INSTANCE,
            EMPTY_EXPECTATION
        } where;
        StringBase instance;
        std::size_t count;
    };

    static Group::Where WhereOf(MhsShortfall::What what, const StringBase* instance)
    {
        switch (what) {
        case MhsShortfall::MISSING_INSTANCE:
        case MhsShortfall::IGNORED_INSTANCE: return Group::MISSING_INSTANCE;
        case MhsShortfall::UNNAMED_INSTANCE: return Group::UNNAMED_INSTANCE;
        case MhsShortfall::EMPTY_EXPECTATION:
        case MhsShortfall::BROKEN_EXPECTATION: return Group::EMPTY_EXPECTATION;
        default: return instance != nullptr ? Group::IN_INSTANCE : Group::AT_SYSTEM_LEVEL;
        }
    }

    std::size_t total = 0;
    std::vector<Group> groups;
    std::vector<MhsShortfall> shortfalls;

private:
    std::size_t m_described;
};

// No instance and no system-level entry: an expectation that checks nothing.
bool DescribesNothing(const Mhs* mhs);

// Whether `container` includes `contained`. Without a log it stops at the
// first shortfall; with one it goes on and notes every shortfall there.
bool WalkInclusion(const Mhs* container, const Mhs* contained, bool strict, ShortfallLog* log);
// The shortfalls of `all`, which describes every one, in the order they
// stand in `record`'s text, each with its line and column; the first
// `described` of them described.
ShortfallLog InTextOrder(ShortfallLog& all, const MhsPopulation& record, std::size_t described);

// The places where only a lax rule let the contained side pass, noted in
// `lax` as a strict walk would note them, whether or not the check holds.
void WalkLaxPasses(const Mhs* container, const Mhs* contained, ShortfallLog* lax);

// The three steps of the walk that the class's own checks answer for, with
// the lax rules: a container entry without sub-properties, or a container
// without entries of the kind, passes any.
bool SubPropertiesIncluded(const Property* contained, const Property* container);
bool InstanceKindIncluded(const MhsInst* contained, const MhsInst* container, MhsInst::NodeType kind);
bool SystemKindIncluded(const Mhs* contained, const Mhs* container, Mhs::NodeType kind);

} // namespace internal
} // namespace KestHardwareTestUtils

#endif // KESTHARDWARETESTUTILS_INCLUSION_H
