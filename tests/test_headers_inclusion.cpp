// MhsInclusion.h compiles on its own: included first.
#include <KestHardwareTestUtils/MhsInclusion.h>

#include <gtest/gtest.h>

#include <cstddef>
#include <type_traits>

namespace {

using KestHardwareTestUtils::MhsInclusion;

static_assert(!std::is_default_constructible<MhsInclusion>::value, "MhsInclusion has static members only");
using KestHardware::Mhs;
using KestHardwareTestUtils::MhsCheckOptions;
using KestHardwareTestUtils::MhsDifferenceList;
using KestHardwareTestUtils::StringBase;

// Each overload of equality, chosen by its type: the bound and the options
// stand side by side. Not constexpr: on Windows the functions are imported.
bool (*const kEquals)(const Mhs*, const Mhs*) = &MhsInclusion::Equals;
bool (*const kEqualsWith)(const Mhs*, const Mhs*, const MhsCheckOptions&) = &MhsInclusion::Equals;
MhsDifferenceList (*const kDifferences)(const Mhs*, const Mhs*, std::size_t) = &MhsInclusion::Differences;
MhsDifferenceList (*const kDifferencesWith)(const Mhs*, const Mhs*,
                                            const MhsCheckOptions&) = &MhsInclusion::Differences;
StringBase (*const kExplain)(const Mhs*, const Mhs*, std::size_t) = &MhsInclusion::ExplainDifferences;
StringBase (*const kExplainWith)(const Mhs*, const Mhs*,
                                 const MhsCheckOptions&) = &MhsInclusion::ExplainDifferences;

TEST(PublicHeaders, MhsInclusionIsSelfContained)
{
    KestHardware::Mhs empty;
    // Two empty sides: the expectation checks nothing, which fails.
    EXPECT_NE(MhsInclusion::Explain(&empty, &empty).GetLength(), 0u);
    EXPECT_TRUE(MhsInclusion::Excludes(&empty, &empty) == false);
    EXPECT_EQ(MhsInclusion::PrintMhs(&empty).GetLength(), 0u);
    EXPECT_TRUE(MhsInclusion::Equals(&empty, &empty));
    EXPECT_EQ(MhsInclusion::Differences(&empty, &empty).total, 0u);
    EXPECT_TRUE(kEquals(&empty, &empty) && kEqualsWith(&empty, &empty, MhsCheckOptions{}));
    EXPECT_EQ(kDifferences(&empty, &empty, 0).total +
                  kDifferencesWith(&empty, &empty, MhsCheckOptions{}).total,
              0u);
    EXPECT_EQ(kExplain(&empty, &empty, 0).GetLength() +
                  kExplainWith(&empty, &empty, MhsCheckOptions{}).GetLength(),
              0u);
}

} // namespace
