// The base model library's umbrella header compiles on its own: included first.
#include <KestBase/Base.h>

#include <gtest/gtest.h>

TEST(ServiceHeaders, BaseIsSelfContained)
{
    KestBase::Property prop("name", "value");
    EXPECT_EQ(prop.GetPsfCompSeqRef().size(), 0u);
    EXPECT_EQ(KestBase::RANGE13.GetLength(), 13u);
}
