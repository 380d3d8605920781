// Allocations of population and of the inclusion check at two sizes, four
// times apart: blocks and bytes must grow four times too. A program of its
// own, since it replaces the global operator new and delete to count.
#include <KestHardwareTestUtils/MhsPopulation.h>
#include <KestHardwareTestUtils/MhsTestUtil.h>

#include <gtest/gtest.h>

#include "../ReplacedAllocator.h"

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <new>
#include <string>

namespace {

bool g_counting = false;
unsigned long long g_blocks = 0;
unsigned long long g_bytes = 0;

#if KEST_REPLACE_ALLOCATOR
void* Take(std::size_t size, bool array)
{
    if (g_counting) {
        ++g_blocks;
        g_bytes += size;
    }
    return kest_test::NextNew(array)(size);
}
#endif

} // namespace

#if KEST_REPLACE_ALLOCATOR

// A tool that replaces the allocator may take these calls over; the counts
// then stay at zero, which the tests below read as nothing to check.
void* operator new(std::size_t size)
{
    return Take(size, false);
}
void* operator new[](std::size_t size)
{
    return Take(size, true);
}
#endif

namespace {

using KestBase::BaseParser;
using KestHardware::Mhs;
using KestHardwareTestUtils::MhsTestUtil;
typedef Port::StringBase<char> StringBase;

struct Tally {
    unsigned long long blocks;
    unsigned long long bytes;
};

template <class Work> Tally Count(Work work)
{
    g_blocks = 0;
    g_bytes = 0;
    g_counting = true;
    work();
    g_counting = false;
    return Tally{g_blocks, g_bytes};
}

// Instance names longer than a short string holds in place, so that a copy
// per comparison would show as an allocation.
std::string GeneratedText(int count)
{
    std::string text = "PARAMETER VERSION = 2.1.0;PORT sys_clk = clk, DIR = I, SIGIS = CLK;";
    char block[400];
    for (int i = 0; i < count; ++i) {
        std::snprintf(block, sizeof block,
                      "BEGIN ip_%d;PARAMETER INSTANCE = a_rather_long_instance_name_%d;"
                      "PARAMETER C_A = %d, SUB = x;BUS_INTERFACE S = bus_%d;PORT clk = sys_clk, DIR = I;"
                      "PORT data = a_rather_long_net_name_%d, DIR = O, VEC = [7:0];END;",
                      i % 5, i, i, i % 3, i);
        text += block;
    }
    return text;
}

class AllocationGrowth : public ::testing::Test {
protected:
    void SetUp() override
    {
        BaseParser::ResetState();
        Port_MsgManData::ClearDebugLines();
        Port_MsgManData::KeepDebugLines(true);
        Port_Env::SetEnv(KestHardwareTestUtils::kAllowAnyPropertyVariable, "1");
    }
    void TearDown() override
    {
        Port_Env::UnsetEnv(KestHardwareTestUtils::kAllowAnyPropertyVariable);
        BaseParser::ResetState();
        Port_MsgManData::ClearDebugLines();
        Port_MsgManData::KeepDebugLines(false);
    }

    static void ExpectFourTimes(const Tally& small, const Tally& large)
    {
        EXPECT_NEAR(static_cast<double>(large.blocks) / static_cast<double>(small.blocks), 4.0, 0.4)
            << small.blocks << " then " << large.blocks << " blocks";
        EXPECT_NEAR(static_cast<double>(large.bytes) / static_cast<double>(small.bytes), 4.0, 0.4)
            << small.bytes << " then " << large.bytes << " bytes";
    }

    // Sizes in powers of two keep the doubling of lists from skewing the
    // ratio.
    static const int kSmall = 256;
    static const int kLarge = 1024;
};

TEST_F(AllocationGrowth, PopulationGrowsWithTheText)
{
    Tally tallies[2];
    const int sizes[2] = {kSmall, kLarge};
    for (int i = 0; i < 2; ++i) {
        const std::string text = GeneratedText(sizes[i]);
        const StringBase input(text.c_str());
        Mhs mhs;
        tallies[i] = Count([&] { MhsTestUtil::PopulateMhsFromString(input, &mhs); });
        ASSERT_EQ(BaseParser::s_numerr, 0);
        if (tallies[i].blocks == 0) GTEST_SKIP() << "allocations are not counted: the allocator is replaced";
        Port_MsgManData::ClearDebugLines();
    }
    ExpectFourTimes(tallies[0], tallies[1]);
}

TEST_F(AllocationGrowth, InclusionCheckGrowsWithTheInstances)
{
    Tally first[2];
    Tally again[2];
    const int sizes[2] = {kSmall, kLarge};
    for (int i = 0; i < 2; ++i) {
        const std::string text = GeneratedText(sizes[i]);
        Mhs container;
        Mhs contained;
        MhsTestUtil::PopulateMhsFromString(StringBase(text.c_str()), &container);
        MhsTestUtil::PopulateMhsFromString(StringBase(text.c_str()), &contained);
        ASSERT_EQ(BaseParser::s_numerr, 0);
        // The first check also builds the container's instance index.
        first[i] = Count([&] { EXPECT_EQ(MhsTestUtil::DoesMhsIncludeMhs(&container, &contained), 1); });
        if (first[i].blocks == 0) GTEST_SKIP() << "allocations are not counted: the allocator is replaced";
        again[i] = Count([&] { EXPECT_EQ(MhsTestUtil::DoesMhsIncludeMhs(&container, &contained), 1); });
    }
    SCOPED_TRACE("first check");
    ExpectFourTimes(first[0], first[1]);
    SCOPED_TRACE("second check");
    EXPECT_NEAR(static_cast<double>(again[1].bytes) / static_cast<double>(again[0].bytes), 4.0, 0.4);
}

} // namespace
