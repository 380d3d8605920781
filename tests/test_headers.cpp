// Each public header compiles on its own: this file includes it first. The
// other headers have files of their own (test_headers_*.cpp).
#include <KestHardwareTestUtils/MhsTestUtil.h>

#include <gtest/gtest.h>

#include <type_traits>

namespace {

using KestHardwareTestUtils::MhsTestUtil;
using KestHardwareTestUtils::StringBase;

// The class is never made, copied or destroyed from outside.
static_assert(!std::is_default_constructible<MhsTestUtil>::value, "MhsTestUtil must not be constructible");
static_assert(!std::is_copy_constructible<MhsTestUtil>::value, "MhsTestUtil must not be copyable");
static_assert(!std::is_copy_assignable<MhsTestUtil>::value, "MhsTestUtil must not be assignable");
static_assert(!std::is_destructible<MhsTestUtil>::value, "MhsTestUtil must not be destructible");

static_assert(std::is_same<decltype(&MhsTestUtil::PopulateMhsFromString),
                           int (*)(StringBase, KestHardware::Mhs*)>::value,
              "PopulateMhsFromString takes the text by value");
static_assert(std::is_same<decltype(&MhsTestUtil::DoesMhsIncludeMhs),
                           unsigned char (*)(const KestHardware::Mhs*, const KestHardware::Mhs*)>::value,
              "DoesMhsIncludeMhs answers 1 or 0");
static_assert(std::is_same<decltype(&MhsTestUtil::DoesMhsIncludeStr),
                           unsigned char (*)(const KestHardware::Mhs*, StringBase)>::value,
              "DoesMhsIncludeStr takes the text by value");

// The header alone brings the model and the parser services along.
TEST(PublicHeaders, MhsTestUtilIsSelfContained)
{
    KestBase::BaseParser::ResetState();
    KestHardware::Mhs mhs;
    EXPECT_EQ(MhsTestUtil::PopulateMhsFromString(StringBase("BEGIN cpu; PARAMETER INSTANCE = u1; END"), &mhs),
              0);
    EXPECT_EQ(mhs.GetPsfCompSeqRef(KestHardware::Mhs::NODE_INSTANCE).size(), 1u);
    KestBase::BaseParser::ResetState();
}

} // namespace
