// The small test program that the golden-file tests run, each in a folder of
// its own: one test that populates the text of KEST_GOLDEN_TEXT (';' between
// statements) and expects it to match golden/board.mhs there.
#include <KestHardwareTestUtils/MhsGolden.h>

#include <gtest/gtest.h>

#include <cstdlib>

namespace {

using KestHardware::Mhs;
using KestHardwareTestUtils::MatchesGoldenMhs;
using KestHardwareTestUtils::MhsPopulation;
typedef Port::StringBase<char> StringBase;

TEST(Golden, Board)
{
    const char* text = std::getenv("KEST_GOLDEN_TEXT");
    Mhs dut;
    ASSERT_EQ(MhsPopulation::Populate(StringBase(text != nullptr ? text : ""), &dut).ErrorCount(), 0);
    EXPECT_THAT(dut, MatchesGoldenMhs("golden/board.mhs"));
}

} // namespace
