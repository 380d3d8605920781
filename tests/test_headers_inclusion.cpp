// MhsInclusion.h compiles on its own: included first.
#include <KestHardwareTestUtils/MhsInclusion.h>

#include <gtest/gtest.h>

#include <cstddef>
#include <type_traits>

namespace {

using KestHardwareTestUtils::MhsInclusion;

// These assertions run at compile time, so a change to the class's public shape stops the build of
// this test before any check runs.
static_assert(!std::is_default_constructible<MhsInclusion>::value, "MhsInclusion has static members only");
// The address of a static member has a plain function pointer type, so this also fails if Equals
// becomes an instance member or gains an overload.
static_assert(std::is_same<decltype(&MhsInclusion::Equals),
                           bool (*)(const KestHardware::Mhs*, const KestHardware::Mhs*)>::value,
              "Equals answers as a bool");
// A default argument is no part of a function pointer type, so the bound shows here although the
// test below calls Differences with two arguments.
static_assert(std::is_same<decltype(&MhsInclusion::Differences),
                           KestHardwareTestUtils::MhsDifferenceList (*)(
                               const KestHardware::Mhs*, const KestHardware::Mhs*, std::size_t)>::value,
              "Differences takes a bound");
static_assert(std::is_same<decltype(&MhsInclusion::ExplainDifferences),
                           KestHardwareTestUtils::StringBase (*)(
                               const KestHardware::Mhs*, const KestHardware::Mhs*, std::size_t)>::value,
              "ExplainDifferences takes a bound");

TEST(PublicHeaders, MhsInclusionIsSelfContained)
{
    KestHardware::Mhs empty;
    EXPECT_EQ(MhsInclusion::Explain(&empty, &empty).GetLength(), 0u);
    EXPECT_EQ(MhsInclusion::PrintMhs(&empty).GetLength(), 0u);
    EXPECT_TRUE(MhsInclusion::Equals(&empty, &empty));
    EXPECT_EQ(MhsInclusion::Differences(&empty, &empty).total, 0u);
}

} // namespace
