// The log that the comparison walks (inclusion, absence, equality) note
// what they find in: every finding counted, grouped by the place it stands
// at, and the first few kept. Internal: neither installed nor exported.
#ifndef KESTHARDWARETESTUTILS_PLACELOG_H
#define KESTHARDWARETESTUTILS_PLACELOG_H

#include <KestHardwareTestUtils/MhsTestUtil.h>

#include <cstddef>
#include <vector>

namespace KestHardwareTestUtils {
namespace internal {

// Where a walk found something: in an instance, at system level, or a place
// of its own (an instance as a whole: missing, present, only on one side,
// unnamed; a side that describes nothing), which is never grouped with the
// place before it.
struct Place {
    enum Where { IN_INSTANCE, AT_SYSTEM_LEVEL, OF_ITS_OWN } where;
    StringBase label; // "instance cpu_0", "unnamed instance 2 of kest_cpu"; empty at system level
    // Two places of one label and other ids stay apart: equality gives each
    // place it enters an id, inclusion groups by the label alone.
    std::size_t id;
};

struct PlaceGroup {
    Place place;
    std::size_t count;
};

inline bool SamePlace(const Place& a, const Place& b)
{
    return a.where != Place::OF_ITS_OWN && a.where == b.where && a.id == b.id && a.label == b.label;
}

// Every finding counted at its place; the first `kept` of them (all when it
// is 0) made and kept, each with the group it stands in.
template <class Finding> class PlaceLog {
public:
    explicit PlaceLog(std::size_t kept) : m_kept(kept) {}

    bool Keeps() const { return m_kept == 0 || findings.size() < m_kept; }

    // `make` makes the finding, and is called only when it is kept.
    template <class Make> void Note(const Place& place, Make make)
    {
        ++total;
        if (groups.empty() || !SamePlace(groups.back().place, place)) groups.push_back(PlaceGroup{place, 0});
        ++groups.back().count;
        if (!Keeps()) return;
        findings.push_back(make());
        group_of.push_back(groups.size() - 1);
    }

    std::size_t total = 0;
    std::vector<PlaceGroup> groups;
    std::vector<Finding> findings;
    std::vector<std::size_t> group_of; // of each finding kept, its group

private:
    std::size_t m_kept;
};

// The same counts and groups, each finding kept turned into another by
// `describe`: the walks note cheap findings and describe only those shown.
template <class Out, class In, class Describe>
PlaceLog<Out> Described(const PlaceLog<In>& log, Describe describe)
{
    PlaceLog<Out> out(0);
    out.total = log.total;
    out.groups = log.groups;
    out.group_of = log.group_of;
    out.findings.reserve(log.findings.size());
    for (const In& finding : log.findings) out.findings.push_back(describe(finding));
    return out;
}

// "instance uart_0, 2 in instance cpu_0, 1 at system level": the first
// places, then how many more.
void AppendPlaceSummary(StringBase& out, const std::vector<PlaceGroup>& groups);
// A place as a list's heading: "in instance cpu_0:", "instance uart_0:",
// "at system level:".
void AppendPlaceHeading(StringBase& out, const Place& place);

} // namespace internal
} // namespace KestHardwareTestUtils

#endif // KESTHARDWARETESTUTILS_PLACELOG_H
