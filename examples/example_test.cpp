// How a test author uses the library: the design under test is a description
// that some step of the build produced (here populated from a text, as the
// fixture of such a test would), and each test states what the firmware,
// driver or board support it is about expects to find in it.
#include <KestHardwareTestUtils/MhsGTest.h>
#include <KestHardwareTestUtils/MhsInclusion.h>
#include <KestHardwareTestUtils/MhsPopulation.h>
#include <KestHardwareTestUtils/MhsTestUtil.h>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>

namespace {

using KestHardware::Mhs;
using KestHardwareTestUtils::IncludesMhsStr;
using KestHardwareTestUtils::MhsCheckOptions;
using KestHardwareTestUtils::MhsIncludesStr;
using KestHardwareTestUtils::MhsInclusion;
using KestHardwareTestUtils::MhsPopulation;
using KestHardwareTestUtils::MhsTestUtil;
using KestHardwareTestUtils::MhsTextCheckOptions;
using KestHardwareTestUtils::MhsTextForm;
using ::testing::HasSubstr;
using ::testing::Not;
using ::testing::StartsWith;
typedef Port::StringBase<char> StringBase;

// The board of examples/system.mhs, cut down, in the semicolon form.
const char* const kBoard =
    "PARAMETER VERSION = 2.1.0;"
    "PORT sys_clk = sys_clk, DIR = I, SIGIS = CLK;"
    "PORT uart_rx = uart_0_rx, DIR = I;"
    "BEGIN kest_cpu; PARAMETER INSTANCE = cpu_0; PARAMETER C_DATA_WIDTH = 32;"
    "  BUS_INTERFACE DBUS = sys_bus, POSITION = 0; PORT clk = sys_clk; END;"
    "BEGIN kest_uart; PARAMETER INSTANCE = uart_0; PARAMETER C_BAUDRATE = 115200;"
    "  BUS_INTERFACE SBUS = sys_bus; IO_INTERFACE IO_IF = uart_0_io; PORT rx = uart_0_rx; END";

class Board : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The record counts this population's own errors, whatever the
        // process counted before.
        const MhsPopulation record = MhsPopulation::Populate(kBoard, &board);
        ASSERT_EQ(record.ErrorCount(), 0);
    }

    Mhs board;
};

TEST_F(Board, HoldsWhatTheConsoleFirmwareNeeds)
{
    EXPECT_PRED_FORMAT2(MhsIncludesStr, board,
                        "BEGIN kest_uart; PARAMETER INSTANCE = uart_0; PARAMETER C_BAUDRATE = 115200; END");
    // The same with a matcher; the IP name after BEGIN must be the board's.
    EXPECT_THAT(board, IncludesMhsStr(
                           "BEGIN kest_cpu; PARAMETER INSTANCE = cpu_0; BUS_INTERFACE DBUS = sys_bus; END"));
    // Sub-properties of the expectation must be among the board's.
    EXPECT_THAT(board, IncludesMhsStr("PORT sys_clk = sys_clk, DIR = I"));
}

TEST_F(Board, HoldsWhatTheBootLoaderNeeds)
{
    // One statement a line, as the description files are written.
    EXPECT_THAT(board, IncludesMhsStr(R"(
        PARAMETER VERSION = 2.1.0
        BEGIN kest_cpu
          PARAMETER INSTANCE = cpu_0
          BUS_INTERFACE DBUS = sys_bus, POSITION = 0   # the data bus
        END)"));
    // Strictly: the UART must have ports of its own, not just none at all.
    MhsCheckOptions strict = MhsTextCheckOptions();
    strict.strict = true;
    EXPECT_PRED_FORMAT2(MhsIncludesStr(strict), board,
                        "BEGIN kest_uart\nPARAMETER INSTANCE = uart_0\nPORT rx = uart_0_rx\nEND");
}

TEST_F(Board, ReportsWhereAnExpectationIsWrong)
{
    Mhs expected;
    const MhsPopulation record = MhsPopulation::Populate(R"(
        BEGIN kest_uart
          PARAMETER INSTANCE = uart_0
          PROT rx = uart_0_rx
        END)",
                                                         &expected, MhsTextForm::Lines);
    ASSERT_EQ(record.ErrorCount(), 1);
    EXPECT_EQ(record.Reports()[0].line, 4);
    EXPECT_EQ(record.Reports()[0].column, 11);
    EXPECT_STREQ(record.Reports()[0].statement_text.GetString(), "PROT rx = uart_0_rx");
}

TEST_F(Board, NamesEveryShortfallAtOnce)
{
    const std::string why =
        MhsInclusion::ExplainStr(&board, "BEGIN kest_uart; PARAMETER INSTANCE = uart_0; "
                                         "PARAMETER C_BAUDRATE = 9600; PORT RX = uart_0_rx; END")
            .GetString();
    EXPECT_THAT(why, StartsWith("does not include 2 expected entries: 2 in instance uart_0\n"));
    EXPECT_THAT(why, HasSubstr("the container's uart_0 has PARAMETER C_BAUDRATE = 115200  (value differs)"));
    EXPECT_THAT(why, HasSubstr("no PORT named RX, only rx; did you mean rx?"));
}

TEST_F(Board, LacksASlowerSerialPortAndSaysWhy)
{
    const char* const slow = "BEGIN kest_uart; PARAMETER INSTANCE = uart_0; PARAMETER C_BAUDRATE = 9600; END";
    EXPECT_EQ(MhsTestUtil::DoesMhsIncludeStr(&board, slow), 0);
    EXPECT_THAT(board, Not(IncludesMhsStr(slow)));

    const std::string why = MhsInclusion::ExplainStr(&board, slow).GetString();
    EXPECT_THAT(why, StartsWith("does not include"));
    EXPECT_THAT(why, HasSubstr("C_BAUDRATE = 9600"));
    EXPECT_THAT(why, HasSubstr("C_BAUDRATE = 115200"));
}

TEST_F(Board, RefusesAnExpectationThatDoesNotParse)
{
    // A typo in the expected text must not pass for a match: the text is
    // refused even though the board holds everything that did parse.
    const char* const typo =
        "BEGIN kest_uart; PARAMETER INSTANCE = uart_0; PRAMETER C_BAUDRATE = 115200; END";
    EXPECT_EQ(MhsTestUtil::DoesMhsIncludeStr(&board, typo), 0);
    const std::string why = MhsInclusion::ExplainStr(&board, typo).GetString();
    EXPECT_THAT(why, HasSubstr("Syntax error. Use PARAMETER, PORT, or BUS_INTERFACE"));
}

TEST_F(Board, PrintsBackInTheStatementSyntax)
{
    Mhs copy;
    std::string text = MhsInclusion::PrintMhs(&board).GetString();
    for (char& c : text)
        if (c == '\n') c = ';';
    ASSERT_EQ(MhsPopulation::Populate(StringBase(text.c_str()), &copy).ErrorCount(), 0);
    EXPECT_EQ(MhsTestUtil::DoesMhsIncludeMhs(&board, &copy), 1);
    EXPECT_EQ(MhsTestUtil::DoesMhsIncludeMhs(&copy, &board), 1);
}

} // namespace
