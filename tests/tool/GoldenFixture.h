// The fixture of the golden-file tests: the small test program of
// golden_program.cpp run in a folder of its own, with the variables it
// reads, and none of those a CI job or a developer may have set.
#ifndef KEST_TESTS_TOOL_GOLDENFIXTURE_H
#define KEST_TESTS_TOOL_GOLDENFIXTURE_H

#include "ToolFixture.h"

#include <string>
#include <utility>
#include <vector>

namespace kest_test {

const char* const kBoard = "PORT clk = sys_clk, DIR = I; BEGIN kest_cpu; PARAMETER INSTANCE = cpu_0; "
                           "PARAMETER C_DATA_WIDTH = 32; PORT clk = sys_clk; END";
const char* const kPrinted = "PORT clk = sys_clk, DIR = I\n"
                             "BEGIN kest_cpu\n"
                             "  PARAMETER INSTANCE = cpu_0\n"
                             "  PARAMETER C_DATA_WIDTH = 32\n"
                             "  PORT clk = sys_clk\n"
                             "END\n";
const char* const kChanged = "PORT clk = sys_clk, DIR = I; BEGIN kest_cpu; PARAMETER INSTANCE = cpu_0; "
                             "PARAMETER C_DATA_WIDTH = 16; PORT clk = sys_clk; PORT irq = cpu_irq; END";
const char* const kChangedPrinted = "PORT clk = sys_clk, DIR = I\n"
                                    "BEGIN kest_cpu\n"
                                    "  PARAMETER INSTANCE = cpu_0\n"
                                    "  PARAMETER C_DATA_WIDTH = 16\n"
                                    "  PORT clk = sys_clk\n"
                                    "  PORT irq = cpu_irq\n"
                                    "END\n";
const char* const kHeading =
    "# Golden description: compared as a description by MatchesGoldenMhs, written by "
    "KEST_UPDATE_GOLDEN or kest-mhs golden accept\n";
const char* const kGolden = "golden/board.mhs";
const char* const kReceived = "golden/board.received.mhs";

typedef std::vector<std::pair<const char*, std::string>> Variables;

// Every variable the program or the matcher reads, cleared before and after
// each test.
const char* const kGoldenVariables[] = {
    "KEST_GOLDEN_TEXT",  "KEST_GOLDEN_SECOND_TEXT", "KEST_GOLDEN_OTHER_TEXT", "KEST_GOLDEN_FILE",
    "KEST_GOLDEN_LARGE", "KEST_UPDATE_GOLDEN",      "KEST_GOLDEN_REFERENCES", "CI"};

class GoldenFiles : public Tool {
protected:
    void SetUp() override
    {
        Tool::SetUp();
        for (const char* name : kGoldenVariables) SetVariable(name, "");
        fs::create_directory(Path("golden"));
    }

    void TearDown() override
    {
        for (const char* name : kGoldenVariables) SetVariable(name, "");
        Tool::TearDown();
    }

    // The run of the program in `folder` (the test's own when empty), with
    // its output in files of that folder; the variables must be set before.
    ProgramRun ProgramIn(const std::string& folder, const std::vector<std::string>& args = {}) const
    {
        ProgramRun run;
        run.program = KEST_GOLDEN_PROGRAM;
        run.args = {"--gtest_color=no"};
        run.args.insert(run.args.end(), args.begin(), args.end());
        run.directory = folder.empty() ? dir : Path(folder);
        run.stdin_path = Path(Write(".stdin", ""));
        run.stdout_path = run.directory + "/.stdout";
        run.stderr_path = run.directory + "/.stderr";
        return run;
    }

    static Result Finish(const ProgramRun& run, int status)
    {
        Result result;
        result.status = status;
        result.out = FromNative(ReadFile(run.stdout_path));
        result.err = FromNative(ReadFile(run.stderr_path));
        return result;
    }

    // Runs the program on `text`, KEST_UPDATE_GOLDEN set to `update` (unset
    // when empty) and `more` set too; the status and standard output, lines
    // ending in LF.
    Result RunProgram(const std::string& text, const std::string& update = std::string(),
                      const Variables& more = Variables()) const
    {
        SetVariable("KEST_GOLDEN_TEXT", text);
        SetVariable("KEST_UPDATE_GOLDEN", update);
        for (const auto& variable : more) SetVariable(variable.first, variable.second);
        const ProgramRun run = ProgramIn(std::string());
        const Result result = Finish(run, kest_test::RunProgram(run));
        SetVariable("KEST_GOLDEN_TEXT", "");
        SetVariable("KEST_UPDATE_GOLDEN", "");
        for (const auto& variable : more) SetVariable(variable.first, "");
        return result;
    }

    bool Exists(const std::string& name) const { return fs::exists(Path(name)); }
    std::string Content(const std::string& name) const { return ReadFile(Path(name)); }
};

const std::string kAdvice = std::string("The description is written to ") + kReceived +
                            ". To accept it, run the test with KEST_UPDATE_GOLDEN=1, or move " + kReceived +
                            " over " + kGolden + ".";

} // namespace kest_test

#endif // KEST_TESTS_TOOL_GOLDENFIXTURE_H
