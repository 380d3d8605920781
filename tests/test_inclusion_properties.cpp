// Rules of the inclusion check that hold for every description, over
// descriptions generated from a fixed seed: the explanation is empty exactly
// when the check answers 1, a description with unique instance names
// includes itself and every part of itself, and its print populates into a
// description equal to it; and the rules of equality beside them.
#include "TestSupport.h"

#include <KestHardwareTestUtils/MhsGTest.h>

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <numeric>
#include <random>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace {

using namespace kest_test;
using KestHardwareTestUtils::MhsCheckOptions;
using KestHardwareTestUtils::MhsDifference;
using KestHardwareTestUtils::MhsDifferenceList;
using KestHardwareTestUtils::MhsIncludesMhs;

struct GenEntry {
    std::string keyword;
    std::string name;
    std::string value;
    std::vector<std::pair<std::string, std::string>> subs;
};

struct GenBlock {
    std::string ip;
    std::string name;    // empty: the block has no INSTANCE parameter
    std::size_t name_at; // where the INSTANCE statement stands among the entries
    std::vector<GenEntry> entries;
};

struct GenDescription {
    std::vector<GenEntry> system;
    std::vector<GenBlock> blocks;
};

// Small pools, so that names and values meet often. Names are unique per
// kind within a block and sub-names per entry (the model refuses or
// overwrites repeats there); at system level and among instances they may
// repeat.
class Generator {
public:
    explicit Generator(unsigned seed) : m_random(seed) {}

    GenDescription Description()
    {
        GenDescription d;
        const std::size_t system = Below(5);
        for (std::size_t i = 0; i < system; ++i) d.system.push_back(SystemEntry());
        const std::size_t blocks = Below(5);
        for (std::size_t i = 0; i < blocks; ++i) d.blocks.push_back(Block());
        return d;
    }

    // Some of `d`: whole blocks, entries and sub-properties left out.
    GenDescription Part(const GenDescription& d)
    {
        GenDescription out;
        for (const GenEntry& e : d.system)
            if (Chance(70)) out.system.push_back(SomeSubs(e));
        for (const GenBlock& b : d.blocks) {
            if (!Chance(75)) continue;
            GenBlock kept = b;
            kept.entries.clear();
            for (const GenEntry& e : b.entries)
                if (Chance(70)) kept.entries.push_back(SomeSubs(e));
            kept.name_at = kept.entries.empty() ? 0 : Below(kept.entries.size() + 1);
            kept.ip = Pick({"cpu", "uart", "other_ip"}); // takes no part
            out.blocks.push_back(kept);
        }
        return out;
    }

    // One value or sub-value of `d` changed, when it has any.
    void Mutate(GenDescription& d)
    {
        std::vector<std::string*> values;
        for (GenEntry& e : d.system) Collect(e, values);
        for (GenBlock& b : d.blocks)
            for (GenEntry& e : b.entries) Collect(e, values);
        if (values.empty()) return;
        std::string& value = *values[Below(values.size())];
        value = value == "1" ? "2" : "1";
    }

    bool Chance(unsigned percent) { return Below(100) < percent; }

private:
    std::size_t Below(std::size_t n)
    {
        return std::uniform_int_distribution<std::size_t>(0, n - 1)(m_random);
    }

    std::string Pick(std::initializer_list<const char*> pool)
    {
        return *(pool.begin() + static_cast<std::ptrdiff_t>(Below(pool.size())));
    }

    std::string Value() { return Pick({"1", "2", "16", "0x10", "a", "A", "sys_clk", "net 1"}); }

    void Subs(GenEntry& e, std::initializer_list<const char*> names)
    {
        for (const char* name : names)
            if (Chance(25)) e.subs.emplace_back(name, Pick({"I", "O", "CLK", "1", "16"}));
    }

    GenEntry SystemEntry()
    {
        GenEntry e;
        switch (Below(3)) {
        case 0:
            e = GenEntry{"PORT", Pick({"clk", "rst", "Clk"}), Value(), {}};
            Subs(e, {"DIR", "SIGIS", "S"});
            break;
        case 1:
            e = GenEntry{"IO_INTERFACE", Pick({"io", "uart"}), Value(), {}};
            Subs(e, {"IO_TYPE", "S"});
            break;
        default:
            if (Chance(50)) return GenEntry{"PARAMETER", "VERSION", Chance(90) ? "2.1.0" : "2.0.0", {}};
            e = GenEntry{"PARAMETER", Pick({"C_SYS", "C_S"}), Value(), {}};
            Subs(e, {"S", "T"});
        }
        return e;
    }

    GenBlock Block()
    {
        GenBlock b;
        b.ip = Pick({"cpu", "uart", "mem"});
        b.name = Chance(90) ? Pick({"cpu_0", "uart_0", "mem_0", "x_0", "X_0"}) : "";
        struct Kind {
            const char* keyword;
            std::initializer_list<const char*> names;
            std::initializer_list<const char*> subs;
        };
        const Kind kinds[] = {{"PARAMETER", {"C_W", "C_BAUD", "c_w"}, {"S", "T"}},
                              {"PORT", {"clk", "rst", "irq"}, {"SIGIS", "DIR", "S"}},
                              {"BUS_INTERFACE", {"SPLB", "DBUS"}, {"POSITION"}},
                              {"IO_INTERFACE", {"IO_IF", "io"}, {"POSITION"}}};
        for (const Kind& kind : kinds) {
            for (const char* name : kind.names) {
                if (!Chance(30)) continue;
                GenEntry e{kind.keyword, name, Value(), {}};
                Subs(e, kind.subs);
                b.entries.push_back(e);
            }
        }
        // Mixed kinds and the INSTANCE statement anywhere among them.
        std::shuffle(b.entries.begin(), b.entries.end(), m_random);
        b.name_at = Below(b.entries.size() + 1);
        return b;
    }

    GenEntry SomeSubs(const GenEntry& e)
    {
        GenEntry out = e;
        out.subs.clear();
        for (const auto& sub : e.subs)
            if (Chance(60)) out.subs.push_back(sub);
        return out;
    }

    static void Collect(GenEntry& e, std::vector<std::string*>& values)
    {
        if (e.name != "VERSION") values.push_back(&e.value);
        for (auto& sub : e.subs) values.push_back(&sub.second);
    }

    std::mt19937 m_random;
};

std::string Statement(const GenEntry& e)
{
    std::string s = e.keyword + " " + e.name + " = " + e.value;
    for (const auto& sub : e.subs) s += ", " + sub.first + " = " + sub.second;
    return s + ";";
}

std::string Text(const GenDescription& d)
{
    std::string text;
    for (const GenEntry& e : d.system) text += Statement(e);
    for (const GenBlock& b : d.blocks) {
        text += "BEGIN " + b.ip + ";";
        for (std::size_t i = 0; i <= b.entries.size(); ++i) {
            if (i == b.name_at && !b.name.empty()) text += "PARAMETER INSTANCE = " + b.name + ";";
            if (i < b.entries.size()) text += Statement(b.entries[i]);
        }
        text += "END;";
    }
    return text;
}

bool UniqueInstanceNames(const GenDescription& d)
{
    std::set<std::string> names;
    for (const GenBlock& b : d.blocks)
        if (!b.name.empty() && !names.insert(b.name).second) return false;
    return true;
}

// The same description written in another order: system entries, each
// block's entries and sub-properties, and the blocks, though blocks of one
// name (or unnamed blocks of one IP) keep their order among themselves, as
// equality matches them by it.
GenDescription Reordered(const GenDescription& d, unsigned seed)
{
    std::mt19937 random(seed);
    const auto shuffled = [&](GenEntry e) {
        std::shuffle(e.subs.begin(), e.subs.end(), random);
        return e;
    };
    GenDescription out;
    for (const GenEntry& e : d.system) out.system.push_back(shuffled(e));
    std::shuffle(out.system.begin(), out.system.end(), random);

    // Each place of the new order takes the next block of the key that
    // the shuffle put there.
    const auto key = [](const GenBlock& b) { return b.name.empty() ? "U" + b.ip : "N" + b.name; };
    std::vector<std::size_t> order(d.blocks.size());
    std::iota(order.begin(), order.end(), 0);
    std::shuffle(order.begin(), order.end(), random);
    std::map<std::string, std::vector<std::size_t>> of_key;
    for (std::size_t i = 0; i < d.blocks.size(); ++i) of_key[key(d.blocks[i])].push_back(i);
    std::map<std::string, std::size_t> taken;
    for (std::size_t i : order) {
        const std::string k = key(d.blocks[i]);
        GenBlock b = d.blocks[of_key[k][taken[k]++]];
        for (GenEntry& e : b.entries) e = shuffled(e);
        std::shuffle(b.entries.begin(), b.entries.end(), random);
        b.name_at = std::uniform_int_distribution<std::size_t>(0, b.entries.size())(random);
        out.blocks.push_back(b);
    }
    return out;
}

bool AllNamed(const GenDescription& d)
{
    for (const GenBlock& b : d.blocks)
        if (b.name.empty()) return false;
    return true;
}

class InclusionProperties : public AnyPropertyFixture {
protected:
    static MhsCheckOptions Lax()
    {
        MhsCheckOptions lax;
        lax.strict = false;
        return lax;
    }

    // The check answers 0 or 1, and the lax explanation is empty exactly for
    // 1, where neither side describes nothing.
    static int CheckedAnswer(const Mhs* container, const Mhs* contained)
    {
        const unsigned char answer = MhsTestUtil::DoesMhsIncludeMhs(container, contained);
        EXPECT_TRUE(answer == 0 || answer == 1) << static_cast<int>(answer);
        const std::string why = Str(MhsInclusion::Explain(container, contained, Lax()));
        const bool a_side_empty =
            MhsInclusion::DescribesNothing(container) || MhsInclusion::DescribesNothing(contained);
        EXPECT_EQ(answer == 1 && !a_side_empty, why.empty()) << why;
        if (!why.empty() && !a_side_empty) {
            EXPECT_EQ(0u, why.find("does not include, by the lax rules")) << why;
        }
        return answer;
    }
};

const unsigned kDescriptions = 300;

TEST_F(InclusionProperties, HoldForGeneratedDescriptions)
{
    int included = 0;
    int not_included = 0;
    for (unsigned seed = 1; seed <= kDescriptions; ++seed) {
        Generator gen(seed);
        const GenDescription d = gen.Description();
        const std::string text = Text(d);
        SCOPED_TRACE("seed " + std::to_string(seed) + ": " + text);
        const std::unique_ptr<Mhs> whole = Parse(text);
        const bool unique = UniqueInstanceNames(d);

        GenDescription part_d = gen.Part(d);
        const bool mutated = gen.Chance(40);
        if (mutated) gen.Mutate(part_d);
        const std::unique_ptr<Mhs> part = Parse(Text(part_d));
        const std::unique_ptr<Mhs> stranger = Parse(Text(gen.Description()));

        const int part_answer = CheckedAnswer(whole.get(), part.get());
        (part_answer == 1 ? included : not_included) += 1;
        CheckedAnswer(part.get(), whole.get());
        CheckedAnswer(whole.get(), stranger.get());
        CheckedAnswer(stranger.get(), whole.get());
        // The helpers fail an expectation that describes nothing.
        const auto describes = [](const Mhs* mhs) { return !MhsInclusion::PrintMhs(mhs).IsEmpty(); };
        if (unique && describes(whole.get())) {
            EXPECT_PRED_FORMAT2(MhsIncludesMhs(Lax()), whole.get(), whole.get());
            if (!mutated && describes(part.get())) {
                EXPECT_PRED_FORMAT2(MhsIncludesMhs(Lax()), whole.get(), part.get());
            }
        }

        // The print populates into a description that prints the same and,
        // with unique names, includes the original both ways.
        std::string printed = Str(MhsInclusion::PrintMhs(whole.get()));
        for (char& c : printed)
            if (c == '\n') c = ';';
        const std::unique_ptr<Mhs> again = Parse(printed);
        EXPECT_EQ(Str(MhsInclusion::PrintMhs(whole.get())), Str(MhsInclusion::PrintMhs(again.get())));
        if (unique && describes(whole.get())) {
            EXPECT_PRED_FORMAT2(MhsIncludesMhs(Lax()), whole.get(), again.get());
            EXPECT_PRED_FORMAT2(MhsIncludesMhs(Lax()), again.get(), whole.get());
        }
    }
    // Both answers came up often enough for the rules above to mean something.
    EXPECT_GT(included, 50);
    EXPECT_GT(not_included, 50);
}

// The text form: the explanation is empty exactly when DoesMhsIncludeStr
// answers 1, also for texts that report errors (the generator's repeated
// version statements and bad directions, among others).
TEST_F(InclusionProperties, TextExplanationsAgreeWithTheTextCheck)
{
    for (unsigned seed = 1; seed <= kDescriptions; ++seed) {
        Generator gen(seed);
        const GenDescription d = gen.Description();
        const std::unique_ptr<Mhs> whole = Parse(Text(d));
        const std::string part = Text(gen.Part(d));
        SCOPED_TRACE("seed " + std::to_string(seed) + ": " + part);

        const unsigned char answer = MhsTestUtil::DoesMhsIncludeStr(whole.get(), StringBase(part.c_str()));
        EXPECT_TRUE(answer == 0 || answer == 1);
        // The generator writes what warns (values with blanks, repeated
        // names) on purpose; that a warning fails a text check is tested
        // with the warnings.
        KestHardwareTestUtils::MhsCheckOptions lax = Lax();
        lax.accept_warnings = true;
        KestHardwareTestUtils::MhsCheckOptions strict;
        strict.accept_warnings = true;
        const bool holds = MhsInclusion::IncludesStr(whole.get(), StringBase(part.c_str()), lax);
        const std::string why = Str(MhsInclusion::ExplainStr(whole.get(), StringBase(part.c_str()), lax));
        EXPECT_EQ(holds, why.empty()) << why;
        const bool strictly = MhsInclusion::IncludesStr(whole.get(), StringBase(part.c_str()), strict);
        EXPECT_EQ(strictly,
                  MhsInclusion::ExplainStr(whole.get(), StringBase(part.c_str()), strict).IsEmpty());
        EXPECT_TRUE(holds || !strictly);
        // The rule passes an expectation that checks nothing; the text
        // checks of our own fail it, by the lax rules too.
        const std::unique_ptr<Mhs> expected = Parse(part);
        const bool checks_nothing = MhsInclusion::PrintMhs(expected.get()).IsEmpty();
        EXPECT_EQ(answer == 1, holds || checks_nothing) << why;
    }
}

// Equals holds of a description and itself, its copy, its print read back
// and the same written in another order; it is symmetric and its
// explanation is empty exactly when it holds; it implies strict inclusion
// both ways where every instance has a name of its own (two instances of
// one name are equal to themselves, but the inclusion check compares only
// the first; an unnamed one it never finds); and one value changed is one
// difference.
TEST_F(InclusionProperties, EqualityHoldsForGeneratedDescriptions)
{
    MhsCheckOptions strict;
    strict.strict = true;
    int equal = 0;
    int reordered_checked = 0;
    int changes_checked = 0;
    for (unsigned seed = 1; seed <= kDescriptions; ++seed) {
        Generator gen(seed);
        const GenDescription d = gen.Description();
        const std::string text = Text(d);
        SCOPED_TRACE("seed " + std::to_string(seed) + ": " + text);
        bool clean = false;
        const std::unique_ptr<Mhs> whole = Parse(text, &clean);
        EXPECT_TRUE(MhsInclusion::Equals(whole.get(), whole.get()));
        Mhs copy;
        MhsInclusion::CopyMhs(whole.get(), &copy);
        EXPECT_TRUE(MhsInclusion::Equals(whole.get(), &copy));
        std::string printed = Str(MhsInclusion::PrintMhs(whole.get()));
        for (char& c : printed)
            if (c == '\n') c = ';';
        EXPECT_TRUE(MhsInclusion::Equals(whole.get(), Parse(printed).get()));

        bool reordered_clean = false;
        const std::unique_ptr<Mhs> reordered = Parse(Text(Reordered(d, seed)), &reordered_clean);
        if (clean && reordered_clean) {
            ++reordered_checked;
            EXPECT_TRUE(MhsInclusion::Equals(whole.get(), reordered.get()));
        }

        GenDescription mutated_d = d;
        gen.Mutate(mutated_d);
        bool mutated_clean = false;
        const std::unique_ptr<Mhs> mutated = Parse(Text(mutated_d), &mutated_clean);
        const std::unique_ptr<Mhs> stranger = Parse(Text(gen.Description()));
        for (const Mhs* other : {mutated.get(), stranger.get(), reordered.get()}) {
            const bool answer = MhsInclusion::Equals(whole.get(), other);
            equal += answer ? 1 : 0;
            EXPECT_EQ(MhsInclusion::Equals(other, whole.get()), answer);
            EXPECT_EQ(MhsInclusion::ExplainDifferences(whole.get(), other).IsEmpty(), answer);
            EXPECT_EQ(MhsInclusion::Differences(other, whole.get()).total == 0, answer);
            const bool empty = MhsInclusion::PrintMhs(other).IsEmpty();
            if (answer && UniqueInstanceNames(d) && AllNamed(d) && !empty) {
                EXPECT_TRUE(MhsInclusion::Includes(whole.get(), other, strict));
                EXPECT_TRUE(MhsInclusion::Includes(other, whole.get(), strict));
            }
        }
        if (clean && mutated_clean && text != Text(mutated_d)) {
            ++changes_checked;
            const MhsDifferenceList list = MhsInclusion::Differences(whole.get(), mutated.get());
            EXPECT_EQ(list.total, 1u) << Str(MhsInclusion::ExplainDifferences(whole.get(), mutated.get()));
            if (list.total == 1) {
                EXPECT_EQ(list.differences[0].what, MhsDifference::CHANGED);
            }
        }
    }
    // Each rule above was tried often enough to mean something.
    EXPECT_GT(equal, 50);
    EXPECT_GT(reordered_checked, 50);
    EXPECT_GT(changes_checked, 50);
}

} // namespace
