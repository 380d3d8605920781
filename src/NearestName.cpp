// The nearest name: an edit distance with a limit, and the list that weighs
// each name of a container against the one it lacks.
#include "NearestName.h"

#include <algorithm>
#include <utility>

namespace KestHardwareTestUtils {
namespace internal {

namespace {

char Folded(char c)
{
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

// Edits (insertions, deletions, changes and swaps of two neighbours) that
// turn `a` into `b`, letter case ignored when `fold`; above `limit` the
// answer is only known to be above it.
std::size_t EditDistance(std::string_view a, std::string_view b, bool fold, std::size_t limit)
{
    const std::size_t difference = a.size() > b.size() ? a.size() - b.size() : b.size() - a.size();
    if (difference > limit) return limit + 1;
    auto same = [fold](char x, char y) { return fold ? Folded(x) == Folded(y) : x == y; };
    // Three rows of the table: two back, one back, this one.
    std::vector<std::size_t> before(b.size() + 1), previous(b.size() + 1), row(b.size() + 1);
    for (std::size_t j = 0; j <= b.size(); ++j) previous[j] = j;
    for (std::size_t i = 1; i <= a.size(); ++i) {
        row[0] = i;
        std::size_t lowest = row[0];
        for (std::size_t j = 1; j <= b.size(); ++j) {
            const std::size_t change = previous[j - 1] + (same(a[i - 1], b[j - 1]) ? 0 : 1);
            row[j] = std::min({previous[j] + 1, row[j - 1] + 1, change});
            if (i > 1 && j > 1 && same(a[i - 1], b[j - 2]) && same(a[i - 2], b[j - 1]))
                row[j] = std::min(row[j], before[j - 2] + 1);
            lowest = std::min(lowest, row[j]);
        }
        if (lowest > limit) return limit + 1;
        std::swap(before, previous);
        std::swap(previous, row);
    }
    return previous[b.size()];
}

} // namespace

NameList::NameList(const StringBase& wanted) : m_wanted(wanted.GetString(), wanted.GetLength()) {}

void NameList::Add(const StringBase& name)
{
    if (name.IsEmpty()) return;
    const std::string_view view(name.GetString(), name.GetLength());
    if (!m_seen.insert(view).second) return;
    if (m_shown.size() < kShown) m_shown.push_back(name);
    Weigh(name, view);
}

void NameList::MoveInto(MhsShortfall& shortfall)
{
    shortfall.names = std::move(m_shown);
    shortfall.names_total = m_seen.size();
    shortfall.nearest = m_nearest;
}

// Close is a difference of letter case only, or at most one edit in four
// characters of the longer name: a near miss, not another name. Of two
// equally close names, the one with fewer exact edits wins, then the first.
void NameList::Weigh(const StringBase& name, std::string_view view)
{
    const std::size_t limit = std::max(m_wanted.size(), view.size()) / 4;
    const std::size_t folded = EditDistance(m_wanted, view, true, limit);
    if (folded > limit) return;
    const std::size_t exact = EditDistance(m_wanted, view, false, view.size() + m_wanted.size());
    if (!m_nearest.IsEmpty() &&
        (folded > m_best_folded || (folded == m_best_folded && exact >= m_best_exact)))
        return;
    m_nearest = name;
    m_best_folded = folded;
    m_best_exact = exact;
}

} // namespace internal
} // namespace KestHardwareTestUtils
