// kest-mhs --format=github: GitHub Actions workflow commands, one a line,
// every text of ours escaped where the runner would read it as the end of
// the command or of a property.
#include "ToolFixture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using namespace kest_test;

// `out` is the full standard output; standard error is expected to be empty in each row, so it has
// no field.
struct Case {
    const char* what;
    std::vector<std::string> args;
    int status;
    std::string out;
};

TEST_F(Tool, GithubCommandsAndTheirEscaping)
{
    // The '%' in the value is there to be escaped: 100% has to come out as 100%25, or the runner
    // could take it for the start of an escape.
    Write("board.mhs",
          "PORT clk = sys_clk, DIR = I\nBEGIN cpu\nPARAMETER INSTANCE = c0\nPARAMETER P = 100%\nEND\n");
    Write("wanted.mhs", "BEGIN cpu\nPARAMETER INSTANCE = c0\nPARAMETER P = 50%\nEND\n");
    Write("broken.mhs", "BEGIN cpu\nPROT p = q\nEND\n");
    // In the message part only '%' and line breaks are escaped, the break as %0A; a ':' there ends
    // nothing. Inline texts have no file for the runner to mark, so those rows expect no file,
    // line or col property.
    const Case cases[] = {
        {"a shortfall: its message's line break and '%' escaped, ':' and ',' not",
         {"check", "--format=github", "board.mhs", "wanted.mhs"},
         1,
         "::error file=wanted.mhs,line=3,col=1,title=kest-mhs::unmatched_entry: in instance c0: PARAMETER P "
         "= "
         "50%25%0A  the container's c0 has PARAMETER P = 100%25  (value differs)\n"},
        {"an error and its hint as a notice",
         {"parse", "--format=github", "broken.mhs"},
         2,
         "::error file=broken.mhs,line=2,col=1,title=kest-mhs::Syntax error. Use PARAMETER, PORT, or "
         "BUS_INTERFACE\n"
         "::notice file=broken.mhs,line=2,col=1,title=kest-mhs::did you mean PORT?\n"
         "::error file=broken.mhs,line=3,col=1,title=kest-mhs::IP cpu does not have instance name\n"
         "::notice file=broken.mhs,line=3,col=1,title=kest-mhs::the block opened at line 1, column 1\n"},
        {"a warning",
         {"parse", "--format=github", "-e", "BEGINcpu;PARAMETER INSTANCE = c;END"},
         0,
         "::warning title=kest-mhs::<text>:1:1: 'BEGINcpu' is read as BEGIN and the IP name 'pu': the "
         "character "
         "after BEGIN is dropped\n"},
        {"an inline text names no file: its place opens the message",
         {"check", "--format=github", "board.mhs", "-e", "PORT clk = x"},
         1,
         "::error title=kest-mhs::<text>:1:1: unmatched_entry: at system level: PORT clk = x%0A  the "
         "container "
         "has PORT clk = sys_clk, DIR = I  (value differs)\n"},
        {"each side of a difference",
         {"diff", "--format=github", "board.mhs", "wanted.mhs"},
         1,
         "::error file=board.mhs,line=4,col=1,title=kest-mhs::changed: - in instance c0: PARAMETER P = "
         "100%25\n"
         "::error file=wanted.mhs,line=3,col=1,title=kest-mhs::changed: + in instance c0: PARAMETER P = "
         "50%25\n"
         "::error file=board.mhs,line=1,col=1,title=kest-mhs::only_in_first: - at system level: PORT clk = "
         "sys_clk, DIR = I\n"},
        {"nothing for equal descriptions", {"diff", "--format=github", "board.mhs", "board.mhs"}, 0, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Errors and warnings also go to standard output here, as commands, which is why even the
        // row with status 2 expects nothing on standard error.
        ExpectResult(Run(c.args), c.status, c.out, "");
    }
}

// A file name's '%', ':' and ',' are escaped in the file property, which
// they would end.
TEST_F(Tool, GithubFilePropertyEscaping)
{
#ifdef _WIN32
    GTEST_SKIP() << "':' is no character of a Windows file name";
#else
    // Each name holds at most one special character, so a failure points at one escape: ','
    // becomes %2C, ':' becomes %3A and '%' becomes %25. The space has to pass unchanged.
    const struct {
        const char* name;
        const char* property;
    } cases[] = {
        {"plain.mhs", "plain.mhs"}, {"a,b.mhs", "a%2Cb.mhs"}, {"a:b.mhs", "a%3Ab.mhs"},
        {"100%.mhs", "100%25.mhs"}, {"a b.mhs", "a b.mhs"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Write(c.name, "PROT p = q\n");
        // Built from the escaped form and shared by both commands, since their properties are the
        // same.
        const std::string at = std::string("file=") + c.property + ",line=1,col=1,title=kest-mhs::";
        ExpectResult(Run({"parse", "--format=github", c.name}), 2,
                     "::error " + at + "Syntax error. Unsupported keyword.\n::notice " + at +
                         "did you mean PORT?\n",
                     "");
    }
#endif
}

} // namespace
