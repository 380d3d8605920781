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

    // Counts a shortfall at its place; `describe` makes it, when wanted. A
    // missing instance is a place of its own, even beside another of the
    // same name.
    template <class Describe>
    void Note(MhsShortfall::What what, const StringBase* instance, Describe describe)
    {
        ++total;
        const Group::Where where = what == MhsShortfall::MISSING_INSTANCE ? Group::MISSING_INSTANCE
                                   : instance != nullptr                  ? Group::IN_INSTANCE
                                                                          : Group::AT_SYSTEM_LEVEL;
        const bool same_place = !groups.empty() && where != Group::MISSING_INSTANCE &&
                                groups.back().where == where &&
                                (instance == nullptr || groups.back().instance == *instance);
        if (same_place)
            ++groups.back().count;
        else
            groups.push_back(Group{where, instance != nullptr ? *instance : StringBase(), 1});
        if (WantsDetail()) shortfalls.push_back(describe());
    }

    struct Group {
        enum Where { MISSING_INSTANCE, IN_INSTANCE, AT_SYSTEM_LEVEL } where;
        StringBase instance;
        std::size_t count;
    };

    std::size_t total = 0;
    std::vector<Group> groups;
    std::vector<MhsShortfall> shortfalls;

private:
    std::size_t m_described;
};

// Whether `container` includes `contained`. Without a log it stops at the
// first shortfall; with one it goes on and notes every shortfall there.
bool WalkInclusion(const Mhs* container, const Mhs* contained, bool strict, ShortfallLog* log);

// The three steps of the walk that the class's own checks answer for, with
// the lax rules: a container entry without sub-properties, or a container
// without entries of the kind, passes any.
bool SubPropertiesIncluded(const Property* contained, const Property* container);
bool InstanceKindIncluded(const MhsInst* contained, const MhsInst* container, MhsInst::NodeType kind);
bool SystemKindIncluded(const Mhs* contained, const Mhs* container, Mhs::NodeType kind);

} // namespace internal
} // namespace KestHardwareTestUtils

#endif // KESTHARDWARETESTUTILS_INCLUSION_H
