// The equality walk behind Equals, Differences and ExplainDifferences, and
// the log it notes differences in. Internal: neither installed nor exported.
#ifndef KESTHARDWARETESTUTILS_EQUALITY_H
#define KESTHARDWARETESTUTILS_EQUALITY_H

#include <KestHardwareTestUtils/MhsInclusion.h>

#include <cstddef>
#include <vector>

namespace KestHardwareTestUtils {
namespace internal {

// Where a difference stands: in an instance both sides hold, an instance
// that one side lacks as a whole, or the system level. Each place the walk
// enters has an id of its own, so that two places of one label (two
// instances of one name) stay apart.
struct DifferencePlace {
    enum Where { IN_INSTANCE, WHOLE_INSTANCE, AT_SYSTEM_LEVEL } where;
    std::size_t id;
    StringBase instance; // the instance's name, empty when it has none
    StringBase label;    // "instance cpu_0", "unnamed instance 2 of kest_cpu"; empty at system level
};

// The differences of one comparison: every one counted, by place, and the
// first few described in full.
class DifferenceLog {
public:
    explicit DifferenceLog(std::size_t described) : m_described(described) {}

    // Counts a difference at its place; `describe` makes it, when wanted.
    template <class Describe> void Note(const DifferencePlace& place, Describe describe)
    {
        ++total;
        if (groups.empty() || groups.back().id != place.id)
            groups.push_back(Group{place.where, place.id, place.label, 0});
        ++groups.back().count;
        if (differences.size() >= m_described) return;
        differences.push_back(describe());
        group_of.push_back(groups.size() - 1);
    }

    struct Group {
        DifferencePlace::Where where;
        std::size_t id;
        StringBase label;
        std::size_t count;
    };

    std::size_t total = 0;
    std::vector<Group> groups;
    std::vector<MhsDifference> differences;
    std::vector<std::size_t> group_of; // the group of each difference described

private:
    std::size_t m_described;
};

// Whether the two descriptions are equal. Without a log it stops at the
// first difference; with one it goes on and notes every difference there.
bool WalkEquality(const Mhs* first, const Mhs* second, DifferenceLog* log);

} // namespace internal
} // namespace KestHardwareTestUtils

#endif // KESTHARDWARETESTUTILS_EQUALITY_H
