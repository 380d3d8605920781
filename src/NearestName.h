// The names a container has of one kind, and the closest of them to a name
// it lacks: the "did you mean" of the explanations. Internal: neither
// installed nor exported.
#ifndef KESTHARDWARETESTUTILS_NEARESTNAME_H
#define KESTHARDWARETESTUTILS_NEARESTNAME_H

#include <KestHardwareTestUtils/MhsInclusion.h>

#include <cstddef>
#include <string_view>
#include <unordered_set>
#include <vector>

namespace KestHardwareTestUtils {
namespace internal {

// The names of one kind that a container has, each once, in order; the
// first few are kept for the explanation, and the closest of all of them to
// the name looked for is found on the way.
class NameList {
public:
    static const std::size_t kShown = 8;
    // No name longer than this is offered, nor any offered for one.
    static const std::size_t kLongestNameWeighed = 256;

    explicit NameList(const StringBase& wanted);

    // `name` must outlive the list: the names come from descriptions that do.
    void Add(const StringBase& name);

    void MoveInto(MhsShortfall& shortfall);
    StringBase Nearest() const { return m_nearest; }

private:
    void Weigh(const StringBase& name, std::string_view view);

    std::string_view m_wanted;
    std::unordered_set<std::string_view> m_seen;
    std::vector<StringBase> m_shown;
    StringBase m_nearest;
    std::size_t m_best_folded = 0;
    std::size_t m_best_exact = 0;
};

} // namespace internal
} // namespace KestHardwareTestUtils

#endif // KESTHARDWARETESTUTILS_NEARESTNAME_H
