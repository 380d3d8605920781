// The portability library's umbrella header compiles on its own: included first.
#include <KestPort/Port.h>

#include <gtest/gtest.h>

TEST(ServiceHeaders, PortIsSelfContained)
{
    Port::StringBase<char> text("abc");
    EXPECT_EQ(text.GetLength(), 3u);
    EXPECT_EQ(Port_RangeXL(3).GetLength(), 3u);
}
