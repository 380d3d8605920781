// kest-mhs as a script sees it: exit status, standard output and standard
// error for files, standard input and inline texts, the flags, the usage
// errors and the files that are not descriptions.
#include <KestHardwareTestUtils/MhsInclusion.h>
#include <KestHardwareTestUtils/MhsTestUtil.h>

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using KestBase::BaseParser;
using KestHardware::Mhs;
using KestHardwareTestUtils::MhsInclusion;
using KestHardwareTestUtils::MhsTestUtil;
typedef Port::StringBase<char> StringBase;

const std::string kTry = "Try 'kest-mhs --help' for more information.\n";

std::string Examples(const char* name)
{
    return std::string(KEST_EXAMPLES_DIR) + "/" + name;
}

std::string Quote(const std::string& word)
{
    std::string out = "'";
    for (char c : word) {
        if (c == '\'')
            out += "'\\''";
        else
            out += c;
    }
    return out + "'";
}

std::string ReadFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

struct Result {
    int status;
    std::string out;
    std::string err;
};

// Each test in a folder of its own: CTest runs them side by side.
class Tool : public ::testing::Test {
protected:
    void SetUp() override
    {
        std::string pattern = (fs::temp_directory_path() / "kest-tool.XXXXXX").string();
        ASSERT_NE(mkdtemp(&pattern[0]), nullptr);
        dir = pattern;
    }

    void TearDown() override
    {
        std::error_code ignored;
        fs::permissions(dir, fs::perms::owner_all, fs::perm_options::add, ignored);
        fs::remove_all(dir, ignored);
    }

    std::string Write(const std::string& name, const std::string& content) const
    {
        const std::string path = dir + "/" + name;
        std::ofstream(path, std::ios::binary) << content;
        return path;
    }

    // Runs kest-mhs with `args`, `input` on standard input, the variable
    // removed from the environment unless `environment` sets it.
    Result Run(const std::vector<std::string>& args, const std::string& input = std::string(),
               const std::string& environment = std::string(),
               const std::string& stdout_path = std::string()) const
    {
        const std::string in = Write(".stdin", input);
        const std::string out = stdout_path.empty() ? dir + "/.stdout" : stdout_path;
        const std::string err = dir + "/.stderr";
        std::string command =
            "env -u QOR_VANT_ALLOW_ANY_MHS_PROPERTY " + environment + " " + Quote(KEST_MHS_PATH);
        for (const std::string& arg : args) command += " " + Quote(arg);
        command += " <" + Quote(in) + " >" + Quote(out) + " 2>" + Quote(err);
        const int raw = std::system(command.c_str());
        Result result;
        result.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
        result.out = stdout_path.empty() ? ReadFile(out) : std::string();
        result.err = ReadFile(err);
        return result;
    }

    std::string dir;
};

void ExpectResult(const Result& got, int status, const std::string& out, const std::string& err)
{
    EXPECT_EQ(got.status, status);
    EXPECT_EQ(got.out, out);
    EXPECT_EQ(got.err, err);
}

// ---------------------------------------------------------------------------
// check

TEST_F(Tool, CheckAnswersWithItsExitStatus)
{
    const std::string system = Examples("system.mhs");
    const std::string subset = Examples("subset.mhs");
    const std::string not_subset = Examples("not-subset.mhs");
    const std::string system_text = ReadFile(system);
    struct Case {
        std::vector<std::string> args;
        std::string input;
        int status;
        std::string out; // exact, or for status 1 the start of the first line
    };
    const Case cases[] = {
        {{"check", system, subset}, "", 0, system + " includes " + subset + "\n"},
        {{"check", system, not_subset}, "", 1, system + " does not include"},
        {{"check", subset, system}, "", 1, subset + " does not include"},
        {{"check", "-q", system, subset}, "", 0, ""},
        {{"check", system, "--quiet", not_subset}, "", 1, ""},
        // Standard input on either side.
        {{"check", "-", subset}, system_text, 0, "<stdin> includes " + subset + "\n"},
        {{"check", system, "-"}, ReadFile(subset), 0, system + " includes <stdin>\n"},
        // An empty description is included in everything; an empty
        // container includes no named instance.
        {{"check", system, "-e", ""}, "", 0, system + " includes <text>\n"},
        {{"check", "-e", "", subset}, "", 1, "<text> does not include"},
        {{"check", "-e", "", "-e", "PORT p = q"}, "", 0, "<text> includes <text>\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args[1] + " " + c.args[2]);
        const Result got = Run(c.args, c.input);
        EXPECT_EQ(got.status, c.status);
        EXPECT_EQ(got.err, "");
        if (c.status == 1 && !c.out.empty())
            EXPECT_EQ(got.out.substr(0, c.out.size()), c.out) << got.out;
        else
            EXPECT_EQ(got.out, c.out);
    }
}

TEST_F(Tool, CheckPrintsTheLibrarysExplanation)
{
    struct Case {
        const char* container;
        const char* contained;
    };
    const Case cases[] = {
        {"BEGIN a; PARAMETER INSTANCE = u; PARAMETER X = 1; END",
         "BEGIN a; PARAMETER INSTANCE = u; PARAMETER X = 2; END"},
        {"BEGIN a; PARAMETER INSTANCE = u; END", "BEGIN a; PARAMETER INSTANCE = v; END"},
        {"PORT p = q, DIR = I", "PORT p = q, DIR = O"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.contained);
        Mhs container;
        Mhs contained;
        const int before = BaseParser::s_numerr;
        MhsTestUtil::PopulateMhsFromString(c.container, &container);
        ASSERT_EQ(MhsTestUtil::PopulateMhsFromString(c.contained, &contained), before);
        const std::string why = MhsInclusion::Explain(&container, &contained).GetString();
        ASSERT_FALSE(why.empty());
        ExpectResult(Run({"check", "-e", c.container, "-e", c.contained}), 1, "<text> " + why + "\n", "");
    }
}

// ---------------------------------------------------------------------------
// Parse errors, at the line of the source

// Every line break ends a statement, so does every ';'. Line 2 ends in ";;"
// and line 4 holds four statements: a wrong count of either moves every
// later report. The file ends without a line break, inside a block.
const char* const kFaultyLines[] = {
    "# a board with mistakes",
    "PARAMETER VERSION = 2.0.0;PORT a = b;;",
    "",
    "BEGIN cpu; PARAMETER INSTANCE = c0; PARAMETER X; FOO = 1",
    "  END extra",
    "END",
    "PARAMETER Y = 1",
    "BEGIN uart",
    "PARAMETER INSTANCE = u0",
};

std::string Joined(const char* line_end)
{
    std::string text;
    for (const char* line : kFaultyLines) {
        if (!text.empty()) text += line_end;
        text += line;
    }
    return text;
}

std::string FaultyErrors(const std::string& source)
{
    return source + ":2: error: Only version 2.1.0 is supported.\n" + source +
           ":4: error: PARAMETER value is not specified\n" + source +
           ":4: error: Syntax error. Use PARAMETER, PORT, or BUS_INTERFACE\n" + source +
           ":5: error: Any thing after keyword END on the same line is ignored\n" + source +
           ":6: error: Using END without BEGINNING a component. Line ignored\n" + source +
           ":7: error: Only PARAMETER VERSION is allowed in MHS file\n" + source +
           ":9: error: No END found. Every BEGIN block must have an END\n";
}

// What did get in is printed all the same.
const char* const kFaultyPrint = "PARAMETER VERSION = 2.0.0\n"
                                 "PORT a = b\n"
                                 "BEGIN cpu\n"
                                 "PARAMETER INSTANCE = c0\n"
                                 "PARAMETER X =\n"
                                 "END\n";

TEST_F(Tool, ParseReportsEachErrorAtItsLine)
{
    struct Case {
        const char* what;
        const char* line_end;
        enum { FILE_ARG, STDIN, TEXT } from;
    };
    const Case cases[] = {
        {"file, LF", "\n", Case::FILE_ARG},    {"file, CR LF", "\r\n", Case::FILE_ARG},
        {"file, CR", "\r", Case::FILE_ARG},    {"stdin, CR LF", "\r\n", Case::STDIN},
        {"inline text, LF", "\n", Case::TEXT},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string text = Joined(c.line_end);
        Result got;
        std::string source;
        if (c.from == Case::FILE_ARG) {
            source = Write("board.mhs", text);
            got = Run({"parse", source});
        } else if (c.from == Case::STDIN) {
            source = "<stdin>";
            got = Run({"parse", "-"}, text);
        } else {
            source = "<text>";
            got = Run({"parse", "-e", text});
        }
        ExpectResult(got, 2, kFaultyPrint, FaultyErrors(source));
    }
}

TEST_F(Tool, ParseStripsTheLineBreaksOfReportTexts)
{
    // "PORT is already added\n" and "IP %s does not have instance name\n"
    // end in a line break of their own; one line each all the same.
    const std::string file = Write("dup.mhs", "BEGIN cpu\nPORT p = 1\nPORT p = 2\nEND\n");
    ExpectResult(Run({"parse", file}), 2, "BEGIN cpu\nPORT p = 1\nEND\n",
                 file + ":3: error: PORT is already added\n" + file +
                     ":4: error: IP cpu does not have instance name\n");
}

TEST_F(Tool, CheckShowsTheErrorsOfBothAndAnswersNothing)
{
    const std::string container =
        Write("container.mhs", "PARAMETER VERSION = 2.1.0\nPORTX\nBUS_INTERFACE b = c\n");
    const std::string contained = Write("contained.mhs", "\n\nEND\n");
    ExpectResult(Run({"check", container, contained}), 2, "",
                 container + ":3: error: Syntax error. Unsupported keyword.\n" + contained +
                     ":3: error: Using END without BEGINNING a component. Line ignored\n");
    // An error on one side only is enough, whatever the answer would be.
    ExpectResult(Run({"check", "-e", "PORT p = q", "-e", "PORT p = q; END"}), 2, "",
                 "<text>:1: error: Using END without BEGINNING a component. Line ignored\n");
}

TEST_F(Tool, ParsePrintsACleanDescriptionAndSucceeds)
{
    const Result got = Run({"parse", Examples("system.mhs")});
    EXPECT_EQ(got.status, 0);
    EXPECT_EQ(got.err, "");
    // The print is a description of its own: parsed again it prints the same.
    const std::string reprint = Write("reprint.mhs", got.out);
    ExpectResult(Run({"parse", reprint}), 0, got.out, "");
    ExpectResult(Run({"check", Examples("system.mhs"), reprint}), 0,
                 Examples("system.mhs") + " includes " + reprint + "\n", "");
    ExpectResult(Run({"check", reprint, Examples("system.mhs")}), 0,
                 reprint + " includes " + Examples("system.mhs") + "\n", "");
}

// ---------------------------------------------------------------------------
// Flags

TEST_F(Tool, AllowAnyPropertyAndTrace)
{
    const std::string text = "BEGIN ip; PARAMETER INSTANCE = u; PORT p = q, DIR = I; END";
    const std::string plain = "BEGIN ip\nPARAMETER INSTANCE = u\nPORT p = q\nEND\n";
    const std::string with_dir = "BEGIN ip\nPARAMETER INSTANCE = u\nPORT p = q, DIR = I\nEND\n";
    const std::string refused =
        "<text>:1: error: Can not overwrite any sub-properties on PORT in MHS file.\n";
    struct Case {
        std::vector<std::string> flags;
        std::string environment;
        int status;
        std::string out;
        std::string err;
    };
    const Case cases[] = {
        {{}, "", 2, plain, refused},
        {{"--allow-any-property"}, "", 0, with_dir, ""},
        // Without the flag the variable of the caller's environment counts.
        {{}, "QOR_VANT_ALLOW_ANY_MHS_PROPERTY=yes", 0, with_dir, ""},
        {{"--trace"}, "", 2, plain, "<text>: trace: QOR_VANT_ALLOW_ANY_MHS_PROPERTY=\n" + refused},
        {{"--trace", "--allow-any-property"},
         "",
         0,
         with_dir,
         "<text>: trace: QOR_VANT_ALLOW_ANY_MHS_PROPERTY=1\n<text>: trace: Dealing with IP port "
         "sub-attribute:DIR\n"},
    };
    for (const Case& c : cases) {
        std::vector<std::string> args = c.flags;
        args.insert(args.end(), {"parse", "-e", text});
        SCOPED_TRACE(::testing::PrintToString(args) + " " + c.environment);
        ExpectResult(Run(args, "", c.environment), c.status, c.out, c.err);
    }
}

TEST_F(Tool, HelpAndVersion)
{
    ExpectResult(Run({"--version"}), 0,
                 std::string("kest-mhs (KestHardwareTestUtils) ") + KEST_VERSION_TEXT + "\n", "");
    const Result help = Run({"check", "--help", "x"});
    EXPECT_EQ(help.status, 0);
    EXPECT_EQ(help.err, "");
    EXPECT_EQ(help.out.rfind("Usage: kest-mhs [OPTION]... check CONTAINER CONTAINED\n"
                             "  or:  kest-mhs [OPTION]... parse DESCRIPTION\n",
                             0),
              0u)
        << help.out;
    EXPECT_NE(help.out.find("--allow-any-property"), std::string::npos);
}

TEST_F(Tool, DescriptionArgumentForms)
{
    const std::string text = "PORT p = q";
    const std::string file = Write("-q", text); // a file whose name looks like an option
    struct Case {
        std::vector<std::string> args;
        std::string out;
    };
    const Case cases[] = {
        {{"parse", "-e", text}, "PORT p = q\n"},
        {{"parse", "-e" + text}, "PORT p = q\n"},
        {{"parse", "--expression=" + text}, "PORT p = q\n"},
        {{"parse", "--expression", text}, "PORT p = q\n"},
        {{"-e", text, "parse"}, "PORT p = q\n"},
        {{"parse", "--", file}, "PORT p = q\n"},
        {{"check", "-qe", text, "--", file}, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.args));
        ExpectResult(Run(c.args), 0, c.out, "");
    }
}

TEST_F(Tool, UsageErrors)
{
    const std::string system = Examples("system.mhs");
    struct Case {
        std::vector<std::string> args;
        std::string message;
    };
    const Case cases[] = {
        {{}, "kest-mhs: missing command\n"},
        {{"frobnicate", system}, "kest-mhs: unknown command 'frobnicate'\n"},
        {{"check"}, "kest-mhs: check: missing CONTAINER operand\n"},
        {{"check", system}, "kest-mhs: check: missing CONTAINED operand\n"},
        {{"parse"}, "kest-mhs: parse: missing DESCRIPTION operand\n"},
        {{"parse", system, "other.mhs"}, "kest-mhs: extra operand 'other.mhs'\n"},
        {{"parse", system, "-e", "X"}, "kest-mhs: extra operand '<text>'\n"},
        {{"parse", "-e"}, "kest-mhs: option requires an argument -- 'e'\n"},
        {{"parse", "--expression"}, "kest-mhs: option '--expression' requires an argument\n"},
        {{"--frob", "parse", system}, "kest-mhs: unrecognized option '--frob'\n"},
        {{"parse", "-x", system}, "kest-mhs: invalid option -- 'x'\n"},
        {{"--trace=yes", "parse", system}, "kest-mhs: option '--trace' doesn't allow an argument\n"},
        {{"check", "-", "-"}, "kest-mhs: standard input ('-') can be read only once\n"},
        // The first problem met ends the run, --help after it included.
        {{"--frob", "--help"}, "kest-mhs: unrecognized option '--frob'\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.args));
        ExpectResult(Run(c.args), 2, "", c.message + kTry);
    }
}

// ---------------------------------------------------------------------------
// Files that are not descriptions

TEST_F(Tool, FilesThatCannotBeRead)
{
    const std::string system = Examples("system.mhs");
    const std::string missing = dir + "/none.mhs";
    const std::string binary = Write("board.bin", std::string("PORT a = b\nPORT c\0 = d\n", 22));
    struct Case {
        std::vector<std::string> args;
        std::string input;
        std::string err;
    };
    const Case cases[] = {
        {{"parse", missing}, "", "kest-mhs: " + missing + ": No such file or directory\n"},
        {{"check", system, missing}, "", "kest-mhs: " + missing + ": No such file or directory\n"},
        {{"parse", dir}, "", "kest-mhs: " + dir + ": Is a directory\n"},
        {{"check", dir, system}, "", "kest-mhs: " + dir + ": Is a directory\n"},
        {{"parse", binary},
         "",
         "kest-mhs: " + binary + ": binary file (NUL byte on line 2), not a description\n"},
        {{"parse", "-"},
         std::string("\0", 1),
         "kest-mhs: <stdin>: binary file (NUL byte on line 1), not a description\n"},
        // Lines counted as the statements are: CR LF, LF or a lone CR ends one.
        {{"parse", "-"},
         std::string("PORT a = b\rPORT c = d\r\0", 23),
         "kest-mhs: <stdin>: binary file (NUL byte on line 3), not a description\n"},
        {{"parse", "-"},
         std::string("PORT a = b\r\nPORT c = d\r\n\r\0", 26),
         "kest-mhs: <stdin>: binary file (NUL byte on line 4), not a description\n"},
        // Reading stops at the first NUL: an endless device is no problem.
        {{"parse", "/dev/zero"},
         "",
         "kest-mhs: /dev/zero: binary file (NUL byte on line 1), not a description\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.args));
        ExpectResult(Run(c.args, c.input), 2, "", c.err);
    }
}

TEST_F(Tool, UnreadableFile)
{
    if (geteuid() == 0) GTEST_SKIP() << "root reads every file";
    const std::string locked = Write("locked.mhs", "PORT p = q\n");
    ASSERT_EQ(chmod(locked.c_str(), 0), 0);
    ExpectResult(Run({"parse", locked}), 2, "", "kest-mhs: " + locked + ": Permission denied\n");
}

TEST_F(Tool, EmptyFileIsAnEmptyDescription)
{
    const std::string empty = Write("empty.mhs", "");
    const std::string blank = Write("blank.mhs", "\n\r\n  \n# only a comment\n");
    ExpectResult(Run({"parse", empty}), 0, "", "");
    ExpectResult(Run({"parse", blank}), 0, "", "");
    ExpectResult(Run({"parse", "-"}), 0, "", "");
    ExpectResult(Run({"check", Examples("system.mhs"), empty}), 0,
                 Examples("system.mhs") + " includes " + empty + "\n", "");
}

TEST_F(Tool, WriteErrorIsTrouble)
{
    const Result got = Run({"parse", Examples("system.mhs")}, "", "", "/dev/full");
    EXPECT_EQ(got.status, 2);
    EXPECT_EQ(got.err, "kest-mhs: write error: No space left on device\n");
}

TEST_F(Tool, HugeFileIsReadInFull)
{
    // 40000 instances, 240000 lines: every one of them must come back, and
    // the one error at the very end must carry the last line's number.
    const int instances = 40000;
    std::string text = "PARAMETER VERSION = 2.1.0\n";
    std::string print = "PARAMETER VERSION = 2.1.0\n";
    for (int i = 0; i < instances; ++i) {
        const std::string n = std::to_string(i);
        const std::string block = "BEGIN ip\nPARAMETER INSTANCE = u" + n + "\nPARAMETER C_INDEX = " + n +
                                  "\nPORT clk = sys_clk\nEND\n";
        text += "\n" + block;
        print += block;
    }
    text += "BEGIN open";
    const std::string file = Write("huge.mhs", text);
    ExpectResult(Run({"parse", file}), 2, print,
                 file + ":" + std::to_string(2 + 6 * instances) +
                     ": error: No END found. Every BEGIN block must have an END\n");
}

} // namespace
