// kest-mhs golden on folders with pending, accepted and unreferenced files:
// pending in text and JSON, review without a terminal and on one (a
// pseudo-terminal), accept and reject by name and in bulk, and unreferenced
// against the lists that test processes wrote with KEST_GOLDEN_REFERENCES.
#include "GoldenFixture.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <set>
#include <string>
#include <utility>
#include <vector>

#if !defined(_WIN32)
#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>
// POSIX leaves this declaration to the program. It is handed to posix_spawn so that the child gets
// the environment of the test process.
extern char** environ;
#endif

namespace {

using namespace kest_test;
using ::testing::HasSubstr;

class GoldenCommands : public GoldenFiles {
protected:
    // golden/board.mhs with a received file that changes it, golden/new
    // with a received file and no golden file, golden/same.mhs accepted,
    // and a hidden folder whose received file no command sees.
    void MakeFolder() const
    {
        // A golden file holds the heading and then the print, while a received file holds the
        // print alone. Accepting therefore has to add the heading and cannot just rename the file.
        Write(kGolden, kNew());
        Write(kReceived, kChangedPrinted);
        Write("golden/new.received.mhs", kPrinted);
        Write("golden/same.mhs", kNew());
        fs::create_directory(Path(".git"));
        // Were hidden folders searched, this file would turn up in the output of each command that
        // walks the tree.
        Write(".git/hidden.received.mhs", kPrinted);
    }
    static std::string kNew() { return std::string(kHeading) + kPrinted; }
};

const std::string kBoardDiff =
    "--- golden/board.mhs\n"
    "+++ golden/board.received.mhs\n"
    "differs in 2 entries: 2 in instance cpu_0\n"
    "  in instance cpu_0:\n"
    "    - PARAMETER C_DATA_WIDTH = 32\n"
    "    + PARAMETER C_DATA_WIDTH = 16\n"
    "    + PORT irq = cpu_irq\n"
    "golden/board.mhs:5: - in instance cpu_0: PARAMETER C_DATA_WIDTH = 32\n"
    "golden/board.received.mhs:4: + in instance cpu_0: PARAMETER C_DATA_WIDTH = 16\n"
    "golden/board.received.mhs:6: + in instance cpu_0: PORT irq = cpu_irq\n";
// There is no golden file to compare with, so the received text is shown in full.
const std::string kNewShown =
    std::string("golden/new.mhs does not exist; golden/new.received.mhs holds:\n") + kPrinted;

TEST_F(GoldenCommands, PendingListsWhatWaits)
{
    // Before the folder is made nothing waits: no output and status 0. From then on status 1 means
    // that something does.
    Result got = Run({"golden", "pending"});
    ExpectResult(got, 0, "", "");
    MakeFolder();
    // A file cut off in the middle of a write: it is reported as left over and not taken for a
    // received file.
    Write("golden/board.mhs.999999999.tmp", "PORT half");
    got = Run({"golden", "pending"});
    ExpectResult(got, 1,
                 "golden/board.received.mhs waits for golden/board.mhs\n"
                 "golden/new.received.mhs waits for golden/new.mhs, which does not exist\n"
                 "golden/board.mhs.999999999.tmp is a temporary file its writer left\n",
                 "");
    got = Run({"golden", "pending", "--format=json"});
    EXPECT_EQ(got.status, 1);
    const nlohmann::json document = nlohmann::json::parse(FromNative(got.out));
    // The leftover temporary file is not counted here; it has an array of its own.
    EXPECT_EQ(document["pending"].size(), 2u);
    EXPECT_EQ(document["pending"][1]["received"], "golden/new.received.mhs");
    EXPECT_EQ(document["pending"][1]["golden"], "golden/new.mhs");
    EXPECT_EQ(document["pending"][1]["golden_exists"], false);
    EXPECT_EQ(document["pending"][0]["golden_exists"], true);
    EXPECT_EQ(document["temporary_files"], nlohmann::json::array({"golden/board.mhs.999999999.tmp"}));
    // A folder that does not exist is an error with status 2, so a mistyped path cannot pass for a
    // folder where nothing waits.
    ExpectResult(Run({"golden", "pending", "golden/missing"}), 2, "",
                 "kest-mhs: golden/missing: No such file or directory\n");
}

// Without a terminal review shows every pending file and asks nothing.
TEST_F(GoldenCommands, ReviewWithoutATerminalShowsThemAll)
{
    MakeFolder();
    // The input would accept both files if it were read. The status is 1 because they still wait
    // afterwards.
    ExpectResult(Run({"golden", "review"}, "a\na\n"), 1, kBoardDiff + kNewShown, "");
    EXPECT_TRUE(Exists(kReceived));
}

TEST_F(GoldenCommands, AcceptAndRejectByNameAndInBulk)
{
    MakeFolder();
    // The golden name is given here and the received name in the reject below: either one stands
    // for the pair.
    ExpectResult(Run({"golden", "accept", kGolden}), 0,
                 "accepted golden/board.received.mhs as golden/board.mhs\n", "");
    // The received text has no heading, so its presence here shows that accept wrote it.
    EXPECT_EQ(Content(kGolden), std::string(kHeading) + kChangedPrinted) << "the heading an update writes";
    EXPECT_FALSE(Exists(kReceived));
    ExpectResult(Run({"golden", "reject", "golden/new.received.mhs"}), 0,
                 "rejected golden/new.received.mhs\n", "");
    EXPECT_FALSE(Exists("golden/new.received.mhs"));
    // This received file was rejected just above. The golden name given is turned into the
    // received name, and that is the one the message reports.
    ExpectResult(Run({"golden", "accept", "golden/new.mhs"}), 2, "",
                 "kest-mhs: golden/new.received.mhs: No such file or directory\n");

    // A description with an error must not become a golden file, and --all makes no exception.
    Write(kReceived, "PORT clk = sys_clk\nPROT x = y\n");
    ExpectResult(Run({"golden", "accept", "--all"}), 2, "",
                 "golden/board.received.mhs:2:1: error: Syntax error. Unsupported keyword.\n"
                 "golden/board.received.mhs:2:1: note: did you mean PORT?\n"
                 "kest-mhs: golden/board.received.mhs: not accepted: it populates with errors or warnings\n");
    // The refused accept has left the golden file as it was.
    EXPECT_EQ(Content(kGolden), std::string(kHeading) + kChangedPrinted);
    // A warning on its own is enough to refuse, unlike in fmt, where it takes --werror.
    Write(kReceived, "PORTX clk = sys_clk\n");
    ExpectResult(Run({"golden", "accept", kReceived}), 2, "",
                 "golden/board.received.mhs:1:1: warning: 'PORTX' is read as the keyword PORT followed by "
                 "'X': it makes a PORT named 'X clk'\n"
                 "kest-mhs: golden/board.received.mhs: not accepted: it populates with errors or warnings\n");
    // Both received files are good again, so this --all run goes through and creates
    // golden/new.mhs, which did not exist.
    Write(kReceived, kPrinted);
    Write("golden/new.received.mhs", kChangedPrinted);
    ExpectResult(Run({"golden", "accept", "--all"}), 0,
                 "accepted golden/board.received.mhs as golden/board.mhs\n"
                 "accepted golden/new.received.mhs as golden/new.mhs\n",
                 "");
    EXPECT_EQ(Content(kGolden), std::string(kHeading) + kPrinted);
    EXPECT_TRUE(Exists(".git/hidden.received.mhs")) << "hidden folders are skipped";
    // With nothing left waiting, a bulk reject does nothing, says nothing and succeeds.
    ExpectResult(Run({"golden", "reject", "--all"}), 0, "", "");

    Write(kGolden, std::string(kHeading) + "PORT clk = ${any}\n");
    Write(kReceived, kPrinted);
    ExpectResult(
        Run({"golden", "accept", kGolden}), 2, "",
        "kest-mhs: golden/board.received.mhs: not accepted: golden/board.mhs holds placeholders at line 2: "
        "neither an update nor kest-mhs golden accept rewrites it, since the description's print would put "
        "today's values in their place; edit it by hand\n");
    // The received file has to survive the refusal, since it is what the user needs for the edit
    // by hand.
    EXPECT_TRUE(Exists(kReceived));

    ExpectResult(Run({"golden", "accept"}), 2, "",
                 "kest-mhs: golden accept: missing FILE operand, or --all\n" + kTry);
    // Naming files together with --all is refused and not read as one or the other, so a slip
    // cannot reject more than was meant.
    ExpectResult(Run({"golden", "reject", "--all", kGolden}), 2, "",
                 "kest-mhs: golden reject: --all and FILE operands exclude each other\n" + kTry);
    // An option of another golden command is named, as one of another
    // command is.
    const std::pair<std::vector<std::string>, std::string> strays[] = {
        {{"golden", "pending", "--all"}, "--all does not apply to golden pending"},
        {{"golden", "review", "--delete"}, "--delete does not apply to golden review"},
        {{"golden", "accept", "--references=refs", kGolden}, "--references does not apply to golden accept"},
        {{"golden", "reject", "--format=json", "--all"}, "--format=json does not apply to golden reject"},
        {{"golden", "unreferenced", "--all", "--references=refs"},
         "--all does not apply to golden unreferenced"},
    };
    for (const auto& stray : strays)
        ExpectResult(Run(stray.first), 2, "", "kest-mhs: " + stray.second + "\n" + kTry);
    // This option belongs to no golden command, so the message names golden as a whole and not
    // accept.
    ExpectResult(Run({"golden", "accept", "--strict"}), 2, "",
                 "kest-mhs: --strict does not apply to golden\n" + kTry);
    ExpectResult(Run({"golden", "promote"}), 2, "", "kest-mhs: golden: unknown command 'promote'\n" + kTry);
}

// The lists that test processes leave with KEST_GOLDEN_REFERENCES, and the
// golden and received files that no list names; nothing removed without
// --delete.
TEST_F(GoldenCommands, UnreferencedFilesAreListed)
{
    MakeFolder();
    // A golden file and a received file that neither test process below reads.
    Write("golden/old.mhs", kNew());
    Write("golden/old.received.mhs", kPrinted);
    // The folder exists but is empty. The command must stop with an error there: with no list each
    // golden file would count as unread, and --delete would remove them.
    fs::create_directory(Path("refs"));
    ExpectResult(
        Run({"golden", "unreferenced", "--references=refs", "golden"}), 2, "",
        "kest-mhs: refs: no list of golden files read; run the tests with KEST_GOLDEN_REFERENCES=refs "
        "first\n");
    // Two test processes, as ctest runs them, each reading one golden file.
    RunProgram(kBoard, "", {{"KEST_GOLDEN_REFERENCES", Path("refs")}});
    // The variable points the same program at another golden file, so the two runs leave lists
    // with different content.
    RunProgram(kBoard, "",
               {{"KEST_GOLDEN_REFERENCES", Path("refs")}, {"KEST_GOLDEN_FILE", "golden/same.mhs"}});
    // The contents are gathered in a set because the order of a directory listing is unspecified.
    // The names of the list files are left unchecked.
    std::set<std::string> lists;
    for (const auto& entry : fs::directory_iterator(Path("refs")))
        lists.insert(ReadFile(entry.path().string()));
    // The lists hold normal absolute paths with forward slashes, so the expected root is brought
    // into that form before the comparison.
    const std::string root = fs::path(dir).lexically_normal().generic_string();
    EXPECT_EQ(lists, (std::set<std::string>{root + "/golden/board.mhs\n", root + "/golden/same.mhs\n"}))
        << "one list a process, each path absolute";
    // Golden files come first, then received ones. board.received.mhs is missing from the list
    // because its golden file was read by a test, whereas new.received.mhs appears: no list names
    // golden/new.mhs.
    const std::string out = "golden/old.mhs is read by no test\n"
                            "golden/new.received.mhs is read by no test\n"
                            "golden/old.received.mhs is read by no test\n";
    ExpectResult(Run({"golden", "unreferenced", "--references=refs", "golden"}), 1, out, "");
    EXPECT_TRUE(Exists("golden/old.mhs"));
    // The option's value is given as a separate word this time. The status is 1 although the files
    // are removed, because it tells what was found.
    ExpectResult(Run({"golden", "unreferenced", "--references", "refs", "--delete", "golden"}), 1,
                 "golden/old.mhs is read by no test\nremoved golden/old.mhs\n"
                 "golden/new.received.mhs is read by no test\nremoved golden/new.received.mhs\n"
                 "golden/old.received.mhs is read by no test\nremoved golden/old.received.mhs\n",
                 "");
    EXPECT_FALSE(Exists("golden/old.mhs"));
    EXPECT_TRUE(Exists(kGolden));
    // A received file whose golden file is in use still waits for a decision, so --delete leaves
    // it.
    EXPECT_TRUE(Exists(kReceived));
    // After the removal the same lists account for what is left, and the status drops to 0.
    ExpectResult(Run({"golden", "unreferenced", "--references=refs", "golden"}), 0, "", "");
    ExpectResult(Run({"golden", "unreferenced", "golden"}), 2, "",
                 "kest-mhs: golden unreferenced: missing --references=DIR\n" + kTry);
}

#if !defined(_WIN32)
// Runs kest-mhs in `folder` on a pseudo-terminal, typing `answers` one at
// each prompt; what it wrote there, CR LF as the terminal writes it.
int RunOnTerminal(const std::string& folder, const std::vector<std::string>& args,
                  const std::vector<std::string>& answers, std::string& screen)
{
    // O_NOCTTY keeps the pseudo-terminal from becoming the controlling terminal of the test
    // process.
    const int master = posix_openpt(O_RDWR | O_NOCTTY);
    // The slave side cannot be opened until access is granted and the lock released. The result -2
    // stands for a failed setup, apart from any exit status of the program.
    if (master < 0 || grantpt(master) != 0 || unlockpt(master) != 0) return -2;
    // ptsname may return a buffer that a later call overwrites, so the name is copied at once.
    const std::string slave = ptsname(master);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // The slave becomes standard input, output and error of the child, which therefore finds a
    // terminal on each of them.
    for (int fd = 0; fd < 3; ++fd) posix_spawn_file_actions_addopen(&actions, fd, slave.c_str(), O_RDWR, 0);
    // A copy of the master left open in the child would keep the terminal alive after this process
    // closes its own.
    posix_spawn_file_actions_addclose(&actions, master);
    // The actions run in the order they were added, and this one makes the relative names in the
    // arguments resolve inside `folder`.
    posix_spawn_file_actions_addchdir_np(&actions, folder.c_str());
    // posix_spawn takes pointers to non-const char but does not change the strings. The pointers
    // stay valid because `args` outlives the call.
    std::vector<char*> argv{const_cast<char*>(KEST_MHS_PATH)};
    for (const std::string& arg : args) argv.push_back(const_cast<char*>(arg.c_str()));
    argv.push_back(nullptr);
    pid_t pid = 0;
    // The call returns the error number itself, with 0 for success, and does not set errno to
    // report it.
    const int failed = posix_spawn(&pid, KEST_MHS_PATH, &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (failed != 0) return -2;
    std::size_t typed = 0;
    // Output is read and answers are typed in one loop, because the program waits at each prompt
    // and sends nothing more until it gets a line.
    for (;;) {
        pollfd ready = {master, POLLIN, 0};
        // Ten seconds without output, or a failed poll, end the loop.
        if (poll(&ready, 1, 10000) <= 0) break;
        char buffer[4096];
        const ssize_t count = read(master, buffer, sizeof buffer);
        // Once the child has closed its side, read gives an error on Linux and 0 on some other
        // systems; both mean the end.
        if (count <= 0) break;
        screen.append(buffer, static_cast<std::size_t>(count));
        // A prompt is known by its last two characters, "? ". The test looks at the text gathered
        // so far and not at the last buffer, so a prompt split over two reads is still found. When
        // the answers run out nothing more is typed.
        if (screen.size() >= 2 && screen.compare(screen.size() - 2, 2, "? ") == 0 && typed < answers.size()) {
            // The terminal echoes what is typed, so the answer appears on `screen` after the
            // prompt, followed by CR LF.
            const std::string line = answers[typed++] + "\n";
            if (write(master, line.data(), line.size()) < 0) break;
        }
    }
    int raw = 0;
    waitpid(pid, &raw, 0);
    close(master);
    // A child ended by a signal has no exit status and gives -1.
    return WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
}
#endif

// On a terminal review asks for each file; an answer that is none is asked
// again, skip leaves the file waiting, quit leaves the rest.
TEST_F(GoldenCommands, ReviewOnATerminalAsks)
{
#if defined(_WIN32)
    GTEST_SKIP() << "no pseudo-terminal under Windows";
#else
    MakeFolder();
    // A third file, sorted last, so that quit has something to leave waiting.
    Write("golden/zed.received.mhs", kPrinted);
    std::string screen;
    // The four answers meet three files: "x" is no answer and brings the board prompt again, "a"
    // accepts board, "s" skips new and "q" stops at zed. Two files still wait, hence status 1.
    EXPECT_EQ(RunOnTerminal(dir, {"golden", "review"}, {"x", "a", "s", "q"}, screen), 1) << screen;
    // The repeated prompt directly after "x" shows that a wrong answer neither moves on nor
    // decides anything.
    EXPECT_THAT(screen, HasSubstr("golden/board.received.mhs: [a]ccept, [r]eject, [s]kip, [q]uit? x\r\n"
                                  "golden/board.received.mhs: [a]ccept, [r]eject, [s]kip, [q]uit? a\r\n"
                                  "accepted golden/board.received.mhs as golden/board.mhs\r\n"));
    EXPECT_THAT(screen, HasSubstr("golden/new.received.mhs: [a]ccept, [r]eject, [s]kip, [q]uit? s\r\n"));
    EXPECT_THAT(screen, HasSubstr("golden/zed.received.mhs: [a]ccept, [r]eject, [s]kip, [q]uit? q\r\n"));
    EXPECT_EQ(Content(kGolden), std::string(kHeading) + kChangedPrinted);
    EXPECT_TRUE(Exists("golden/new.received.mhs"));
    EXPECT_TRUE(Exists("golden/zed.received.mhs"));

    // RunOnTerminal appends to the string, so the text of the first session has to go.
    screen.clear();
    // The two files left over are asked about again, in the same order: new is rejected and zed
    // accepted. Nothing waits afterwards, so the status is 0.
    EXPECT_EQ(RunOnTerminal(dir, {"golden", "review"}, {"r", "a"}, screen), 0) << screen;
    EXPECT_FALSE(Exists("golden/new.received.mhs"));
    EXPECT_EQ(Content("golden/zed.mhs"), std::string(kHeading) + kPrinted);
    ExpectResult(Run({"golden", "pending"}), 0, "", "");
#endif
}

} // namespace
