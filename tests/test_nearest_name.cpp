// The nearest name, the "did you mean" of the explanations: the same names
// as the rule read over the whole table of edits, no suggestion past the
// longest name weighed, and long names explained at the cost of their check.
#include "TestSupport.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace kest_test {
namespace {

using KestHardwareTestUtils::MhsShortfallList;

char Folded(char c)
{
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

// Insertions, deletions, changes and swaps of two neighbours, over the whole
// table and with no limit: the rule as it reads.
std::size_t WholeTableDistance(const std::string& a, const std::string& b, bool fold)
{
    auto same = [fold](char x, char y) { return fold ? Folded(x) == Folded(y) : x == y; };
    std::vector<std::vector<std::size_t>> d(a.size() + 1, std::vector<std::size_t>(b.size() + 1));
    for (std::size_t i = 0; i <= a.size(); ++i) d[i][0] = i;
    for (std::size_t j = 0; j <= b.size(); ++j) d[0][j] = j;
    for (std::size_t i = 1; i <= a.size(); ++i) {
        for (std::size_t j = 1; j <= b.size(); ++j) {
            d[i][j] = std::min(
                {d[i - 1][j] + 1, d[i][j - 1] + 1, d[i - 1][j - 1] + (same(a[i - 1], b[j - 1]) ? 0 : 1)});
            if (i > 1 && j > 1 && same(a[i - 1], b[j - 2]) && same(a[i - 2], b[j - 1]))
                d[i][j] = std::min(d[i][j], d[i - 2][j - 2] + 1);
        }
    }
    return d[a.size()][b.size()];
}

// Close is letter case alone, or at most one edit in four characters of the
// longer name; of names as close, fewer exact edits win, then the first.
std::string RuleNearest(const std::string& wanted, const std::vector<std::string>& names)
{
    std::string nearest;
    std::size_t best_folded = 0;
    std::size_t best_exact = 0;
    std::set<std::string> seen;
    for (const std::string& name : names) {
        if (!seen.insert(name).second) continue;
        const std::size_t limit = std::max(wanted.size(), name.size()) / 4;
        const std::size_t folded = WholeTableDistance(wanted, name, true);
        if (folded > limit) continue;
        const std::size_t exact = WholeTableDistance(wanted, name, false);
        if (!nearest.empty() && (folded > best_folded || (folded == best_folded && exact >= best_exact)))
            continue;
        nearest = name;
        best_folded = folded;
        best_exact = exact;
    }
    return nearest;
}

// Names near one another: letters of both cases, so that the folded
// distance ties often and the exact one breaks the tie.
class NameMaker {
public:
    explicit NameMaker(std::uint32_t seed) : m_state(seed) {}

    std::string Any(std::size_t longest)
    {
        std::string name;
        const std::size_t length = 1 + Below(longest);
        for (std::size_t i = 0; i < length; ++i) name += Letter();
        return name;
    }

    // A few random edits of `name`: case flips, changes, insertions,
    // deletions and swaps of neighbours.
    std::string Near(std::string name)
    {
        // Up to a third of the length: around the limit of one edit in four.
        const std::size_t edits = Below(2 + name.size() / 3);
        for (std::size_t e = 0; e < edits; ++e) {
            const std::size_t at = Below(name.size() + 1);
            switch (Below(5)) {
            case 0:
                if (at < name.size()) name[at] = Flipped(name[at]);
                break;
            case 1:
                if (at < name.size()) name[at] = Letter();
                break;
            case 2: name.insert(name.begin() + static_cast<std::ptrdiff_t>(at), Letter()); break;
            case 3:
                if (at < name.size() && name.size() > 1) name.erase(at, 1);
                break;
            default:
                if (at + 1 < name.size()) std::swap(name[at], name[at + 1]);
                break;
            }
        }
        return name;
    }

    std::size_t Below(std::size_t n)
    {
        m_state = m_state * 1664525u + 1013904223u;
        return static_cast<std::size_t>(m_state >> 8) % n;
    }

private:
    char Letter() { return "abcABC_1"[Below(8)]; }
    static char Flipped(char c)
    {
        if (c >= 'a' && c <= 'z') return static_cast<char>(c - 'a' + 'A');
        if (c >= 'A' && c <= 'Z') return static_cast<char>(c - 'A' + 'a');
        return c;
    }

    std::uint32_t m_state;
};

class NearestName : public MhsFixture {
protected:
    // The nearest of `names`, system-level ports, to the port `wanted`.
    static std::string Nearest(const std::string& wanted, const std::vector<std::string>& names)
    {
        Mhs container;
        for (const std::string& name : names)
            container.AddPsfComp(Mhs::NODE_PORT, new KestHardware::HwPort(name.c_str(), "1"));
        Mhs contained;
        contained.AddPsfComp(Mhs::NODE_PORT, new KestHardware::HwPort(wanted.c_str(), "1"));
        const MhsShortfallList list = MhsInclusion::Shortfalls(&container, &contained);
        if (list.shortfalls.size() != 1) {
            ADD_FAILURE() << "expected one shortfall, found " << list.shortfalls.size();
            return "";
        }
        return Str(list.shortfalls[0].nearest);
    }
};

// Generated names, most of them a few edits from the one looked for.
TEST_F(NearestName, TheSameNameAsTheWholeTableGives)
{
    NameMaker make(20240519u);
    int suggested = 0;
    const int rounds = 3000;
    for (int round = 0; round < rounds; ++round) {
        const std::string wanted = make.Any(round % 4 == 0 ? 60 : 16);
        std::vector<std::string> names;
        const std::size_t count = 1 + make.Below(8);
        for (std::size_t i = 0; i < count; ++i) {
            std::string name = make.Below(4) == 0 ? make.Any(16) : make.Near(wanted);
            if (name != wanted) names.push_back(name);
        }
        if (names.empty()) continue;
        const std::string expected = RuleNearest(wanted, names);
        suggested += expected.empty() ? 0 : 1;
        std::string all;
        for (const std::string& name : names) all += " " + name;
        ASSERT_EQ(expected, Nearest(wanted, names)) << "looking for " << wanted << " among" << all;
    }
    // The cases weigh something: most have a suggestion, some none.
    EXPECT_GT(suggested, rounds / 3);
    EXPECT_LT(suggested, rounds * 9 / 10);
}

// Names are weighed up to 256 characters, both the one looked for and the
// container's: past that, a near miss is not offered.
TEST_F(NearestName, NoSuggestionPastTheLongestNameWeighed)
{
    struct Case {
        std::size_t length;
        bool offered;
    };
    for (const Case& c : {Case{255, true}, Case{256, true}, Case{257, false}, Case{1000, false}}) {
        SCOPED_TRACE(c.length);
        const std::string held(c.length, 'n');
        std::string wanted = held;
        wanted.back() = 'm';
        EXPECT_EQ(c.offered ? held : "", Nearest(wanted, {"short", held}));
        // A longer name wanted, a name of the limit held.
        if (c.length > 256) {
            EXPECT_EQ("", Nearest(wanted, {std::string(256, 'n')}));
        }
    }
    EXPECT_EQ("", Nearest("n", {std::string(300, 'n')}));
}

// One port whose 16,000-character name differs by one character: the check
// answers at once, and its explanation must too. A loose bound, for builds
// with sanitizers as well; a guard, not a benchmark.
TEST_F(NearestName, ALongNameIsExplainedQuickly)
{
    const std::string held(16000, 'p');
    std::string wanted = held;
    wanted[8000] = 'q';
    Mhs container;
    container.AddPsfComp(Mhs::NODE_PORT, new KestHardware::HwPort(held.c_str(), "1"));
    Mhs contained;
    contained.AddPsfComp(Mhs::NODE_PORT, new KestHardware::HwPort(wanted.c_str(), "1"));

    const auto start = std::chrono::steady_clock::now();
    const std::string why = Str(MhsInclusion::Explain(&container, &contained));
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    EXPECT_LT(seconds, 1.0);
    // Compared here, not printed: a failure would show 16,000 characters.
    const std::string opening = "does not include, at system level: PORT " + wanted + " = 1\n";
    EXPECT_EQ(why.compare(0, opening.size(), opening), 0) << why.substr(0, 80);
    const std::string closing = "no PORT named " + wanted + ", only " + held;
    EXPECT_TRUE(why.size() > closing.size() &&
                why.compare(why.size() - closing.size(), closing.size(), closing) == 0)
        << why.substr(why.size() - std::min<std::size_t>(why.size(), 80));
}

} // namespace
} // namespace kest_test
