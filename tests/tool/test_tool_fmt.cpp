// kest-mhs fmt from the outside: what each mode prints and exits with, the
// files it rewrites and those it leaves alone, and the usage errors of the
// modes that exclude each other.
#include "ToolFixture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using namespace kest_test;

const char* const kMessy = "PORT clk=sys_clk # the clock\nBEGIN cpu\nPARAMETER INSTANCE=c0\nEND\n";
// This is both the result expected for kMessy and an input that must come back unchanged, so
// formatting twice gives the same as once.
const char* const kTidy = "PORT clk = sys_clk # the clock\nBEGIN cpu\n  PARAMETER INSTANCE = c0\nEND\n";
const char* const kBroken = "BEGIN cpu\nPROT clk = c\nEND\n";
const std::string kBrokenErrors =
    "broken.mhs:2:1: error: Syntax error. Use PARAMETER, PORT, or BUS_INTERFACE\n"
    "broken.mhs:2:1: note: did you mean PORT?\n"
    "broken.mhs:3:1: error: IP cpu does not have instance name\n"
    "broken.mhs:3:1: note: the block opened at line 1, column 1\n";
// The formatter keeps the word BEGINcpu as written, although it is read as the IP name 'pu'. The
// message goes to standard error beside the formatted text.
const std::string kBeginGlued =
    "<text>:1:1: warning: 'BEGINcpu' is read as BEGIN and the IP name 'pu': the character after BEGIN is "
    "dropped\n";
const std::string kDiff = "--- messy.mhs\n+++ messy.mhs (formatted)\n"
                          "@@ -1,4 +1,4 @@\n"
                          "-PORT clk=sys_clk # the clock\n"
                          "+PORT clk = sys_clk # the clock\n"
                          " BEGIN cpu\n"
                          "-PARAMETER INSTANCE=c0\n"
                          "+  PARAMETER INSTANCE = c0\n"
                          " END\n";

// One run of fmt on messy.mhs, tidy.mhs and broken.mhs as the arguments
// name them: its streams and status, and what each file holds afterwards.
struct Case {
    // Used as the trace of a failing row; some of these read on from the row before.
    const char* what;
    std::vector<std::string> args;
    std::string input;
    int status;
    std::string out;
    std::string err;
    const char* messy_after; // what messy.mhs holds after the run
};

TEST_F(Tool, FmtModes)
{
    // Status 1 comes from --check and --diff when a file would change, and 2 from errors or wrong
    // usage. Where both apply 2 wins: --check on messy.mhs and broken.mhs still prints the first
    // name but exits with 2. A broken file does not stop the others either, as --in-place goes on
    // to rewrite messy.mhs after it.
    const Case cases[] = {
        {"prints the formatted text", {"fmt", "messy.mhs"}, "", 0, kTidy, "", kMessy},
        {"of every file in turn",
         {"fmt", "tidy.mhs", "messy.mhs"},
         "",
         0,
         std::string(kTidy) + kTidy,
         "",
         kMessy},
        {"standard input", {"fmt", "-"}, kMessy, 0, kTidy, "", kMessy},
        {"an inline text", {"fmt", "-e", "PORT a=b"}, "", 0, "PORT a = b\n", "", kMessy},
        {"--check names what would change",
         {"fmt", "--check", "tidy.mhs", "messy.mhs"},
         "",
         1,
         "messy.mhs\n",
         "",
         kMessy},
        {"--check of a tidy file", {"fmt", "--check", "tidy.mhs"}, "", 0, "", "", kMessy},
        {"--diff", {"fmt", "--diff", "messy.mhs", "tidy.mhs"}, "", 1, kDiff, "", kMessy},
        {"--diff of a tidy file", {"fmt", "--diff", "tidy.mhs"}, "", 0, "", "", kMessy},
        {"--in-place rewrites", {"fmt", "--in-place", "messy.mhs", "tidy.mhs"}, "", 0, "", "", kTidy},
        {"a file with errors is left as it is",
         {"fmt", "--in-place", "broken.mhs", "messy.mhs"},
         "",
         2,
         "",
         kBrokenErrors,
         kTidy},
        {"and printed nowhere", {"fmt", "broken.mhs"}, "", 2, "", kBrokenErrors, kMessy},
        {"--check with errors",
         {"fmt", "--check", "messy.mhs", "broken.mhs"},
         "",
         2,
         "messy.mhs\n",
         kBrokenErrors,
         kMessy},
        {"a warning alone does not stop it",
         {"fmt", "-e", "BEGINcpu;PARAMETER INSTANCE=c0;END"},
         "",
         0,
         "BEGINcpu\n  PARAMETER INSTANCE = c0\nEND\n",
         kBeginGlued,
         kMessy},
        {"but it does under --werror",
         {"fmt", "--werror", "-e", "BEGINcpu;PARAMETER INSTANCE=c0;END"},
         "",
         2,
         "",
         kBeginGlued,
         kMessy},
        {"no operand", {"fmt"}, "", 2, "", "kest-mhs: fmt: missing DESCRIPTION operand\n" + kTry, kMessy},
        {"--in-place of standard input",
         {"fmt", "--in-place", "-"},
         "",
         2,
         "",
         "kest-mhs: --in-place rewrites files only, not <stdin>\n" + kTry,
         kMessy},
        {"--in-place with --check",
         {"fmt", "--in-place", "--check", "messy.mhs"},
         "",
         2,
         "",
         "kest-mhs: --in-place and --check exclude each other\n" + kTry,
         kMessy},
        {"--check is fmt's",
         {"parse", "--check", "messy.mhs"},
         "",
         2,
         "",
         "kest-mhs: --check does not apply to parse\n" + kTry,
         kMessy},
        {"--format is not fmt's",
         {"fmt", "--format=json", "messy.mhs"},
         "",
         2,
         "",
         "kest-mhs: --format does not apply to fmt\n" + kTry,
         kMessy},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The files are written afresh for each row, because an --in-place row leaves messy.mhs
        // tidy and the next row would find nothing to change.
        Write("messy.mhs", kMessy);
        Write("tidy.mhs", kTidy);
        Write("broken.mhs", kBroken);
        ExpectResult(Run(c.args, c.input), c.status, c.out, c.err);
        EXPECT_EQ(ReadFile(Path("messy.mhs")), c.messy_after);
        // These two files must hold their old text after each row, whatever the mode: one has
        // nothing to change and the other has errors.
        EXPECT_EQ(ReadFile(Path("tidy.mhs")), kTidy);
        EXPECT_EQ(ReadFile(Path("broken.mhs")), kBroken);
        // No temporary file may be left beside the target, whether the run rewrote it, refused it
        // or never wrote.
        EXPECT_FALSE(fs::exists(Path("messy.mhs.kest-fmt.tmp")));
    }
}

// The rewritten file keeps its permissions and is a file of its own: a
// second name of the old one still reads the old text.
TEST_F(Tool, FmtInPlaceReplacesTheFileWhole)
{
    Write("messy.mhs", kMessy);
#ifndef _WIN32
    // Read and write for the owner and read for the group differ from what a new file gets under
    // the common umask of 022, which adds read for others. A replacement that did not copy the
    // mode would show.
    fs::permissions(Path("messy.mhs"),
                    fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
    // Both names now lead to the same file data. Writing into that file would change the text seen
    // through old.mhs, while putting a new file in its place leaves it alone.
    fs::create_hard_link(Path("messy.mhs"), Path("old.mhs"));
#endif
    ExpectResult(Run({"fmt", "--in-place", "messy.mhs"}), 0, "", "");
    EXPECT_EQ(ReadFile(Path("messy.mhs")), kTidy);
#ifndef _WIN32
    EXPECT_EQ(fs::status(Path("messy.mhs")).permissions(),
              fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
    // The old text under the second name proves that the name messy.mhs was moved to a new file
    // and the old one was not written into.
    EXPECT_EQ(ReadFile(Path("old.mhs")), kMessy);
#endif
}

// A file that cannot be written is left whole, with the reason.
TEST_F(Tool, FmtInPlaceInAFolderItCannotWrite)
{
#ifdef _WIN32
    GTEST_SKIP() << "folder permissions";
#else
    Write("messy.mhs", kMessy);
    // Without write permission on the folder no file can be created or renamed in it, although
    // messy.mhs itself stays writable.
    fs::permissions(dir, fs::perms::owner_write, fs::perm_options::remove);
    // The result is kept and judged later, because the permission has to come back before a skip
    // or a failed check can leave the test.
    const Result got = Run({"fmt", "--in-place", "messy.mhs"});
    fs::permissions(dir, fs::perms::owner_write, fs::perm_options::add);
    // A superuser is not held by permission bits, so the run succeeds there and the case cannot be
    // tested.
    if (got.status == 0) GTEST_SKIP() << "running with the rights to write anywhere";
    ExpectResult(got, 2, "", "kest-mhs: messy.mhs: Permission denied\n");
    EXPECT_EQ(ReadFile(Path("messy.mhs")), kMessy);
#endif
}

} // namespace
