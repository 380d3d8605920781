// The unified diff of fmt --diff. The lines are matched greedily: where the
// two texts part, the nearest line at which they meet again (within a
// window) ends the change; where none is near, one line of each is a
// change. The result always applies; it is the shortest one for the changes
// formatting makes, which keep the order of the lines.
#include "UnifiedDiff.h"

#include <cstddef>
#include <functional>
#include <vector>

namespace KestMhs {

namespace {

const std::size_t kContext = 3;
const std::size_t kWindow = 32;

struct Line {
    std::string text; // without its LF
    bool ends = true; // false for a last line without LF
};

std::vector<Line> LinesOf(const std::string& text)
{
    std::vector<Line> lines;
    std::size_t start = 0;
    while (start < text.size()) {
        const std::size_t stop = text.find('\n', start);
        if (stop == std::string::npos) {
            lines.push_back(Line{text.substr(start), false});
            break;
        }
        lines.push_back(Line{text.substr(start, stop - start), true});
        start = stop + 1;
    }
    return lines;
}

bool Same(const Line& a, const Line& b)
{
    return a.ends == b.ends && a.text == b.text;
}

// One step of the edit script: a line of both, of the first only or of the
// second only.
enum Step { KEEP, REMOVE, ADD };

// The nearest pair (i + di, j + dj) at which the texts meet again, by the
// sum of the distances; false when none is within the window.
bool Resync(const std::vector<Line>& a, const std::vector<Line>& b, std::size_t i, std::size_t j,
            std::size_t& di, std::size_t& dj)
{
    for (std::size_t sum = 1; sum <= 2 * kWindow; ++sum)
        for (std::size_t x = 0; x <= sum; ++x) {
            const std::size_t y = sum - x;
            if (x > kWindow || y > kWindow) continue;
            if (i + x > a.size() || j + y > b.size()) continue;
            const bool a_end = i + x == a.size(), b_end = j + y == b.size();
            if ((a_end && b_end) || (!a_end && !b_end && Same(a[i + x], b[j + y]))) {
                di = x;
                dj = y;
                return true;
            }
        }
    return false;
}

std::vector<Step> Script(const std::vector<Line>& a, const std::vector<Line>& b)
{
    std::vector<Step> steps;
    std::size_t i = 0, j = 0;
    while (i < a.size() || j < b.size()) {
        if (i < a.size() && j < b.size() && Same(a[i], b[j])) {
            steps.push_back(KEEP);
            ++i, ++j;
            continue;
        }
        std::size_t di = 1, dj = 1;
        if (!Resync(a, b, i, j, di, dj)) {
            di = i < a.size() ? 1 : 0;
            dj = j < b.size() ? 1 : 0;
        }
        steps.insert(steps.end(), di, REMOVE);
        steps.insert(steps.end(), dj, ADD);
        i += di, j += dj;
    }
    return steps;
}

void AppendLine(std::string& out, char sign, const Line& line)
{
    out += sign;
    out += line.text;
    out += '\n';
    if (!line.ends) out += "\\ No newline at end of file\n";
}

// "@@ -START,COUNT +START,COUNT @@": an empty side starts at the line
// before it, as diff writes it.
std::string Range(std::size_t first, std::size_t count)
{
    const std::size_t start = count == 0 ? first : first + 1;
    return std::to_string(start) + "," + std::to_string(count);
}

} // namespace

std::string UnifiedDiff(const std::string& before, const std::string& after, const std::string& before_name,
                        const std::string& after_name)
{
    const std::vector<Line> a = LinesOf(before), b = LinesOf(after);
    const std::vector<Step> steps = Script(a, b);
    // The lines of either text that each step stands at.
    std::vector<std::size_t> at_a(steps.size() + 1, 0), at_b(steps.size() + 1, 0);
    for (std::size_t k = 0; k < steps.size(); ++k) {
        at_a[k + 1] = at_a[k] + (steps[k] != ADD ? 1 : 0);
        at_b[k + 1] = at_b[k] + (steps[k] != REMOVE ? 1 : 0);
    }
    std::string out;
    for (std::size_t k = 0; k < steps.size();) {
        if (steps[k] == KEEP) {
            ++k;
            continue;
        }
        // Changes closer than twice the context share a hunk.
        std::size_t last = k;
        for (std::size_t next = k + 1; next < steps.size() && next <= last + 2 * kContext + 1; ++next)
            if (steps[next] != KEEP) last = next;
        const std::size_t first = k > kContext ? k - kContext : 0;
        const std::size_t stop = last + 1 + kContext < steps.size() ? last + 1 + kContext : steps.size();
        std::string body;
        for (std::size_t s = first; s < stop; ++s) {
            if (steps[s] == ADD)
                AppendLine(body, '+', b[at_b[s]]);
            else
                AppendLine(body, steps[s] == KEEP ? ' ' : '-', a[at_a[s]]);
        }
        if (out.empty()) out = "--- " + before_name + "\n+++ " + after_name + "\n";
        out += "@@ -" + Range(at_a[first], at_a[stop] - at_a[first]) + " +" +
               Range(at_b[first], at_b[stop] - at_b[first]) + " @@\n" + body;
        k = stop;
    }
    return out;
}

} // namespace KestMhs
