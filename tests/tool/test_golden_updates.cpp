// Golden files as a team lives with them: the update modes and CI, merge
// conflict markers, received files that stay while they are true, writers
// of one process that disagree, several test processes at once, and writes
// that fail or are killed halfway, which must leave every file as it was.
#include "GoldenFixture.h"

#include <KestHardwareTestUtils/MhsPopulation.h>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

#if !defined(_WIN32)
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>
extern char** environ;
#endif

namespace {

using namespace kest_test;
using KestHardwareTestUtils::MhsPopulation;
using ::testing::HasSubstr;
using ::testing::Not;

const std::string kOld = std::string(kHeading) + kChangedPrinted;
const std::string kNew = std::string(kHeading) + kPrinted;
const char* const kMarked = "PORT clk = sys_clk, DIR = I\n"
                            "<<<<<<< HEAD\n"
                            "BEGIN kest_cpu\n"
                            "=======\n"
                            "BEGIN kest_cpu_v2\n"
                            ">>>>>>> feature\n"
                            "PARAMETER INSTANCE = cpu_0\n"
                            "END\n";
const std::string kRefusedUnderCi =
    " is refused under CI: no golden file is written. An update under CI needs "
    "KEST_UPDATE_GOLDEN=force.";

enum Start { MISSING, DIFFERENT, MARKED };

struct ModeCase {
    const char* update;
    const char* ci; // "" unset
    Start start;
    bool written;     // the golden file becomes kNew
    const char* says; // in the output; empty for nothing particular
    bool received;    // a received file is left
};

// Each value of KEST_UPDATE_GOLDEN, with and without CI, on a missing golden
// file, a different one and one with merge-conflict markers.
TEST_F(GoldenFiles, UpdateModes)
{
    const std::string invalid =
        " is no update mode; the values are unset, empty, 0 or false (no update), 1 or all, new, force";
    const ModeCase cases[] = {
        {"", "", MISSING, false, "", true},
        {"0", "", DIFFERENT, false, "", true},
        {"false", "", MARKED, false, "", true},
        {"1", "", MISSING, true, "written (KEST_UPDATE_GOLDEN=1)", false},
        {"1", "", DIFFERENT, true, "", false},
        {"1", "", MARKED, true, "", false},
        {"all", "", DIFFERENT, true, "written (KEST_UPDATE_GOLDEN=all)", false},
        {"all", "", MARKED, true, "", false},
        {"new", "", MISSING, true, "written (KEST_UPDATE_GOLDEN=new)", false},
        {"new", "", DIFFERENT, false, "", true},
        {"new", "", MARKED, false, "holds merge conflict markers", true},
        {"force", "", DIFFERENT, true, "written (KEST_UPDATE_GOLDEN=force)", false},
        {"1", "true", MISSING, false, "KEST_UPDATE_GOLDEN=1", true},
        {"1", "1", DIFFERENT, false, "KEST_UPDATE_GOLDEN=1", true},
        {"all", "yes", MARKED, false, "KEST_UPDATE_GOLDEN=all", true},
        {"new", "true", MISSING, false, "KEST_UPDATE_GOLDEN=new", true},
        {"", "true", DIFFERENT, false, "", true},
        {"force", "true", DIFFERENT, true, "written (KEST_UPDATE_GOLDEN=force)", false},
        {"force", "true", MARKED, true, "", false},
        {"1", "0", DIFFERENT, true, "", false},
        {"1", "false", MISSING, true, "", false},
        {"yes", "", MISSING, false, "KEST_UPDATE_GOLDEN=yes", false},
        {"ALL", "", DIFFERENT, false, "KEST_UPDATE_GOLDEN=ALL", false},
        {"True", "", DIFFERENT, false, "KEST_UPDATE_GOLDEN=True", false},
        {" 1", "", MISSING, false, "KEST_UPDATE_GOLDEN= 1", false},
    };
    for (const ModeCase& c : cases) {
        SCOPED_TRACE(std::string("KEST_UPDATE_GOLDEN=") + c.update + " CI=" + c.ci + " start " +
                     std::to_string(c.start));
        fs::remove(Path(kGolden));
        fs::remove(Path(kReceived));
        if (c.start == DIFFERENT) Write(kGolden, kOld);
        if (c.start == MARKED) Write(kGolden, kMarked);
        const std::string before = c.start == MISSING ? "" : Content(kGolden);
        const Result got = RunProgram(kBoard, c.update, {{"CI", c.ci}});
        EXPECT_EQ(got.status, c.written ? 0 : 1) << got.out;
        EXPECT_EQ(Exists(kGolden) ? Content(kGolden) : std::string(), c.written ? kNew : before);
        EXPECT_EQ(Exists(kReceived), c.received);
        if (c.received) {
            EXPECT_EQ(Content(kReceived), kPrinted);
        }
        EXPECT_THAT(got.out, HasSubstr(c.says));
        const std::string value = c.update;
        const bool valid = value.empty() || value == "0" || value == "false" || value == "1" ||
                           value == "all" || value == "new" || value == "force";
        if (!valid) {
            EXPECT_THAT(got.out, HasSubstr("KEST_UPDATE_GOLDEN=" + value + invalid + "\n"));
        }
        const bool refused = std::string(c.ci) != "" && std::string(c.ci) != "0" &&
                             std::string(c.ci) != "false" && valid && !value.empty() && value != "0" &&
                             value != "false" && value != "force";
        const std::string ci_says =
            "KEST_UPDATE_GOLDEN=" + value + kRefusedUnderCi + "\n          " + kAdvice + "\n";
        EXPECT_EQ(got.out.find(refused ? ci_says : std::string("refused under CI")) != std::string::npos,
                  refused);
    }
}

// A golden file with merge-conflict markers names their lines, and is
// neither compared nor written without an update.
TEST_F(GoldenFiles, MergeConflictMarkersAreNamed)
{
    Write(kGolden, kMarked);
    const Result got = RunProgram(kBoard);
    EXPECT_EQ(got.status, 1) << got.out;
    EXPECT_THAT(got.out,
                HasSubstr(std::string("  Actual: the golden file ") + kGolden +
                          " holds merge conflict markers at lines 2, 4, 6: resolve them, or accept the "
                          "description anew\n          " +
                          kAdvice + "\n"));
    EXPECT_EQ(Content(kGolden), kMarked);
}

// A golden file that holds a placeholder is never rewritten by an update,
// even a forced one: a print would put today's value in its place.
TEST_F(GoldenFiles, PlaceholdersAreNeverRewritten)
{
    const std::string held = std::string(kHeading) + "PORT clk = sys_clk, DIR = I\n"
                                                     "BEGIN kest_cpu\n"
                                                     "PARAMETER INSTANCE = cpu_0\n"
                                                     "PARAMETER C_DATA_WIDTH = ${number}\n"
                                                     "PORT clk = sys_clk   # ${any} in a comment is none\n"
                                                     "END\n";
    for (const char* update : {"1", "force"}) {
        SCOPED_TRACE(update);
        Write(kGolden, held);
        fs::remove(Path(kReceived));
        const Result got = RunProgram(kBoard, update);
        EXPECT_EQ(got.status, 1) << got.out;
        EXPECT_THAT(got.out,
                    HasSubstr("The golden file golden/board.mhs holds placeholders at line 5: neither "
                              "an update nor kest-mhs golden accept rewrites it, since the description's "
                              "print would put today's values in their place; edit it by hand.\n"
                              "          The description is written to golden/board.received.mhs.\n"));
        EXPECT_EQ(Content(kGolden), held);
        EXPECT_EQ(Content(kReceived), kPrinted);
    }
}

// Two checks of one golden file in one test, the first failing and the
// second matching: the advice of the first names a received file that is
// still there, with the first's description.
TEST_F(GoldenFiles, TheAdviceOfAFailureStaysTrue)
{
    Write(kGolden, kNew);
    const Result got = RunProgram(kChanged, "", {{"KEST_GOLDEN_SECOND_TEXT", kBoard}});
    EXPECT_EQ(got.status, 1) << got.out;
    EXPECT_THAT(got.out, HasSubstr(kAdvice));
    EXPECT_EQ(Content(kReceived), kChangedPrinted);
    EXPECT_EQ(Content(kGolden), kNew);
}

// Two checks of one process that would write one file with different
// descriptions: the second fails, naming the first's test and the
// differences, and the file keeps the first's description. The same
// description twice is no conflict.
TEST_F(GoldenFiles, WritersThatDisagreeAreCaught)
{
    const std::string conflict = "another check of this process, in Golden.Board, wrote ";
    const std::string differences = "differs in 2 entries: 2 in instance cpu_0 (- only in this description, "
                                    "+ only in that of Golden.Board)\n"
                                    "            in instance cpu_0:\n"
                                    "              - PARAMETER C_DATA_WIDTH = 16\n"
                                    "              + PARAMETER C_DATA_WIDTH = 32\n"
                                    "              - PORT irq = cpu_irq\n";
    for (const char* update : {"1", ""}) {
        SCOPED_TRACE(update);
        fs::remove(Path(kGolden));
        fs::remove(Path(kReceived));
        const std::string file = *update != '\0' ? kGolden : kReceived;
        const Result got = RunProgram(kBoard, update, {{"KEST_GOLDEN_OTHER_TEXT", kChanged}});
        EXPECT_EQ(got.status, 1) << got.out;
        EXPECT_THAT(got.out, HasSubstr(conflict + file + " with another description; " + file +
                                       " is left as Golden.Board wrote it\n          " + differences));
        EXPECT_THAT(got.out, HasSubstr("[  FAILED  ] Golden.Other"));
        EXPECT_EQ(got.out.find("[       OK ] Golden.Board") != std::string::npos, *update != '\0');
        EXPECT_EQ(Content(file), *update != '\0' ? kNew : kPrinted);
    }
    fs::remove(Path(kGolden));
    const Result same = RunProgram(kBoard, "1", {{"KEST_GOLDEN_OTHER_TEXT", kBoard}});
    EXPECT_EQ(same.status, 0) << same.out;
    // A first check that matches the golden file as it stands holds it as
    // well: else the second rewrites it, both pass, and the next ordinary
    // run fails the first. Under "new" nothing is rewritten at all.
    for (const char* update : {"1", "force"}) {
        SCOPED_TRACE(update);
        Write(kGolden, kNew);
        const Result matched = RunProgram(kBoard, update, {{"KEST_GOLDEN_OTHER_TEXT", kChanged}});
        EXPECT_EQ(matched.status, 1) << matched.out;
        EXPECT_THAT(matched.out, HasSubstr("[       OK ] Golden.Board"));
        EXPECT_THAT(
            matched.out,
            HasSubstr("The golden file is not written: another check of this process, in Golden.Board, "
                      "matched " +
                      std::string(kGolden) + " with another description; " + kGolden +
                      " is left as Golden.Board matched it\n          " + differences));
        EXPECT_EQ(Content(kGolden), kNew);
    }
}

// Several test processes at once, as ctest -j runs them, sharing one golden
// file: one with another description, the others matching. Its received
// file must stay, every round; and under CI none may write the golden file.
TEST_F(GoldenFiles, SeveralProcessesAtOnce)
{
    const int processes = 4;
    for (int i = 0; i < processes; ++i) {
        fs::create_directory(Path("p" + std::to_string(i)));
        Write("p" + std::to_string(i) + "/description.txt", i == 0 ? kChanged : kBoard);
    }
    SetVariable("KEST_GOLDEN_FILE", "../golden/board.mhs");
    const auto round = [&](const char* update, const char* ci) {
        SetVariable("KEST_UPDATE_GOLDEN", update);
        SetVariable("CI", ci);
        std::vector<ProgramRun> runs;
        for (int i = 0; i < processes; ++i) runs.push_back(ProgramIn("p" + std::to_string(i)));
        std::vector<int> status(processes, -2);
        std::vector<std::thread> threads;
        for (int i = 0; i < processes; ++i)
            threads.emplace_back([&, i] { status[i] = kest_test::RunProgram(runs[i]); });
        for (std::thread& t : threads) t.join();
        std::vector<Result> results;
        for (int i = 0; i < processes; ++i) results.push_back(Finish(runs[i], status[i]));
        return results;
    };
    for (int r = 0; r < 10; ++r) {
        SCOPED_TRACE(r);
        Write(kGolden, kNew);
        const std::vector<Result> got = round("", "");
        EXPECT_EQ(got[0].status, 1) << got[0].out;
        for (int i = 1; i < processes; ++i) EXPECT_EQ(got[i].status, 0) << got[i].out;
        EXPECT_EQ(Content(kReceived), kChangedPrinted);

        fs::remove(Path(kGolden));
        const std::vector<Result> ci = round("1", "true");
        for (const Result& one : ci) EXPECT_THAT(one.out, HasSubstr(kRefusedUnderCi));
        EXPECT_FALSE(Exists(kGolden));
        fs::remove(Path(kReceived));
    }
}

// The golden file is written whole or not at all: an update that runs out
// of room (a file-size limit, SIGXFSZ ignored so that the write fails as on
// a full disk) leaves the golden file as it was and no temporary file.
TEST_F(GoldenFiles, AFailedUpdateLeavesTheGoldenFile)
{
#if defined(_WIN32)
    GTEST_SKIP() << "no file-size limit to run under";
#else
    Write("golden/large.mhs", kNew);
    ProgramRun run = ProgramIn(std::string(), {"--gtest_filter=Golden.Large"});
    run.args.insert(run.args.begin(), {"-c", "trap '' XFSZ; ulimit -f 8 && exec \"$0\" \"$@\"", run.program});
    run.program = "/bin/sh";
    SetVariable("KEST_GOLDEN_LARGE", "200");
    SetVariable("KEST_UPDATE_GOLDEN", "1");
    const Result got = Finish(run, kest_test::RunProgram(run));
    EXPECT_EQ(got.status, 1) << got.out << got.err;
    EXPECT_THAT(got.out, HasSubstr("Cannot write the golden file golden/large.mhs: File too large"));
    EXPECT_EQ(Content("golden/large.mhs"), kNew);
    for (const auto& entry : fs::directory_iterator(Path("golden")))
        EXPECT_EQ(entry.path().extension(), ".mhs") << entry.path();
#endif
}

#if !defined(_WIN32)
// Starts the run, kills it after `delay`, and tells whether it had ended by
// itself before.
bool KillAfter(const ProgramRun& run, std::chrono::microseconds delay)
{
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, run.stdout_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                     0644);
    posix_spawn_file_actions_addchdir_np(&actions, run.directory.c_str());
    std::vector<char*> argv;
    argv.push_back(const_cast<char*>(run.program.c_str()));
    for (const std::string& arg : run.args) argv.push_back(const_cast<char*>(arg.c_str()));
    argv.push_back(nullptr);
    pid_t pid = 0;
    const int failed = posix_spawn(&pid, run.program.c_str(), &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (failed != 0) return true;
    std::this_thread::sleep_for(delay);
    kill(pid, SIGKILL);
    int raw = 0;
    waitpid(pid, &raw, 0);
    return WIFEXITED(raw);
}

// Whether `file` is absent, holds `old`, or reads back as a whole
// description of `instances` blocks: never a part of one.
void ExpectWhole(const std::string& path, const std::string& old, std::size_t instances)
{
    if (!fs::exists(path)) return;
    const std::string content = ReadFile(path);
    if (content == old) return;
    KestHardware::Mhs mhs;
    const MhsPopulation record =
        MhsPopulation::Populate(KestHardwareTestUtils::StringBase(content.data(), content.size()), &mhs);
    EXPECT_EQ(record.ErrorCount(), 0) << path;
    std::size_t blocks = 0;
    for (std::size_t at = content.find("\nBEGIN "); at != std::string::npos;
         at = content.find("\nBEGIN ", at + 1))
        ++blocks;
    EXPECT_EQ(blocks, instances) << path;
}
#endif

// A test process killed while it writes a large golden file, or a received
// one: each file there is the old one or a whole new one. First killed by
// the system in the very write (a file-size limit, whose signal ends the
// process), then by SIGKILL at ever later moments.
TEST_F(GoldenFiles, AKilledUpdateLeavesWholeFiles)
{
#if defined(_WIN32)
    GTEST_SKIP() << "no signal to kill with";
#else
    const std::string old = std::string(kHeading) + kPrinted;
    for (const char* update : {"1", ""}) {
        SCOPED_TRACE(update);
        SetVariable("KEST_UPDATE_GOLDEN", update);
        const std::string file = *update != '\0' ? "golden/large.mhs" : "golden/large.received.mhs";
        SetVariable("KEST_GOLDEN_LARGE", "2000");
        ProgramRun limited = ProgramIn(std::string(), {"--gtest_filter=Golden.Large"});
        limited.args.insert(limited.args.begin(),
                            {"-c", "ulimit -f 64 && exec \"$0\" \"$@\"", limited.program});
        limited.program = "/bin/sh";
        Write("golden/large.mhs", old);
        EXPECT_EQ(kest_test::RunProgram(limited), -1) << "the file-size limit ends the process";
        EXPECT_EQ(Content("golden/large.mhs"), old);
        EXPECT_FALSE(Exists("golden/large.received.mhs"));

        // The write comes last, after the population and the comparison:
        // the kills are spread over the second half of a whole run and a
        // little past it, so that some land in the write.
        SetVariable("KEST_GOLDEN_LARGE", "3000");
        const ProgramRun run = ProgramIn(std::string(), {"--gtest_filter=Golden.Large"});
        Write("golden/large.mhs", old);
        const auto start = std::chrono::steady_clock::now();
        EXPECT_EQ(kest_test::RunProgram(run), *update != '\0' ? 0 : 1);
        const auto whole =
            std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() - start);
        ExpectWhole(Path(file), old, 3000);
        const int kills = 24;
        for (int step = 0; step < kills; ++step) {
            SCOPED_TRACE(step);
            Write("golden/large.mhs", old);
            fs::remove(Path("golden/large.received.mhs"));
            KillAfter(run, whole / 2 + whole * step / (kills - 4));
            ExpectWhole(Path(file), old, 3000);
        }
    }
#endif
}

} // namespace
