// --color: which streams are coloured, by the mode, whether the stream is
// a terminal (a pseudo-terminal here), NO_COLOR and TERM; GCC's colours on
// errors, warnings and notes; and no colour ever in the formats programs
// read or in a description the tool prints.
#include "ToolFixture.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#ifndef _WIN32
#include <fcntl.h>
#include <unistd.h>
#endif

namespace {

using namespace kest_test;

const std::string kLocus = "\033[01m\033[Kwanted.mhs:2:1:\033[m\033[K";
const std::string kWarning = kLocus + " \033[01;35m\033[Kwarning:\033[m\033[K 'BEGINcpu' is read as BEGIN";
const std::string kShortfall =
    "\033[01m\033[Kwanted.mhs:1:1:\033[m\033[K \033[01;31m\033[Kerror:\033[m\033[K expected at system level";

#ifndef _WIN32
// A pseudo-terminal whose far side a program writes to by its path.
class Terminal {
public:
    Terminal()
    {
        m_master = posix_openpt(O_RDWR | O_NOCTTY);
        if (m_master < 0 || grantpt(m_master) != 0 || unlockpt(m_master) != 0) return;
        m_path = ptsname(m_master);
        // Held open, so that what the program wrote stays to be read once
        // it has ended.
        m_slave = open(m_path.c_str(), O_RDWR | O_NOCTTY);
        fcntl(m_master, F_SETFL, O_NONBLOCK);
    }
    ~Terminal()
    {
        if (m_slave >= 0) close(m_slave);
        if (m_master >= 0) close(m_master);
    }
    Terminal(const Terminal&) = delete;
    Terminal& operator=(const Terminal&) = delete;

    const std::string& Path() const { return m_path; }

    // What was written, the CR that the terminal adds before each LF taken
    // away again.
    std::string Read()
    {
        std::string out;
        char buffer[4096];
        for (ssize_t n; (n = read(m_master, buffer, sizeof buffer)) > 0;) out.append(buffer, std::size_t(n));
        std::string plain;
        for (char c : out)
            if (c != '\r') plain += c;
        return plain;
    }

private:
    int m_master = -1;
    int m_slave = -1;
    std::string m_path;
};
#endif

class Colour : public Tool {
protected:
    void SetUp() override
    {
        Tool::SetUp();
        for (const char* name : {"NO_COLOR", "TERM"}) {
            const char* value = std::getenv(name);
            saved.push_back(value != nullptr ? std::string(value) : std::string("\x01"));
        }
    }
    void TearDown() override
    {
        Put("NO_COLOR", saved[0] == "\x01" ? nullptr : saved[0].c_str());
        Put("TERM", saved[1] == "\x01" ? nullptr : saved[1].c_str());
        Tool::TearDown();
    }
    // Sets a variable, the empty value included; null removes it.
    static void Put(const char* name, const char* value)
    {
#ifdef _WIN32
        _putenv_s(name, value != nullptr ? value : "");
#else
        if (value != nullptr)
            setenv(name, value, 1);
        else
            unsetenv(name);
#endif
    }
    std::vector<std::string> saved;
};

struct Case {
    const char* what;
    const char* color; // the --color argument, or null for none
    bool terminal;     // both streams are a terminal
    const char* no_color;
    const char* term;
    bool coloured;
};

TEST_F(Colour, WhichStreamsAreColoured)
{
    Write("board.mhs", "PORT clk = sys_clk\n");
    Write("wanted.mhs", "PORT clk = other\nBEGINcpu\nPARAMETER INSTANCE = c0\nEND\n");
    const Case cases[] = {
        {"auto by default, not a terminal", nullptr, false, nullptr, "xterm", false},
        {"auto, a terminal", nullptr, true, nullptr, "xterm", true},
        {"--color=auto, a terminal", "auto", true, nullptr, "xterm", true},
        {"NO_COLOR set", "auto", true, "1", "xterm", false},
        {"NO_COLOR empty counts as unset", "auto", true, "", "xterm", true},
        {"TERM dumb", "auto", true, nullptr, "dumb", false},
        {"no TERM at all", "auto", true, nullptr, nullptr, true},
        {"always, not a terminal", "always", false, nullptr, "xterm", true},
        {"always wins over NO_COLOR and TERM", "always", false, "1", "dumb", true},
        {"never, a terminal", "never", true, nullptr, "xterm", false},
        {"a start of a value", "al", false, nullptr, "xterm", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
#ifdef _WIN32
        if (c.terminal) continue; // no pseudo-terminal to write to
#endif
        Put("NO_COLOR", c.no_color);
        Put("TERM", c.term);
        // The warning is accepted, so that the check answers with its shortfall.
        std::vector<std::string> args = {"check", "--accept-warnings", "board.mhs", "wanted.mhs"};
        if (c.color != nullptr) args.push_back(std::string("--color=") + c.color);
        std::string out, err;
#ifndef _WIN32
        if (c.terminal) {
            Terminal terminal_out, terminal_err;
            ASSERT_FALSE(terminal_out.Path().empty());
            ProgramRun run;
            run.program = KEST_MHS_PATH;
            run.args = args;
            run.directory = dir;
            run.stdin_path = Path(Write(".stdin", ""));
            run.stdout_path = terminal_out.Path();
            run.stderr_path = terminal_err.Path();
            EXPECT_EQ(RunProgram(run), 1);
            out = terminal_out.Read();
            err = terminal_err.Read();
        }
#endif
        if (!c.terminal) {
            const Result got = Run(args);
            EXPECT_EQ(got.status, 1);
            out = FromNative(got.out);
            err = FromNative(got.err);
        }
        EXPECT_EQ(err.find(kWarning) == 0, c.coloured) << err;
        EXPECT_EQ(out.find(kShortfall) != std::string::npos, c.coloured) << out;
        if (!c.coloured) {
            EXPECT_EQ(out.find('\033'), std::string::npos) << out;
            EXPECT_EQ(err.find('\033'), std::string::npos) << err;
        }
    }
}

// Each stream is decided on its own: a terminal for one, a file for the
// other.
TEST_F(Colour, EachStreamOnItsOwn)
{
#ifdef _WIN32
    GTEST_SKIP() << "no pseudo-terminal";
#else
    Put("NO_COLOR", nullptr);
    Put("TERM", "xterm");
    Write("board.mhs", "PORT clk = sys_clk\n");
    Write("wanted.mhs", "PORT clk = other\nBEGINcpu\nPARAMETER INSTANCE = c0\nEND\n");
    Terminal terminal;
    ProgramRun run;
    run.program = KEST_MHS_PATH;
    run.args = {"check", "--accept-warnings", "board.mhs", "wanted.mhs"};
    run.directory = dir;
    run.stdin_path = Path(Write(".stdin", ""));
    run.stdout_path = Path(".stdout");
    run.stderr_path = terminal.Path();
    EXPECT_EQ(RunProgram(run), 1);
    EXPECT_EQ(terminal.Read().find(kWarning), 0u);
    EXPECT_EQ(ReadFile(Path(".stdout")).find('\033'), std::string::npos);
#endif
}

// JSON, SARIF, workflow commands and printed descriptions stay plain under
// --color=always; the text of diff and fmt --diff is painted.
TEST_F(Colour, WhatIsNeverColoured)
{
    Write("board.mhs", "PORT clk = sys_clk, DIR = I\nBEGIN cpu\nPARAMETER INSTANCE = c0\nEND\n");
    Write("other.mhs", "PORT clk = sys_clk, DIR = O\nBEGINcpu\nPARAMETER INSTANCE = c0\nEND\n");
    const struct {
        std::vector<std::string> args;
        bool coloured;
    } cases[] = {
        {{"check", "--format=json", "board.mhs", "other.mhs"}, false},
        {{"check", "--format=sarif", "board.mhs", "other.mhs"}, false},
        {{"diff", "--format=github", "board.mhs", "other.mhs"}, false},
        {{"parse", "other.mhs"}, false},
        {{"fmt", "other.mhs"}, false},
        {{"fmt", "--check", "other.mhs"}, false},
        {{"diff", "board.mhs", "other.mhs"}, true},
        {{"fmt", "--diff", "other.mhs"}, true},
    };
    for (const auto& c : cases) {
        std::vector<std::string> args = c.args;
        args.push_back("--color=always");
        SCOPED_TRACE(args[0] + " " + args[1]);
        const Result got = Run(args);
        EXPECT_EQ(got.out.find('\033') != std::string::npos, c.coloured) << got.out;
        if (c.args[1].compare(0, 9, "--format=") == 0) {
            EXPECT_EQ(got.err.find('\033'), std::string::npos);
        }
    }
}

// A change's sides: red and green, the value and the sub-properties that
// differ marked bold.
TEST_F(Colour, AChangeIsMarkedWhereItDiffers)
{
    Write("a.mhs", "PORT p = 1, DIR = I, SIGIS = CLK\n");
    Write("b.mhs", "PORT p = 2, DIR = I, SIGIS = RST\n");
    const Result got = Run({"diff", "--color=always", "a.mhs", "b.mhs"});
    const std::string red = "\033[31m\033[K", green = "\033[32m\033[K", end = "\033[m\033[K";
    const std::string bold_red = "\033[01;31m\033[K", bold_green = "\033[01;32m\033[K";
    const std::string minus = "    " + red + "- " + end + red + "PORT p" + end + bold_red + " = 1" + end +
                              red + ", " + end + red + "DIR = I" + end + red + ", " + end + bold_red +
                              "SIGIS = CLK" + end;
    const std::string plus = "    " + green + "+ " + end + green + "PORT p" + end + bold_green + " = 2" +
                             end + green + ", " + end + green + "DIR = I" + end + green + ", " + end +
                             bold_green + "SIGIS = RST" + end;
    EXPECT_NE(FromNative(got.out).find(minus + "\n" + plus + "\n"), std::string::npos) << got.out;
}

TEST_F(Colour, UsageErrors)
{
    ExpectResult(
        Run({"parse", "--color=a", "x"}), 2, "",
        "kest-mhs: ambiguous argument 'a' for '--color'\nValid arguments are:\n  - 'auto'\n  - 'always'\n"
        "  - 'never'\n" +
            kTry);
    ExpectResult(
        Run({"parse", "--color=yes", "x"}), 2, "",
        "kest-mhs: invalid argument 'yes' for '--color'\nValid arguments are:\n  - 'auto'\n  - 'always'\n"
        "  - 'never'\n" +
            kTry);
}

} // namespace
