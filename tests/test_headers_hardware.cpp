// The hardware model library's umbrella header compiles on its own: included first.
#include <KestHardware/Hardware.h>

#include <gtest/gtest.h>

TEST(ServiceHeaders, HardwareIsSelfContained)
{
    KestHardware::MhsInst inst;
    EXPECT_EQ(inst.GetName().GetLength(), 0u);
    KestHardware::Mhs mhs;
    EXPECT_TRUE(mhs.GetPsfCompSeqRef(KestHardware::Mhs::NODE_INSTANCE).empty());
}
