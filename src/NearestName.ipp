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
// answer is only known to be above it. Only the cells within `limit` of the
// diagonal can hold `limit` or less, so only those are worked out, and the
// walk stops at the first row in which every one is past it: the cost is
// the shorter length times the band, not the product of the lengths.
std::size_t EditDistance(std::string_view a, std::string_view b, bool fold, std::size_t limit)
{
    const std::size_t over = limit + 1;
    const std::size_t difference = a.size() > b.size() ? a.size() - b.size() : b.size() - a.size();
    if (difference > limit) return over;
    auto same = [fold](char x, char y) { return fold ? Folded(x) == Folded(y) : x == y; };
    // Three rows of the table: two back, one back, this one. Cells outside
    // the band read as `over`: those right of it were never written, as the
    // band only moves right; the one left of it is set for each row.
    std::vector<std::size_t> before(b.size() + 1, over), previous(b.size() + 1, over),
        row(b.size() + 1, over);
    for (std::size_t j = 0; j <= b.size() && j <= limit; ++j) previous[j] = j;
    for (std::size_t i = 1; i <= a.size(); ++i) {
        const std::size_t first = i > limit ? i - limit : 1;
        const std::size_t last = std::min(b.size(), i + limit);
        row[first - 1] = first == 1 && i <= limit ? i : over;
        std::size_t lowest = over;
        for (std::size_t j = first; j <= last; ++j) {
            const std::size_t change = previous[j - 1] + (same(a[i - 1], b[j - 1]) ? 0 : 1);
            std::size_t cell = std::min({previous[j] + 1, row[j - 1] + 1, change});
            if (i > 1 && j > 1 && same(a[i - 1], b[j - 2]) && same(a[i - 2], b[j - 1]))
                cell = std::min(cell, before[j - 2] + 1);
            row[j] = std::min(cell, over);
            lowest = std::min(lowest, row[j]);
        }
        if (lowest > limit) return over;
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
// Names longer than kLongestNameWeighed are not weighed: a near miss that
// long is no longer a typing slip one reads off a suggestion.
void NameList::Weigh(const StringBase& name, std::string_view view)
{
    if (m_wanted.size() > kLongestNameWeighed || view.size() > kLongestNameWeighed) return;
    const std::size_t longer = std::max(m_wanted.size(), view.size());
    const std::size_t limit = longer / 4;
    const bool first = m_nearest.IsEmpty();
    // A name farther than the nearest so far cannot win, whatever its exact
    // edits.
    const std::size_t folded =
        EditDistance(m_wanted, view, true, first ? limit : std::min(limit, m_best_folded));
    if (folded > limit || (!first && folded > m_best_folded)) return;
    // Exact edits are never fewer than folded ones. A name as close as the
    // nearest so far wins only with fewer; a closer one wins anyway, and its
    // count, at most the longer length, is what later names must beat.
    const bool tie = !first && folded == m_best_folded;
    if (tie && m_best_exact <= folded) return;
    const std::size_t exact_limit = tie ? m_best_exact - 1 : longer;
    const std::size_t exact = EditDistance(m_wanted, view, false, exact_limit);
    if (exact > exact_limit) return;
    m_nearest = name;
    m_best_folded = folded;
    m_best_exact = exact;
}

} // namespace internal
} // namespace KestHardwareTestUtils
