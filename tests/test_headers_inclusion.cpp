// MhsInclusion.h compiles on its own: included first.
#include <KestHardwareTestUtils/MhsInclusion.h>

#include <gtest/gtest.h>

#include <type_traits>

namespace {

using KestHardwareTestUtils::MhsInclusion;

static_assert(!std::is_default_constructible<MhsInclusion>::value, "MhsInclusion has static members only");

TEST(PublicHeaders, MhsInclusionIsSelfContained)
{
    KestHardware::Mhs empty;
    EXPECT_EQ(MhsInclusion::Explain(&empty, &empty).GetLength(), 0u);
    EXPECT_EQ(MhsInclusion::PrintMhs(&empty).GetLength(), 0u);
}

} // namespace
