// The benchmarks' direct build against population: the instruction ratios
// of bench/ divide population by the direct build of the same description,
// so the two must make the same description, entry for entry, or the ratio
// measures something else.
#include "TestSupport.h"

#include "descriptions.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>

namespace {

using namespace kest_test;
using kest_bench::DescriptionData;
using kest_bench::EntryData;

struct DescriptionCase {
    const char* label;
    bool small;
    std::size_t bytes;
    kest_bench::Shape shape;
};

void PrintTo(const DescriptionCase& c, std::ostream* os)
{
    *os << c.label;
}

class BenchDescriptions : public MhsFixture, public ::testing::WithParamInterface<DescriptionCase> {
protected:
    kest_bench::Description Made() const
    {
        kest_bench::Description d;
        if (GetParam().small) {
            d.data = kest_bench::SmallData();
            d.text = kest_bench::kSmallText;
            return d;
        }
        return kest_bench::Generate(GetParam().bytes, GetParam().shape);
    }
};

TEST_P(BenchDescriptions, DirectBuildEqualsThePopulationOfTheText)
{
    AllowAnyProperty();
    const kest_bench::Description d = Made();
    ASSERT_EQ(MhsTestUtil::PopulateMhsFromString(StringBase(d.text.data(), d.text.size()), mhs.get()), 0);
    Mhs built;
    kest_bench::BuildDirect(d.data, built);
    EXPECT_TRUE(MhsInclusion::Equals(mhs.get(), &built))
        << MhsInclusion::ExplainDifferences(mhs.get(), &built).GetString();
}

// The check above would let a drift through if Equals did not see one entry
// or one sub-property more or less: each is made on the direct side and must
// be told apart.
TEST_P(BenchDescriptions, OneEntryMoreOrLessIsADifference)
{
    AllowAnyProperty();
    const kest_bench::Description d = Made();
    ASSERT_EQ(MhsTestUtil::PopulateMhsFromString(StringBase(d.text.data(), d.text.size()), mhs.get()), 0);
    struct Drift {
        const char* what;
        void (*apply)(std::vector<EntryData>& entries);
    } const drifts[] = {
        {"an entry dropped", [](std::vector<EntryData>& e) { e.pop_back(); }},
        {"an entry added",
         [](std::vector<EntryData>& e) {
             e.push_back({kest_bench::KIND_PORT, "x", "y", {}});
         }},
        {"a sub-property added",
         [](std::vector<EntryData>& e) {
             e.front().subs.push_back({"EXTRA", "1"});
         }},
        {"a value changed", [](std::vector<EntryData>& e) { e.back().value += "_changed"; }},
    };
    for (const Drift& drift : drifts) {
        SCOPED_TRACE(drift.what);
        DescriptionData changed = d.data;
        drift.apply(changed.instances.back().entries);
        Mhs built;
        kest_bench::BuildDirect(changed, built);
        EXPECT_FALSE(MhsInclusion::Equals(mhs.get(), &built));
    }
}

INSTANTIATE_TEST_SUITE_P(
    Shapes, BenchDescriptions,
    ::testing::Values(DescriptionCase{"SmallText", true, 0, kest_bench::SHAPE_BENCH},
                      DescriptionCase{"Bench1MB", false, 1 << 20, kest_bench::SHAPE_BENCH},
                      DescriptionCase{"OneSubPerPort1MB", false, 1 << 20,
                                      kest_bench::SHAPE_ONE_SUB_PER_PORT}),
    [](const ::testing::TestParamInfo<DescriptionCase>& info) { return std::string(info.param.label); });

// The second shape is what it says: no parameter with sub-properties, every
// port with one, at either level.
TEST(BenchDescriptionShapes, OneSubPerPortHoldsOneSubPerPortAndNoneOnParameters)
{
    const kest_bench::Description d = kest_bench::Generate(64 << 10, kest_bench::SHAPE_ONE_SUB_PER_PORT);
    std::vector<const EntryData*> all;
    for (const EntryData& e : d.data.head) all.push_back(&e);
    for (const EntryData& e : d.data.tail) all.push_back(&e);
    for (const auto& inst : d.data.instances)
        for (const EntryData& e : inst.entries) all.push_back(&e);
    for (const EntryData* e : all) {
        if (e->kind == kest_bench::KIND_PARAMETER) {
            EXPECT_TRUE(e->subs.empty()) << e->name;
        }
        if (e->kind == kest_bench::KIND_PORT) {
            ASSERT_EQ(e->subs.size(), 1u) << e->name;
            EXPECT_EQ(e->subs[0].first, "DIR") << e->name;
        }
    }
}

} // namespace
