// MatchesGoldenMhs as a test author meets it: a small test program, run in a
// folder of its own, through a missing golden file, an update, a match, a
// mismatch and both ways of accepting it, a stale received file, and golden
// or received files that cannot be read or written.
#include "ToolFixture.h"

#include <KestHardwareTestUtils/MhsInclusion.h>
#include <KestHardwareTestUtils/MhsPopulation.h>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>

namespace {

using namespace kest_test;
using ::testing::HasSubstr;
using ::testing::Not;

const char* const kBoard = "PORT clk = sys_clk, DIR = I; BEGIN kest_cpu; PARAMETER INSTANCE = cpu_0; "
                           "PARAMETER C_DATA_WIDTH = 32; PORT clk = sys_clk; END";
const char* const kPrinted = "PORT clk = sys_clk, DIR = I\n"
                             "BEGIN kest_cpu\n"
                             "  PARAMETER INSTANCE = cpu_0\n"
                             "  PARAMETER C_DATA_WIDTH = 32\n"
                             "  PORT clk = sys_clk\n"
                             "END\n";
const char* const kHeading = "# Golden description, written by MatchesGoldenMhs with KEST_UPDATE_GOLDEN=1\n";
const char* const kGolden = "golden/board.mhs";
const char* const kReceived = "golden/board.received.mhs";

class GoldenFiles : public Tool {
protected:
    void SetUp() override
    {
        Tool::SetUp();
        fs::create_directory(Path("golden"));
    }

    void TearDown() override
    {
        SetVariable("KEST_GOLDEN_TEXT", "");
        SetVariable("KEST_UPDATE_GOLDEN", "");
        Tool::TearDown();
    }

    // Runs the program on `text`, KEST_UPDATE_GOLDEN set to `update` (unset
    // when empty); the status and standard output, lines ending in LF.
    Result RunProgram(const std::string& text, const std::string& update = std::string()) const
    {
        ProgramRun run;
        run.program = KEST_GOLDEN_PROGRAM;
        run.args = {"--gtest_color=no"};
        run.directory = dir;
        run.stdin_path = Path(Write(".stdin", ""));
        run.stdout_path = Path(".stdout");
        run.stderr_path = Path(".stderr");
        SetVariable("KEST_GOLDEN_TEXT", text);
        SetVariable("KEST_UPDATE_GOLDEN", update);
        Result result;
        result.status = kest_test::RunProgram(run);
        SetVariable("KEST_UPDATE_GOLDEN", "");
        result.out = FromNative(ReadFile(run.stdout_path));
        result.err = FromNative(ReadFile(run.stderr_path));
        return result;
    }

    bool Exists(const std::string& name) const { return fs::exists(Path(name)); }
    std::string Content(const std::string& name) const { return ReadFile(Path(name)); }
};

const std::string kAdvice = std::string("The description is written to ") + kReceived +
                            ". To accept it, run the test with KEST_UPDATE_GOLDEN=1, or move " + kReceived +
                            " over " + kGolden + ".";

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

    // Another value than 1 is no update.
    got = RunProgram(kBoard, "yes");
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
// the golden file do not matter; a match removes a stale received file.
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
    Write(kReceived, "stale");
    const Result got = RunProgram(kBoard);
    EXPECT_EQ(got.status, 0) << got.out;
    EXPECT_FALSE(Exists(kReceived));
    EXPECT_EQ(Content(kGolden), golden);
}

// A mismatch: the differences, both paths, both ways to accept; either way
// accepts it.
TEST_F(GoldenFiles, AMismatchTellsHowToAccept)
{
    Write(kGolden, std::string(kHeading) + kPrinted);
    const std::string changed = "PORT clk = sys_clk, DIR = I; BEGIN kest_cpu; PARAMETER INSTANCE = cpu_0; "
                                "PARAMETER C_DATA_WIDTH = 16; PORT clk = sys_clk; PORT irq = cpu_irq; END";
    Result got = RunProgram(changed);
    EXPECT_EQ(got.status, 1) << got.out;
    EXPECT_THAT(got.out, HasSubstr(std::string(", does not match the golden file ") + kGolden +
                                   "\n"
                                   "          differs in 2 entries: 2 in instance cpu_0 (- only in the "
                                   "description, + only in the golden file)\n"
                                   "            in instance cpu_0:\n"
                                   "              - PARAMETER C_DATA_WIDTH = 16\n"
                                   "              + PARAMETER C_DATA_WIDTH = 32\n"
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
        EXPECT_THAT(got.out, HasSubstr(std::string(", cannot read the golden file ") + kGolden +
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
        EXPECT_THAT(got.out, HasSubstr(std::string(", the golden file ") + kGolden +
                                       " does not populate cleanly:\n"
                                       "          golden/board.mhs:3:3: error: Syntax error. Use PARAMETER, "
                                       "PORT, or BUS_INTERFACE\n"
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
