// MatchesGoldenMhs as a test author meets it: a small test program, run in a
// folder of its own, through a missing golden file, an update, a match, a
// mismatch and both ways of accepting it, a stale received file, and golden
// or received files that cannot be read or written.
#include "GoldenFixture.h"

#include <KestHardwareTestUtils/MhsInclusion.h>
#include <KestHardwareTestUtils/MhsPopulation.h>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>

namespace {

using namespace kest_test;
using ::testing::HasSubstr;
using ::testing::Not;

// A new test: no golden file yet; the received file and the advice, then
// the update that writes the golden file, then a match.
TEST_F(GoldenFiles, AMissingGoldenFileIsWrittenOnlyWhenAsked)
{
    Result got = RunProgram(kBoard);
    EXPECT_EQ(got.status, 1) << got.out;
    EXPECT_THAT(got.out, HasSubstr(std::string("the golden file ") + kGolden + " does not exist\n          " +
                                   kAdvice + "\n"));
    EXPECT_FALSE(Exists(kGolden));
    EXPECT_EQ(Content(kReceived), kPrinted);

    // 0 is no update.
    got = RunProgram(kBoard, "0");
    EXPECT_EQ(got.status, 1) << got.out;
    EXPECT_FALSE(Exists(kGolden));

    got = RunProgram(kBoard, "1");
    EXPECT_EQ(got.status, 0) << got.out;
    EXPECT_THAT(got.out,
                HasSubstr(std::string("[  GOLDEN  ] ") + kGolden + " written (KEST_UPDATE_GOLDEN=1)\n"));
    EXPECT_EQ(Content(kGolden), std::string(kHeading) + kPrinted);
    EXPECT_FALSE(Exists(kReceived)) << "the update leaves no received file behind";

    got = RunProgram(kBoard);
    EXPECT_EQ(got.status, 0) << got.out;
    EXPECT_THAT(got.out, Not(HasSubstr("GOLDEN")));
    EXPECT_EQ(Content(kGolden), std::string(kHeading) + kPrinted);
}

// The description is compared, not the text: order, spacing and comments of
// the golden file do not matter. A match removes a received file that holds
// its own description, which is stale, and leaves one that holds another.
TEST_F(GoldenFiles, AMatchIsADescriptionMatch)
{
    Write(kGolden, "BEGIN kest_cpu\r\n"
                   "  PORT clk = sys_clk        # in another order\r\n"
                   "  PARAMETER C_DATA_WIDTH = 32\r\n"
                   "  PARAMETER INSTANCE = cpu_0\r\n"
                   "END\r\n"
                   "\r\n"
                   "PORT clk = sys_clk,DIR=I\r\n");
    const std::string golden = Content(kGolden);
    for (const char* other : {"not a description;", kChangedPrinted}) {
        SCOPED_TRACE(other);
        Write(kReceived, other);
        const Result got = RunProgram(kBoard);
        EXPECT_EQ(got.status, 0) << got.out;
        EXPECT_EQ(Content(kReceived), other) << "a received file of another description stays";
    }
    Write(kReceived,
          std::string("# written in another order\n") + "BEGIN kest_cpu\nPORT clk = sys_clk\n" +
              "PARAMETER C_DATA_WIDTH = 32\nPARAMETER INSTANCE = cpu_0\nEND\nPORT clk = sys_clk, DIR = I\n");
    const Result got = RunProgram(kBoard);
    EXPECT_EQ(got.status, 0) << got.out;
    EXPECT_FALSE(Exists(kReceived)) << "a received file of this description is stale";
    EXPECT_EQ(Content(kGolden), golden);
}

// A mismatch: the differences, both paths, both ways to accept; either way
// accepts it.
TEST_F(GoldenFiles, AMismatchTellsHowToAccept)
{
    Write(kGolden, std::string(kHeading) + kPrinted);
    const std::string changed = kChanged;
    Result got = RunProgram(changed);
    EXPECT_EQ(got.status, 1) << got.out;
    EXPECT_THAT(got.out, HasSubstr(std::string(", does not match the golden file ") + kGolden +
                                   "\n"
                                   "          differs in 2 entries: 2 in instance cpu_0 (- only in the "
                                   "description, + only in the golden file)\n"
                                   "            in instance cpu_0:\n"
                                   "              - PARAMETER C_DATA_WIDTH = 16\n"
                                   "              + PARAMETER C_DATA_WIDTH = 32   # golden/board.mhs:5:3\n"
                                   "              - PORT irq = cpu_irq\n"
                                   "          " +
                                   kAdvice + "\n"));
    EXPECT_EQ(Content(kGolden), std::string(kHeading) + kPrinted) << "never written without the variable";
    const std::string received = Content(kReceived);
    EXPECT_THAT(received, HasSubstr("PARAMETER C_DATA_WIDTH = 16\n"));

    // Accepted by moving the received file over the golden one.
    fs::rename(Path(kReceived), Path(kGolden));
    got = RunProgram(changed);
    EXPECT_EQ(got.status, 0) << got.out;
    EXPECT_EQ(Content(kGolden), received);

    // Accepted by an update.
    got = RunProgram(kBoard);
    EXPECT_EQ(got.status, 1) << got.out;
    EXPECT_TRUE(Exists(kReceived));
    got = RunProgram(kBoard, "1");
    EXPECT_EQ(got.status, 0) << got.out;
    EXPECT_EQ(Content(kGolden), std::string(kHeading) + kPrinted);
    EXPECT_FALSE(Exists(kReceived));
}

// A golden file that cannot be read, or does not populate cleanly, fails
// with the reason, even with the variable set, and is left as it is.
TEST_F(GoldenFiles, TroubleWithTheGoldenFileFails)
{
    fs::create_directory(Path(kGolden));
    for (const char* update : {"", "1"}) {
        SCOPED_TRACE(update);
        const Result got = RunProgram(kBoard, update);
        EXPECT_EQ(got.status, 1) << got.out;
        EXPECT_THAT(got.out, HasSubstr(std::string("  Actual: cannot read the golden file ") + kGolden +
                                       ": Is a directory\n"));
        EXPECT_TRUE(fs::is_directory(Path(kGolden)));
        EXPECT_FALSE(Exists(kReceived));
    }
    fs::remove(Path(kGolden));

    const std::string broken = "BEGIN kest_cpu\n  PARAMETER INSTANCE = cpu_0\n  PROT clk = sys_clk\nEND\n";
    Write(kGolden, broken);
    for (const char* update : {"", "1"}) {
        SCOPED_TRACE(update);
        const Result got = RunProgram(kBoard, update);
        EXPECT_EQ(got.status, 1) << got.out;
        EXPECT_THAT(got.out, HasSubstr(std::string("  Actual: the golden file ") + kGolden +
                                       " does not populate cleanly:\n"
                                       "          golden/board.mhs:3:3: error: Syntax error. Use PARAMETER, "
                                       "PORT, or BUS_INTERFACE\n"
                                       "          golden/board.mhs:3:3: note: did you mean PORT?\n"
                                       "          Fix it, or remove it and run the test with "
                                       "KEST_UPDATE_GOLDEN=1 to write it anew.\n"));
        EXPECT_EQ(Content(kGolden), broken);
    }
}

// A received or golden file that cannot be written fails, naming it.
TEST_F(GoldenFiles, TroubleWritingFails)
{
    fs::create_directory(Path(kReceived));
    Result got = RunProgram(kBoard);
    EXPECT_EQ(got.status, 1) << got.out;
    EXPECT_THAT(got.out, HasSubstr(std::string("Cannot write the received file ") + kReceived + ": "));
    EXPECT_THAT(got.out, HasSubstr("To accept the description, run the test with KEST_UPDATE_GOLDEN=1.\n"));

    fs::remove(Path(kReceived));
    fs::remove(Path("golden"));
    got = RunProgram(kBoard, "1");
    EXPECT_EQ(got.status, 1) << got.out;
    EXPECT_THAT(got.out, HasSubstr(std::string("Cannot write the golden file ") + kGolden +
                                   ": No such file or directory\n"));
}

} // namespace
