// kest-mhs as a script sees it: exit status, standard output and standard
// error for files, standard input and inline texts, the flags, the usage
// errors and the files that are not descriptions.
#include "ToolFixture.h"

#include <KestHardwareTestUtils/MhsInclusion.h>
#include <KestHardwareTestUtils/MhsPopulation.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#if !defined(_WIN32)
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace {

using namespace kest_test;
using KestHardware::Mhs;
using KestHardwareTestUtils::MhsInclusion;
using KestHardwareTestUtils::MhsPopulation;
using KestHardwareTestUtils::MhsTextForm;
typedef Port::StringBase<char> StringBase;

// ---------------------------------------------------------------------------
// check

TEST_F(Tool, CheckAnswersWithItsExitStatus)
{
    // The example paths serve twice: as arguments to the tool and as the names its answer must
    // print. subset and system are checked in both directions, so an inclusion that ignored which
    // side is the container would fail the third row.
    const std::string system = Examples("system.mhs");
    const std::string subset = Examples("subset.mhs");
    const std::string not_subset = Examples("not-subset.mhs");
    // The text of the container, fed through standard input for the row where "-" takes its place.
    // The answer then has to say <stdin> where it otherwise prints the path.
    const std::string system_text = ReadFile(system);
    // One run of the tool: its arguments, the bytes on its standard input, and the exit status and
    // standard output it must give. Standard error has no member because the loop wants it empty
    // for every row.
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
        // An expectation that describes nothing checks nothing, and is not
        // included; an empty container includes nothing, strict or not.
        {{"check", system, "-e", ""},
         "",
         1,
         system + " does not include <text>: the expected description is empty: it checks nothing"},
        {{"check", system, "-e", "# nothing but a comment\n"}, "", 1, system + " does not include <text>: "},
        {{"check", "-e", "", subset}, "", 1, "<text> does not include"},
        {{"check", "-e", "", "-e", "PORT p = q"},
         "",
         1,
         "<text 1> does not include <text 2>: the container describes nothing: no instance and no entry"},
        {{"check", "--strict", "-e", "", "-e", "PORT p = q"}, "", 1, "<text 1> does not include"},
        {{"check", "--strict", system, subset}, "", 0, system + " includes " + subset + "\n"},
    };
    for (const Case& c : cases) {
        // The label reads args[1] and args[2] directly, so a row needs at least three arguments. A
        // shorter one would index past the end of the vector.
        SCOPED_TRACE(c.args[1] + " " + c.args[2]);
        const Result got = Run(c.args, c.input);
        EXPECT_EQ(got.status, c.status);
        // A negative answer is still an answer: it goes to standard output with status 1, and
        // standard error stays empty. Only trouble, status 2 in the later tests, writes there.
        EXPECT_EQ(got.err, "");
        // A failing row gives just the start of its explanation, so only that many characters are
        // compared. The quiet rows have status 1 and an empty text; they must take the exact
        // comparison below, since an empty prefix would match whatever was printed.
        if (c.status == 1 && !c.out.empty())
            EXPECT_EQ(got.out.substr(0, c.out.size()), Native(c.out)) << got.out;
        else
            EXPECT_EQ(got.out, Native(c.out));
    }
}

// The library's explanation, then CONTAINED:LINE:COLUMN: error: of each
// statement it names, in the order named: the order of the contained text.
TEST_F(Tool, CheckPrintsTheLibrarysExplanation)
{
    // Both texts are C strings, given to the library in this process and to the tool as -e
    // arguments, so the two sides work on the same input. lines holds only what the tool adds
    // after the library's explanation.
    struct Case {
        const char* container;
        const char* contained;
        std::string lines; // after the explanation
    };
    const Case cases[] = {
        {"BEGIN a; PARAMETER INSTANCE = u; PARAMETER X = 1; END",
         "BEGIN a\nPARAMETER INSTANCE = u\n\n  PARAMETER X = 2\nEND",
         "<text 2>:4:3: error: expected in instance u: PARAMETER X = 2\n"},
        {"BEGIN a; PARAMETER INSTANCE = u; END", "# v\nBEGIN a; PARAMETER INSTANCE = v; END",
         "<text 2>:2:1: error: expected instance v: BEGIN a\n"},
        {"PORT p = q, DIR = I", "PORT p = q, DIR = O",
         "<text 2>:1:1: error: expected at system level: PORT p = q, DIR = O\n"},
        // Several, in the order of the contained text.
        {"PORT p = q, DIR = I; BEGIN a; PARAMETER INSTANCE = u; PARAMETER X = 1; END",
         "PORT p = q, DIR = O\nBEGIN b; PARAMETER INSTANCE = w; END\nBEGIN a\nPARAMETER INSTANCE = u\n"
         "PARAMETER X = 2\nEND",
         "<text 2>:1:1: error: expected at system level: PORT p = q, DIR = O\n"
         "<text 2>:2:1: error: expected instance w: BEGIN b\n"
         "<text 2>:5:1: error: expected in instance u: PARAMETER X = 2\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.contained);
        Mhs container;
        Mhs contained;
        // Both texts have to populate without errors before they are compared. With an error on
        // either side the tool would end with status 2 and give no answer, and the row would test
        // something else.
        ASSERT_EQ(MhsPopulation::Populate(c.container, &container, MhsTextForm::Lines).ErrorCount(), 0);
        // The record of the contained text is kept, unlike the container's, because Explain takes
        // it along with the two descriptions.
        const MhsPopulation record = MhsPopulation::Populate(c.contained, &contained, MhsTextForm::Lines);
        ASSERT_EQ(record.ErrorCount(), 0);
        // The tool's check is the library's, strict by default.
        const std::string why = MhsInclusion::Explain(&container, &contained, record).GetString();
        // Every row is written to fall short. An empty explanation here would mean that the
        // library sees no shortfall, and the comparison below would then expect a failure without
        // a reason.
        ASSERT_FALSE(why.empty());
        // The explanation's wording is taken from the library at run time, so rewording it there
        // does not break this test. The lines after it are spelled out in the table and do pin
        // their text.
        ExpectResult(Run({"check", "-e", c.container, "-e", c.contained}), 1,
                     "<text 1> " + why + "\n" + c.lines, "");
    }
}

// The explanation names the first 20 shortfalls and counts the rest; the
// lines name the same 20.
TEST_F(Tool, CheckNamesTheLinesOfTheShortfallsItNames)
{
    std::string wanted;
    for (int i = 0; i < 25; ++i) wanted += "PORT p" + std::to_string(i) + " = q\n";
    const std::string file = Write("wanted.mhs", wanted);
    const Result got = Run({"check", "-e", "PORT other = q", file});
    EXPECT_EQ(got.status, 1);
    EXPECT_EQ(got.err, "");
    std::string lines;
    for (int i = 0; i < 20; ++i)
        lines += Native("wanted.mhs:" + std::to_string(i + 1) +
                        ":1: error: expected at system level: PORT p" + std::to_string(i) + " = q\n");
    // This has to stop the test before the subtraction below. The sizes are unsigned, so with an
    // output shorter than the expected tail the difference would wrap to a huge position and
    // substr would throw std::out_of_range.
    ASSERT_GE(got.out.size(), lines.size());
    // Only the tail is compared, which also proves that nothing follows the 20 lines. The
    // explanation in front of them is left to the library, apart from its count of the rest.
    EXPECT_EQ(got.out.substr(got.out.size() - lines.size()), lines) << got.out;
    EXPECT_NE(got.out.find("and 5 more"), std::string::npos) << got.out;
}

// The same contained text arrives as a file, on standard input and inline. The position must stay
// 5:1 in all three, and only the name in front of it may change.
TEST_F(Tool, CheckNamesTheContainedSourceInItsLines)
{
    const std::string container = "BEGIN a; PARAMETER INSTANCE = u; PARAMETER X = 1; END";
    const std::string contained = "\n\nBEGIN a\nPARAMETER INSTANCE = u\nPARAMETER X = 2\nEND\n";
    const std::string file = Write("contained.mhs", contained);
    const std::string line = ":5:1: error: expected in instance u: PARAMETER X = 2\n";
    struct Case {
        std::vector<std::string> args;
        std::string input;
        std::string lines;
    };
    // The container is inline in every row, yet the contained text is called <text 2> only in the
    // last one, where it is inline too. With a file or standard input on that side there is a
    // single inline text, and the contained source goes by its own name.
    const Case cases[] = {
        {{"check", "-e", container, file}, "", "contained.mhs" + line},
        {{"check", "-e", container, "-"}, contained, "<stdin>" + line},
        {{"check", "-e", container, "-e", contained}, "", "<text 2>" + line},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.args));
        const Result got = Run(c.args, c.input);
        EXPECT_EQ(got.status, 1);
        const std::string lines = Native(c.lines);
        // Guards the unsigned subtraction in the next statement: an output shorter than the
        // expected lines must fail here and not make substr throw.
        ASSERT_GE(got.out.size(), lines.size());
        EXPECT_EQ(got.out.substr(got.out.size() - lines.size()), lines) << got.out;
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
        // The test is on the text so far, not on the line, so the empty third line still gets its
        // break. It relies on the first line not being empty: an empty first line would lose its
        // break and shift each expected line number by one.
        if (!text.empty()) text += line_end;
        text += line;
    }
    return text;
}

// The standard error expected for kFaultyLines, with the source's name in front of each report. A
// note repeats the position of the error it belongs to. Changing a line of the table moves these
// numbers, so the two have to be edited together.
std::string FaultyErrors(const std::string& source)
{
    return source + ":2:1: error: Only version 2.1.0 is supported.\n" + source +
           ":4:37: error: PARAMETER value is not specified\n" + source +
           ":4:50: error: Syntax error. Use PARAMETER, PORT, or BUS_INTERFACE\n" + source +
           ":5:3: error: Any thing after keyword END on the same line is ignored\n" + source +
           ":6:1: error: Using END without BEGINNING a component. Line ignored\n" + source +
           ":7:1: error: Only PARAMETER VERSION is allowed in MHS file\n" + source +
           ":7:1: note: system parameters other than VERSION need QOR_VANT_ALLOW_ANY_MHS_PROPERTY set to a "
           "non-empty value "
           "(kest-mhs --allow-any-property)\n" +
           source + ":9:1: error: No END found. Every BEGIN block must have an END\n" + source +
           ":9:1: note: the block opened at line 8, column 1\n";
}

// What did get in is printed all the same.
const char* const kFaultyPrint = "PARAMETER VERSION = 2.0.0\n"
                                 "PORT a = b\n"
                                 "BEGIN cpu\n"
                                 "  PARAMETER INSTANCE = c0\n"
                                 "  PARAMETER X =\n"
                                 "END\n";

// Runs one faulty text through different line breaks and sources and expects the same print and
// the same positions each time. Only the source's name differs between the rows.
TEST_F(Tool, ParseReportsEachErrorAtItsLine)
{
    struct Case {
        const char* what;
        const char* line_end;
        // Says how the text reaches the tool, and with that which name the reports must carry: the
        // file as it was given, <stdin> or <text>.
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
        // Each branch sets the run and the name together, since FaultyErrors puts that name in
        // front of every report. For a file it is the string returned by Write, the same one
        // passed as the argument.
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
        // Errors do not hold back the output: status 2 comes with a print of what was accepted.
        // The refused version and the X without a value are in it, while FOO, Y and the unclosed
        // uart block are not.
        ExpectResult(got, 2, kFaultyPrint, FaultyErrors(source));
    }
}

// Line breaks inside a report's own text must not reach the output as blank lines, which would
// break the form of one report per line for any script that reads it.
TEST_F(Tool, ParseStripsTheLineBreaksOfReportTexts)
{
    // "PORT is already added\n" and "IP %s does not have instance name\n"
    // end in a line break of their own; one line each all the same.
    const std::string file = Write("dup.mhs", "BEGIN cpu\nPORT p = 1\nPORT p = 2\nEND\n");
    ExpectResult(Run({"parse", file}), 2, "BEGIN cpu\n  PORT p = 1\nEND\n",
                 file + ":3:1: error: PORT is already added\n" + file +
                     ":4:1: error: IP cpu does not have instance name\n" + file +
                     ":4:1: note: the block opened at line 1, column 1\n");
}

// A check with an error on either side ends with status 2 and nothing on standard output, so a
// script cannot mistake it for the answers 0 and 1.
TEST_F(Tool, CheckShowsTheErrorsOfBothAndAnswersNothing)
{
    const std::string container =
        Write("container.mhs", "PARAMETER VERSION = 2.1.0\nPORTX\nBUS_INTERFACE b = c\n");
    const std::string contained = Write("contained.mhs", "\n\nEND\n");
    ExpectResult(Run({"check", container, contained}), 2, "",
                 container +
                     ":2:1: warning: 'PORTX' is read as the keyword PORT followed by 'X': it makes a PORT "
                     "named 'X'\n" +
                     container + ":3:1: error: Syntax error. Unsupported keyword.\n" + container +
                     ":3:1: note: BUS_INTERFACE stands only inside a BEGIN ... END block\n" + contained +
                     ":3:1: error: Using END without BEGINNING a component. Line ignored\n");
    // An error on one side only is enough, whatever the answer would be.
    ExpectResult(Run({"check", "-e", "PORT p = q", "-e", "PORT p = q; END"}), 2, "",
                 "<text 2>:1:13: error: Using END without BEGINNING a component. Line ignored\n");
}

// Ties parse and check together: what parse prints for a clean description has to be readable by
// the tool again, print the same, and hold the same content as the original.
TEST_F(Tool, ParsePrintsACleanDescriptionAndSucceeds)
{
    const Result got = Run({"parse", Examples("system.mhs")});
    EXPECT_EQ(got.status, 0);
    EXPECT_EQ(got.err, "");
    // The print is a description of its own: parsed again it prints the same.
    const std::string reprint = Write("reprint.mhs", got.out);
    // got.out is the raw output of the first run, whereas ExpectResult is given its expected text
    // in the plain form used throughout the tests. FromNative brings the output back to that form
    // first.
    ExpectResult(Run({"parse", reprint}), 0, FromNative(got.out), "");
    // One direction is not enough. This check would still pass if the print had lost an entry,
    // because a smaller description is included as well; the reverse check below catches that, and
    // this one catches anything added or changed.
    ExpectResult(Run({"check", Examples("system.mhs"), reprint}), 0,
                 Examples("system.mhs") + " includes " + reprint + "\n", "");
    ExpectResult(Run({"check", reprint, Examples("system.mhs")}), 0,
                 reprint + " includes " + Examples("system.mhs") + "\n", "");
}

// The column is that of the statement's first non-blank byte, a tab
// counting one as every other byte does; the line counts CR LF, LF and a
// lone CR alike.
TEST_F(Tool, ErrorsGiveTheColumnOfTheStatement)
{
    // err leaves out the file name of the first report only. A row with a second report has to
    // write "board.mhs:" in front of that one itself.
    struct Case {
        const char* what;
        std::string text;
        std::string err; // after "board.mhs:"
    };
    // Columns count from 1 within the line, not within the statement. In the first row two blanks
    // and a tab put FOO at column 4; after "PORT a = b;" and two blanks it stands at 14. In the
    // row with two errors, the second END starts at column 55, past the statement at 37 and the
    // END that closes the block at 50.
    const Case cases[] = {
        {"blanks and a tab", "PORT a = b\n  \tFOO = 1\n", "2:4: error: Syntax error. Unsupported keyword.\n"},
        {"after a ';'", "PORT a = b;  FOO = 1\n", "1:14: error: Syntax error. Unsupported keyword.\n"},
        {"after empty statements", ";; ;FOO = 1", "1:5: error: Syntax error. Unsupported keyword.\n"},
        {"CR LF", "PORT a = b\r\n\r\n END\r\n",
         "3:2: error: Using END without BEGINNING a component. Line ignored\n"},
        {"lone CR", "PORT a = b\r\rFOO = 1\r", "3:1: error: Syntax error. Unsupported keyword.\n"},
        {"two on one line", "BEGIN cpu; PARAMETER INSTANCE = c0; PARAMETER X; END; END",
         "1:37: error: PARAMETER value is not specified\nboard.mhs:1:55: error: Using END without BEGINNING "
         "a "
         "component. Line ignored\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The file is written anew for each row under the same name, so the expected reports can
        // share one prefix. Standard output is not compared here; only the status and the reports
        // matter.
        const Result got = Run({"parse", Write("board.mhs", c.text)});
        EXPECT_EQ(got.status, 2);
        EXPECT_EQ(got.err, Native("board.mhs:" + c.err));
    }
}

// One -e text is <text>; several are numbered in the order given, whatever
// the files between them.
TEST_F(Tool, InlineTextsAreNumberedWhenThereAreSeveral)
{
    // This file has no errors, so every report in the table comes from an inline text and shows
    // how that text is named.
    const std::string file = Write("board.mhs", "PORT p = q\n");
    const std::string bad = "PORT p = q\nEND";
    const std::string error = ":2:1: error: Using END without BEGINNING a component. Line ignored\n";
    struct Case {
        std::vector<std::string> args;
        int status;
        std::string out;
        std::string err;
    };
    // The number follows from how many texts are given, not from how many fail: in the fourth row
    // only the second is wrong, and it is still <text 2>. The last row shows the same names in an
    // answer, and that --trace by itself adds nothing to standard error for texts like these.
    const Case cases[] = {
        {{"check", "-e", bad, file}, 2, "", "<text>" + error},
        {{"check", file, "-e", bad}, 2, "", "<text>" + error},
        {{"check", "-e", bad, "-e", bad}, 2, "", "<text 1>" + error + "<text 2>" + error},
        {{"check", "-e", "PORT p = q", "-e", bad}, 2, "", "<text 2>" + error},
        {{"--trace", "check", "-e", "PORT p = q", "-e", "PORT p = q"}, 0, "<text 1> includes <text 2>\n", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.args));
        ExpectResult(Run(c.args), c.status, c.out, c.err);
    }
}

// A UTF-8 byte-order mark, as editors on Windows save it, is no part of the
// first statement: the file parses as without it, and lines and columns
// are those the editor shows. Only the very start holds one.
TEST_F(Tool, ByteOrderMarkIsSkipped)
{
    const std::string bom = "\xEF\xBB\xBF";
    // The input uses CR LF and the expected print plain line feeds, so the rows cover the mark
    // together with the line breaks that Windows editors write.
    const std::string board = "PARAMETER VERSION = 2.1.0\r\nPORT a = b, DIR = I\r\n";
    const std::string print = "PARAMETER VERSION = 2.1.0\nPORT a = b, DIR = I\n";
    struct Case {
        const char* what;
        // A std::string and not a C string, because two rows hold a NUL byte. They are built with
        // an explicit length, 12 and 1, since a constructor given only the literal would stop at
        // the NUL.
        std::string text;
        bool on_stdin;
        int status;
        std::string out;
        std::string err; // after the source's name
    };
    const Case cases[] = {
        {"file", bom + board, false, 0, print, ""},
        {"standard input", bom + board, true, 0, print, ""},
        {"only the mark", bom, false, 0, "", ""},
        {"error on line 1", bom + "FOO = 1\nPORT a = b", false, 2, "PORT a = b\n",
         ":1:1: error: Syntax error. Unsupported keyword.\n"},
        {"error on line 2", bom + "PORT a = b\n  FOO = 1", true, 2, "PORT a = b\n",
         ":2:3: error: Syntax error. Unsupported keyword.\n"},
        {"not at the start", "PORT a = b\n" + bom + "PORT c = d\n", false, 2, "PORT a = b\n",
         ":2:1: error: Syntax error. Unsupported keyword.\n"},
        {"binary after it", bom + std::string("PORT a = b\n\0", 12), false, 2, "",
         ": binary file (NUL byte on line 2), not a description\n"},
        {"binary at once", bom + std::string("\0", 1), true, 2, "",
         ": binary file (NUL byte on line 1), not a description\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // For a file the name written is also the argument; for standard input the argument is "-"
        // while the reports say <stdin>.
        const std::string source = c.on_stdin ? "<stdin>" : Write("board.mhs", c.text);
        const Result got = Run({"parse", c.on_stdin ? "-" : source}, c.on_stdin ? c.text : "");
        // rfind with position 0 can match only at the very start, so this asks whether err begins
        // with ": binary".
        const bool unreadable = c.err.rfind(": binary", 0) == 0;
        // A source that cannot be read as text is reported by the program, with "kest-mhs: " in
        // front, whereas parse errors begin with the source. An empty err has to stay empty here,
        // or a clean row would expect the bare name of its source.
        ExpectResult(got, c.status, c.out,
                     c.err.empty() ? "" : (unreadable ? "kest-mhs: " : "") + source + c.err);
    }
    // Either side of a check.
    const std::string container = Write("container.mhs", bom + board);
    ExpectResult(Run({"check", container, "-"}, bom + "PORT a = b\r\n"), 0,
                 "container.mhs includes <stdin>\n", "");
}

// ---------------------------------------------------------------------------
// Flags

TEST_F(Tool, AllowAnyPropertyAndTrace)
{
    // The sub-property DIR sits on a port inside an instance, where it needs permission. The same
    // DIR on a PORT at system level is accepted without any flag, as the byte-order mark test
    // shows.
    const std::string text = "BEGIN ip; PARAMETER INSTANCE = u; PORT p = q, DIR = I; END";
    // What remains when DIR is refused: the port itself is kept and only its sub-property is
    // dropped, yet the run still counts as an error.
    const std::string plain = "BEGIN ip\n  PARAMETER INSTANCE = u\n  PORT p = q\nEND\n";
    const std::string with_dir = "BEGIN ip\n  PARAMETER INSTANCE = u\n  PORT p = q, DIR = I\nEND\n";
    // "BEGIN ip; PARAMETER INSTANCE = u; " is 34 characters long, so the PORT statement starts at
    // column 35. The note names both ways to permit the sub-property, the variable and the flag.
    const std::string refused =
        "<text>:1:35: error: Can not overwrite any sub-properties on PORT in MHS file.\n"
        "<text>:1:35: note: sub-properties on an instance PARAMETER or PORT need "
        "QOR_VANT_ALLOW_ANY_MHS_PROPERTY "
        "set to a non-empty value (kest-mhs --allow-any-property)\n";
    struct Case {
        std::vector<std::string> flags;
        std::string allow_any_property; // the variable's value in the caller's environment
        int status;
        std::string out;
        std::string err;
    };
    // The trace shows the value the parser works with: nothing after the '=' without the flag, 1
    // with it. The line about the sub-attribute appears only where DIR is let in, and the trace
    // leaves status and print as they are without it.
    const Case cases[] = {
        {{}, "", 2, plain, refused},
        {{"--allow-any-property"}, "", 0, with_dir, ""},
        // Without the flag the variable of the caller's environment counts.
        {{}, "yes", 0, with_dir, ""},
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
        // The flags stay in front of the command, so every row also shows that options are taken
        // before the command's name.
        args.insert(args.end(), {"parse", "-e", text});
        // The variable's value is part of the label because the first and third rows have no flags
        // at all and differ only in it.
        SCOPED_TRACE(::testing::PrintToString(args) + " " + c.allow_any_property);
        ExpectResult(Run(args, "", c.allow_any_property), c.status, c.out, c.err);
    }
}

// Both options answer on standard output with status 0, so their text can be piped like any other
// result.
TEST_F(Tool, HelpAndVersion)
{
    ExpectResult(Run({"--version"}), 0,
                 std::string("kest-mhs (KestHardwareTestUtils) ") + KEST_VERSION_TEXT + "\n", "");
    // The check here has one operand where it needs two. --help is met first and wins, so the
    // missing operand is not reported.
    const Result help = Run({"check", "--help", "x"});
    EXPECT_EQ(help.status, 0);
    EXPECT_EQ(help.err, "");
    // Searching backwards from position 0 tests for a prefix: the usage lines must open the
    // output. What follows them is free to change, except that it has to mention
    // --allow-any-property.
    EXPECT_EQ(help.out.rfind(Native("Usage: kest-mhs [OPTION]... check CONTAINER CONTAINED\n"
                                    "  or:  kest-mhs [OPTION]... check --absent CONTAINER ABSENT\n"
                                    "  or:  kest-mhs [OPTION]... parse DESCRIPTION\n"),
                             0),
              0u)
        << help.out;
    EXPECT_NE(help.out.find("--allow-any-property"), std::string::npos);
}

// Covers the many ways to hand over a description. All of them carry the same text, so a row that
// succeeds has found the text, whichever route it took.
TEST_F(Tool, DescriptionArgumentForms)
{
    const std::string text = "PORT p = q";
    const std::string file = Write("-q", text); // a file whose name looks like an option
    struct Case {
        std::vector<std::string> args;
        std::string out;
    };
    // In "-qe" the q stands alone and the e takes the next argument as its text. After "--" the
    // name -q is a file and no longer an option. "--allow" is long enough to be told from --absent
    // and --accept-warnings, which share its first letter. The quiet rows expect no output, only
    // status 0.
    const Case cases[] = {
        {{"parse", "-e", text}, "PORT p = q\n"},
        {{"parse", "-e" + text}, "PORT p = q\n"},
        {{"parse", "--expression=" + text}, "PORT p = q\n"},
        {{"parse", "--expression", text}, "PORT p = q\n"},
        {{"-e", text, "parse"}, "PORT p = q\n"},
        {{"parse", "--", file}, "PORT p = q\n"},
        {{"check", "-qe", text, "--", file}, ""},
        // getopt_long's ways: a long option cut short while it stays
        // unambiguous, options after operands, "-" after "--" still
        // standard input, and the order of texts and files kept.
        {{"parse", "--expr=" + text}, "PORT p = q\n"},
        {{"parse", "--ex", text, "--form=t"}, "PORT p = q\n"},
        {{"check", "-e", text, "-", "--qu", "--allow"}, ""},
        {{"check", "--", "-", file}, "<stdin> includes -q\n"},
        {{"check", "-", "--format", "text", "--", file}, "<stdin> includes -q\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.args));
        // The text is offered on standard input for every row, which matters only to those with
        // "-". Because file, input and inline text agree, each check among the rows has to
        // succeed.
        ExpectResult(Run(c.args, text), 0, c.out, "");
    }
}

// A wrong command line ends with status 2, nothing on standard output, one message and the hint to
// try --help. Many rows hold more than one mistake, so the table also fixes which of them is
// reported.
TEST_F(Tool, UsageErrors)
{
    const std::string system = Examples("system.mhs");
    struct Case {
        std::vector<std::string> args;
        std::string message;
    };
    // Options that cannot be parsed come first, then the command's name, then options the command
    // does not take, and operands last. The diff row with one operand and --strict thus complains
    // about --strict, not about the missing operand, and says nothing of -q and --max-shortfalls,
    // which diff accepts.
    const Case cases[] = {
        {{}, "kest-mhs: missing command\n"},
        {{"frobnicate", system}, "kest-mhs: unknown command 'frobnicate'\n"},
        {{"check"}, "kest-mhs: check: missing CONTAINER operand\n"},
        {{"check", system}, "kest-mhs: check: missing CONTAINED operand\n"},
        {{"check", "--absent", system}, "kest-mhs: check: missing ABSENT operand\n"},
        {{"parse"}, "kest-mhs: parse: missing DESCRIPTION operand\n"},
        {{"parse", system, "other.mhs"}, "kest-mhs: extra operand 'other.mhs'\n"},
        {{"parse", system, "-e", "X"}, "kest-mhs: extra operand '<text>'\n"},
        {{"parse", "-e", "X", "-e", "Y"}, "kest-mhs: extra operand '<text 2>'\n"},
        {{"parse", "-e"}, "kest-mhs: option requires an argument -- 'e'\n"},
        {{"parse", "--expression"}, "kest-mhs: option '--expression' requires an argument\n"},
        {{"--frob", "parse", system}, "kest-mhs: unrecognized option '--frob'\n"},
        {{"parse", "-x", system}, "kest-mhs: invalid option -- 'x'\n"},
        {{"--trace=yes", "parse", system}, "kest-mhs: option '--trace' doesn't allow an argument\n"},
        // Cut short, an option is named in full.
        {{"--qu=1", "check", system, system}, "kest-mhs: option '--quiet' doesn't allow an argument\n"},
        {{"parse", "--expr"}, "kest-mhs: option '--expression' requires an argument\n"},
        {{"parse", "-qx", system}, "kest-mhs: invalid option -- 'x'\n"},
        {{"parse", "--format"}, "kest-mhs: option '--format' requires an argument\n"},
        {{"parse", "--format=xml", system},
         "kest-mhs: invalid argument 'xml' for '--format'\nValid arguments are:\n  - 'text'\n  - 'json'\n  - "
         "'sarif'\n  - 'github'\n"},
        {{"parse", "--format=", system},
         "kest-mhs: invalid argument '' for '--format'\nValid arguments are:\n  - 'text'\n  - 'json'\n  - "
         "'sarif'\n  - 'github'\n"},
        {{"check", "-", "-"}, "kest-mhs: standard input ('-') can be read only once\n"},
        // The first problem met ends the run, --help after it included.
        {{"--frob", "--help"}, "kest-mhs: unrecognized option '--frob'\n"},
        // An option the command does not take is refused, named as typed
        // (a long one in full), wherever it stands, before the operands
        // are looked at.
        {{"diff", "--strict", system, system}, "kest-mhs: --strict does not apply to diff\n"},
        {{"--stri", "diff", system}, "kest-mhs: --strict does not apply to diff\n"},
        {{"parse", system, "--strict"}, "kest-mhs: --strict does not apply to parse\n"},
        {{"parse", "--max-shortfalls=3", system}, "kest-mhs: --max-shortfalls does not apply to parse\n"},
        {{"parse", "-q", system}, "kest-mhs: -q does not apply to parse\n"},
        {{"parse", "--quiet", system}, "kest-mhs: --quiet does not apply to parse\n"},
        {{"parse", "-qe", "X"}, "kest-mhs: -q does not apply to parse\n"},
        {{"diff", "-q", "--strict", "--max-shortfalls=1", system},
         "kest-mhs: --strict does not apply to diff\n"},
        {{"diff", "--lax", system, system}, "kest-mhs: --lax does not apply to diff\n"},
        {{"diff", "--absent", system, system}, "kest-mhs: --absent does not apply to diff\n"},
        {{"diff", "--accept-warnings", system, system},
         "kest-mhs: --accept-warnings does not apply to diff\n"},
        {{"parse", "--lax", system}, "kest-mhs: --lax does not apply to parse\n"},
        // The command is found before its options are weighed.
        {{"--strict", "frobnicate"}, "kest-mhs: unknown command 'frobnicate'\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.args));
        // kTry is added here and not in the table, so each row holds only its own message. The
        // unreadable files in the next test end without that hint, because there the command line
        // was right.
        ExpectResult(Run(c.args), 2, "", c.message + kTry);
    }
}

// ---------------------------------------------------------------------------
// Files that are not descriptions

TEST_F(Tool, FilesThatCannotBeRead)
{
    const std::string system = Examples("system.mhs");
    // Nothing creates this file, so opening it has to fail. The directory itself serves as a
    // second kind of path that exists but cannot be read as a file.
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
#if !defined(_WIN32)
        // Reading stops at the first NUL: an endless device is no problem.
        {{"parse", "/dev/zero"},
         "",
         "kest-mhs: /dev/zero: binary file (NUL byte on line 1), not a description\n"},
#endif
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.args));
        // Standard output stays empty for each row, also where the other operand of a check could
        // be read: one unreadable side leaves nothing to answer.
        ExpectResult(Run(c.args, c.input), 2, "", c.err);
    }
}

// Both need what Windows lacks: a mode that locks out the owner, and a
// device that is always full.
#if !defined(_WIN32)
TEST_F(Tool, UnreadableFile)
{
    // A mode of 0 does not stop the superuser from reading, so under root, as in many containers,
    // the run would succeed and the test would fail for no fault of the tool.
    if (geteuid() == 0) GTEST_SKIP() << "root reads every file";
    const std::string locked = Write("locked.mhs", "PORT p = q\n");
    // An assertion, so that a chmod that did not work ends the test here and is not taken for a
    // tool that reads locked files. Path gives chmod the file to act on, while the tool gets the
    // name returned by Write.
    ASSERT_EQ(chmod(Path(locked).c_str(), 0), 0);
    ExpectResult(Run({"parse", locked}), 2, "", "kest-mhs: " + locked + ": Permission denied\n");
}

// parse and check part ways on an empty description. For parse it is valid, with status 0 and no
// output; as the expectation of a check it is a failure, so that a file emptied by accident cannot
// pass a test.
TEST_F(Tool, EmptyFileIsAnEmptyDescription)
{
    const std::string empty = Write("empty.mhs", "");
    // Holds what may look like content but is none: blank lines with both kinds of break, a line
    // of blanks and a comment.
    const std::string blank = Write("blank.mhs", "\n\r\n  \n# only a comment\n");
    ExpectResult(Run({"parse", empty}), 0, "", "");
    ExpectResult(Run({"parse", blank}), 0, "", "");
    ExpectResult(Run({"parse", "-"}), 0, "", "");
    // It checks nothing, so it is included nowhere.
    ExpectResult(Run({"check", Examples("system.mhs"), empty}), 1,
                 Examples("system.mhs") + " does not include " + empty +
                     ": the expected description is empty: it checks nothing\n",
                 "");
}

// A result that could not be written must not look like success, or a script would go on with a
// truncated print.
TEST_F(Tool, WriteErrorIsTrouble)
{
    // The last argument sends the tool's standard output to /dev/full, a device that refuses every
    // write for lack of space. The example itself parses with status 0 elsewhere, so the status 2
    // expected below can come only from the failed write.
    const Result got = Run({"parse", Examples("system.mhs")}, "", "", "/dev/full");
    EXPECT_EQ(got.status, 2);
    EXPECT_EQ(got.err, "kest-mhs: write error: No space left on device\n");
}
#endif

// Guards against limits and slips that show only with size, such as a buffer cut short or a line
// count that drifts.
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
        // The blank line in front of each block exists in the input only, and the print indents
        // what the input does not. The two texts grow side by side but are never equal, so echoing
        // the input would not pass.
        text += "\n" + block;
        print += "BEGIN ip\n  PARAMETER INSTANCE = u" + n + "\n  PARAMETER C_INDEX = " + n +
                 "\n  PORT clk = sys_clk\nEND\n";
    }
    // The one mistake: a block opened on the last line and never closed. It has to be reported but
    // not printed, so the expected print is left as it is after the loop.
    text += "BEGIN open";
    const std::string file = Write("huge.mhs", text);
    const std::string last = std::to_string(2 + 6 * instances);
    ExpectResult(Run({"parse", file}), 2, print,
                 file + ":" + last + ":1: error: No END found. Every BEGIN block must have an END\n" + file +
                     ":" + last + ":1: note: the block opened at line " + last + ", column 1\n");
}

} // namespace

namespace kest_test {
namespace {

// Warnings go to standard error as compilers write them. A warning of the
// expectation fails a check unless --accept-warnings, as the GoogleTest text
// helpers fail it; a warning of the container, or of either side of diff,
// changes no answer. --werror makes any warning fail, as compilers do, and
// wins over --accept-warnings.
TEST_F(Tool, WarningsFailTheExpectationOnly)
{
    // The keyword is matched by its beginning, so PORTS a is read as PORT with the name "S a". The
    // print below shows that very name, which is what makes the warning worth having.
    const std::string warning = "<text>:1:1: warning: 'PORTS' is read as the keyword PORT followed by 'S': "
                                "it makes a PORT named 'S a'\n";
    ExpectResult(Run({"parse", "-e", "PORTS a = b"}), 0, "PORT S a = b\n", warning);
    // --werror changes the status from 0 to 2 and nothing else: the print still comes out and the
    // report is still called a warning.
    ExpectResult(Run({"parse", "--werror", "-e", "PORTS a = b"}), 2, "PORT S a = b\n", warning);

    const std::string board = "BEGIN ip; PARAMETER INSTANCE = u; END";
    // This text both warns and falls short, as the board has no BUS_INTERFACE. That lets the rows
    // tell the two failures apart: by default the warning is the reason given, and with
    // --accept-warnings the missing entry is.
    const std::string wanted = "BEGIN ip; PARAMETER INSTANCE = u; BUS_INTERFACE b = c, POSITIONS = 1; END";
    // The part of the report after the source's name, so that the same text serves for <text 1>
    // and <text 2>. The statement starts at column 35, after the 34 characters shared with the
    // board.
    const std::string positions = ":1:35: warning: 'POSITIONS' passes the test for POSITION and is kept "
                                  "as a sub-property named 'POSITIONS'\n";
    const std::string ports =
        "warning: 'PORTSa' is read as the keyword PORT followed by 'Sa': it makes a PORT named 'Sa'\n";
    const std::string accept = "write the statement so that it no longer warns, or pass --accept-warnings\n";
    struct Case {
        std::vector<std::string> args;
        int status;
        std::string out;
        std::string err;
    };
    // -q silences the answer but not the warnings on standard error. With --werror there is no
    // answer at all and the status is 2, whichever side warned and in whatever order the flags
    // come. The explanation speaks of statements when the text is a single line and of lines when
    // it has several.
    const Case cases[] = {
        {{"check", "-e", board, "-e", wanted},
         1,
         "<text 1> does not include <text 2>: it populates with 1 warning\n"
         "  statement 3: 'POSITIONS' passes the test for POSITION and is kept as a sub-property named "
         "'POSITIONS'\n"
         "  to accept it: " +
             accept,
         "<text 2>" + positions},
        {{"check", "-q", "-e", board, "-e", wanted}, 1, "", "<text 2>" + positions},
        {{"check", "--accept-warnings", "-e", board, "-e", wanted},
         1,
         "<text 1> does not include, statement 3: in instance u: BUS_INTERFACE b = c, POSITIONS = 1\n"
         "  the container's u has no BUS_INTERFACE at all\n"
         "<text 2>:1:35: error: expected in instance u: BUS_INTERFACE b = c, POSITIONS = 1\n",
         "<text 2>" + positions},
        {{"check", "--accept-warnings", "-e", "PORT Sa = b", "-e", "PORTSa = b"},
         0,
         "<text 1> includes <text 2>\n",
         "<text 2>:1:1: " + ports},
        {{"check", "--accept-warnings", "--werror", "-e", board, "-e", wanted},
         2,
         "",
         "<text 2>" + positions},
        {{"check", "--werror", "--accept-warnings", "-e", board, "-e", wanted},
         2,
         "",
         "<text 2>" + positions},
        // Several, on several lines: each where it was written.
        {{"check", "-e", "PORT Sa = b\nPORT Sc = d", "-e", "PORTSa = b\nPORTSc = d"},
         1,
         "<text 1> does not include <text 2>: it populates with 2 warnings\n"
         "  line 1: 'PORTSa' is read as the keyword PORT followed by 'Sa': it makes a PORT named 'Sa'\n"
         "  line 2: 'PORTSc' is read as the keyword PORT followed by 'Sc': it makes a PORT named 'Sc'\n"
         "  to accept them: " +
             accept,
         "<text 2>:1:1: " + ports +
             "<text 2>:2:1: warning: 'PORTSc' is read as the keyword PORT followed by 'Sc': it makes a PORT "
             "named 'Sc'\n"},
        // The container's warnings are printed and change nothing.
        {{"check", "-e", wanted, "-e", board}, 0, "<text 1> includes <text 2>\n", "<text 1>" + positions},
        {{"check", "--werror", "-e", wanted, "-e", board}, 2, "", "<text 1>" + positions},
        // --absent asks the same of its expectation.
        {{"check", "--absent", "-e", board, "-e", "PORTSa = b"},
         1,
         "<text 1> does not exclude <text 2>: it populates with 1 warning\n"
         "  statement 1: 'PORTSa' is read as the keyword PORT followed by 'Sa': it makes a PORT named 'Sa'\n"
         "  to accept it: " +
             accept,
         "<text 2>:1:1: " + ports},
        // diff: either side's warnings are printed, and only --werror makes
        // them count.
        {{"diff", "-e", "PORTSa = b", "-e", "PORT Sa = b"}, 0, "", "<text 1>:1:1: " + ports},
        {{"diff", "-q", "-e", "PORT Sa = b", "-e", "PORTSa = b"}, 0, "", "<text 2>:1:1: " + ports},
        {{"diff", "-e", "PORTSa = b", "-e", "PORTSa = c"},
         1,
         "--- <text 1>\n+++ <text 2>\n"
         "differs in 1 entry: 1 at system level\n"
         "  at system level:\n"
         "    - PORT Sa = b\n"
         "    + PORT Sa = c\n"
         "<text 1>:1: - at system level: PORT Sa = b\n"
         "<text 2>:1: + at system level: PORT Sa = c\n",
         "<text 1>:1:1: " + ports + "<text 2>:1:1: " + ports},
        {{"diff", "--werror", "-e", "PORTSa = b", "-e", "PORT Sa = b"}, 2, "", "<text 1>:1:1: " + ports},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.args));
        ExpectResult(Run(c.args), c.status, c.out, c.err);
    }
}

// The reports of the two lists of a record, merged in the order of their
// statements: an error before a warning of the same statement, as a reader
// of the first line wants the one that stopped the statement.
TEST_F(Tool, ReportsComeInStatementOrderErrorsFirst)
{
    // The report texts are kept without positions, since the rows repeat them at different places.
    const std::string end = "error: Using END without BEGINNING a component. Line ignored\n";
    const std::string endx = "warning: 'ENDX' is read as the keyword END\n";
    // Left open after 'X and a blank: each row closes it with the name its own statement gives the
    // port, such as a' or c'.
    const std::string portx =
        "warning: 'PORTX' is read as the keyword PORT followed by 'X': it makes a PORT named 'X ";
    struct Case {
        std::string text;
        std::string err;
    };
    const Case cases[] = {
        {"ENDX", "<text>:1:1: " + end + "<text>:1:1: " + endx},
        {"PORTX a = b\nENDX\nPORTX c = d", "<text>:1:1: " + portx + "a'\n<text>:2:1: " + end +
                                               "<text>:2:1: " + endx + "<text>:3:1: " + portx + "c'\n"},
        {"END\nPORTX a = b\nEND", "<text>:1:1: " + end + "<text>:2:1: " + portx + "a'\n<text>:3:1: " + end},
        {"ENDX; ENDX",
         "<text>:1:1: " + end + "<text>:1:1: " + endx + "<text>:1:7: " + end + "<text>:1:7: " + endx},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const Result got = Run({"parse", "-e", c.text});
        // Every row holds at least one END without a block, so the status is 2 throughout and the
        // warnings have no say in it.
        EXPECT_EQ(got.status, 2);
        EXPECT_EQ(got.err, Native(c.err));
    }
}

// check is strict unless --lax, the last of --strict and --lax winning;
// --max-shortfalls bounds what the explanation of check or diff names, and
// its lines with it, and 0 bounds nothing.
TEST_F(Tool, StrictLaxAndMaxShortfalls)
{
    // The board has the port but not the sub-property that the next text asks for. That gap is a
    // shortfall under the strict rules and none under the lax ones, so the same pair shows which
    // rules were in force.
    const std::string board = "PORT clk = x";
    const std::string wanted = "PORT clk = x, DIR = I";
    const std::string lacks =
        "<text 1> does not include, statement 1: at system level: PORT clk = x, DIR = I\n"
        "  the container has PORT clk = x  (lacks DIR = I)\n"
        "<text 2>:1:1: error: expected at system level: PORT clk = x, DIR = I\n";
    const std::string included = "<text 1> includes <text 2>\n";
    // A lax success is worded differently from a strict one, so a reader of the output can tell
    // that the weaker rules were used.
    const std::string lax_included = "<text 1> includes, by the lax rules, <text 2>\n";
    // Against a container with only PORT a = 1 this gives two kinds of shortfall: a is there with
    // another value, b is not there at all.
    const std::string two = "PORT a = 2\nPORT b = 3";
    // The heading counts all shortfalls, 2, even when --max-shortfalls=1 leaves just one of them
    // named below it. The pieces are kept apart so that the rows can put them together up to their
    // bound.
    const std::string first_of_two = "<text 1> does not include 2 expected entries: 2 at system level\n"
                                     "  at system level:\n"
                                     "    line 1: PORT a = 2\n"
                                     "      the container has PORT a = 1  (value differs)\n";
    const std::string second_of_two = "    line 2: PORT b = 3\n"
                                      "      the container has no PORT named b, only a\n";
    const std::string first_line = "<text 2>:1:1: error: expected at system level: PORT a = 2\n";
    const std::string second_line = "<text 2>:2:1: error: expected at system level: PORT b = 3\n";
    // Two ports on the left and one on the right, with no name in common, make three differences.
    // The count in the heading stays 3 under any bound.
    const std::string differ = "--- <text 1>\n+++ <text 2>\n"
                               "differs in 3 entries: 3 at system level\n"
                               "  at system level:\n"
                               "    - PORT a = 1\n";
    const std::string rest = "    - PORT b = 2\n"
                             "    + PORT c = 3\n";
    // The lines of a diff carry the line but no column, unlike those of check, and a sign that
    // tells the side: - for the first text, + for the second.
    const std::string a_line = "<text 1>:1: - at system level: PORT a = 1\n";
    const std::string rest_lines = "<text 1>:2: - at system level: PORT b = 2\n"
                                   "<text 2>:1: + at system level: PORT c = 3\n";
    struct Case {
        std::vector<std::string> args;
        int status;
        std::string out;
    };
    // A bound of 1 cuts in two places: the explanation says how many more there are, 2 - 1 = 1 for
    // check and 3 - 1 = 2 for diff, and the closing lines stop at the same entry. The rows with 0
    // must equal the full output and not an empty one. In the fifth row --strict comes after --lax
    // with a text between them and still wins.
    const Case cases[] = {
        {{"check", "-e", board, "-e", wanted}, 1, lacks},
        {{"check", "--strict", "-e", board, "-e", wanted}, 1, lacks},
        {{"check", "--lax", "-e", board, "-e", wanted}, 0, lax_included},
        {{"check", "--strict", "--lax", "-e", board, "-e", wanted}, 0, lax_included},
        {{"check", "--lax", "-e", board, "--strict", "-e", wanted}, 1, lacks},
        // A lax check that fails says whose rules decided.
        {{"check", "--lax", "-e", "PORT a = 1", "-e", "PORT a = 2"},
         1,
         "<text 1> does not include, by the lax rules, statement 1: at system level: PORT a = 2\n"
         "  the container has PORT a = 1  (value differs)\n"
         "<text 2>:1:1: error: expected at system level: PORT a = 2\n"},
        // The lax rules still fail an empty side.
        {{"check", "--lax", "-e", "", "-e", wanted},
         1,
         "<text 1> does not include <text 2>: the container describes nothing: no instance and no entry\n"},
        {{"check", "--lax", "-e", board, "-e", ""},
         1,
         "<text 1> does not include <text 2>: the expected description is empty: it checks nothing\n"},
        {{"check", "--max-shortfalls=1", "-e", "PORT a = 1", "-e", two},
         1,
         first_of_two + "  and 1 more\n" + first_line},
        {{"check", "--max-shortfalls=2", "-e", "PORT a = 1", "-e", two},
         1,
         first_of_two + second_of_two + first_line + second_line},
        {{"check", "--max-shortfalls=0", "-e", "PORT a = 1", "-e", two},
         1,
         first_of_two + second_of_two + first_line + second_line},
        {{"diff", "-e", "PORT a = 1\nPORT b = 2", "-e", "PORT c = 3"},
         1,
         differ + rest + a_line + rest_lines},
        {{"diff", "--max-shortfalls=1", "-e", "PORT a = 1\nPORT b = 2", "-e", "PORT c = 3"},
         1,
         differ + "  and 2 more\n" + a_line},
        {{"diff", "--max-shortfalls=0", "-e", "PORT a = 1\nPORT b = 2", "-e", "PORT c = 3"},
         1,
         differ + rest + a_line + rest_lines},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.args));
        ExpectResult(Run(c.args), c.status, c.out, "");
    }
    // A bound that is not a number is a usage error, status 2, and no check is made; these two
    // texts would otherwise have given status 1.
    ExpectResult(Run({"check", "--max-shortfalls=x", "-e", "PORT a = 1", "-e", "PORT a = 2"}), 2, "",
                 "kest-mhs: invalid argument 'x' for '--max-shortfalls'\n"
                 "Try 'kest-mhs --help' for more information.\n");
}

// check --absent: nothing of the second description may be in the first.
// An instance of nothing but its name must be missing, whatever its IP; an
// entry must match none of its kind there, sub-properties narrowing it; an
// instance the container lacks holds none of its entries.
TEST_F(Tool, CheckAbsent)
{
    // Each kind of entry appears once: an instance with only its name, an instance with a port,
    // and a port with a sub-property at system level. The rows probe them one by one.
    const std::string board = "BEGIN kest_uart\nPARAMETER INSTANCE = uart_1\nEND\n"
                              "BEGIN kest_cpu\nPARAMETER INSTANCE = cpu_0\nPORT dbg_clk = clk\nEND\n"
                              "PORT sys = sys, DIR = I\n";
    const std::string excluded = "<text 1> excludes <text 2>\n";
    struct Case {
        std::vector<std::string> args;
        int status;
        std::string out;
    };
    // An instance listed with entries only gives them their place: the second row blames the port
    // of cpu_0, not cpu_0 itself. In the third row PORT other is rightly missing, so two of the
    // three entries are named. PORT sys = sys matches although the board adds DIR = I, but asking
    // for DIR = O does not. Under --absent, status 0 means that nothing was found.
    const Case cases[] = {
        {{"-e", board, "-e", "BEGIN kest_timer\nPARAMETER INSTANCE = uart_1\nEND"},
         1,
         "<text 1> does not exclude, line 1: instance uart_1 is present (BEGIN kest_uart)\n"
         "<text 2>:1:1: error: not expected instance uart_1: BEGIN kest_timer\n"},
        {{"-e", board, "-e", "BEGIN kest_cpu; PARAMETER INSTANCE = cpu_0; PORT dbg_clk = clk; END"},
         1,
         "<text 1> does not exclude, statement 3: in instance cpu_0: PORT dbg_clk = clk is present\n"
         "<text 2>:1:45: error: not expected in instance cpu_0: PORT dbg_clk = clk\n"},
        {{"-e", board, "-e", "PORT other = 1\nPORT sys = sys\nBEGIN x; PARAMETER INSTANCE = uart_1; END"},
         1,
         "<text 1> does not exclude 2 absent entries: 1 at system level, instance uart_1\n"
         "  at system level:\n"
         "    line 2: PORT sys = sys is present\n"
         "  line 3: instance uart_1 is present (BEGIN kest_uart)\n"
         "<text 2>:2:1: error: not expected at system level: PORT sys = sys\n"
         "<text 2>:3:1: error: not expected instance uart_1: BEGIN x\n"},
        // Sub-properties narrow an absence; another value is another entry.
        {{"-e", board, "-e", "PORT sys = sys, DIR = O"}, 0, excluded},
        {{"-e", board, "-e", "PORT sys = other"}, 0, excluded},
        {{"-e", board, "-e", "BEGIN kest_cpu; PARAMETER INSTANCE = cpu_1; PORT dbg_clk = clk; END"},
         0,
         excluded},
        // The lax rules play no part.
        {{"--lax", "-e", board, "-e", "PORT sys = sys"},
         1,
         "<text 1> does not exclude, statement 1: at system level: PORT sys = sys is present\n"
         "<text 2>:1:1: error: not expected at system level: PORT sys = sys\n"},
        {{"-q", "-e", board, "-e", "PORT sys = sys"}, 1, ""},
        {{"-q", "-e", board, "-e", "PORT sys = other"}, 0, ""},
        // An empty side checks nothing.
        {{"-e", "", "-e", "PORT sys = sys"},
         1,
         "<text 1> does not exclude <text 2>: the container describes nothing: no instance and no entry\n"},
        {{"-e", board, "-e", "# nothing\n"},
         1,
         "<text 1> does not exclude <text 2>: the expected description is empty: it checks nothing\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.args));
        // The command and --absent are added here, so the rows list only what differs. Further
        // options such as --lax and -q come after them.
        std::vector<std::string> args = {"check", "--absent"};
        args.insert(args.end(), c.args.begin(), c.args.end());
        ExpectResult(Run(args), c.status, c.out, "");
    }
}

// Under strict rules an instance is the IP its BEGIN names: another IP of
// the same name is a shortfall, which the lax rules let pass.
TEST_F(Tool, CheckComparesIpNamesUnlessLax)
{
    // Both instances are called u0 and differ in their IP. The second has no entries, so the name
    // after BEGIN is the only thing that can make the check fail.
    const std::string board = "BEGIN kest_uart; PARAMETER INSTANCE = u0; PORT tx = t; END";
    const std::string timer = "BEGIN kest_timer; PARAMETER INSTANCE = u0; END";
    ExpectResult(
        Run({"check", "-e", board, "-e", timer}), 1,
        "<text 1> does not include, statement 1: in instance u0: BEGIN kest_timer: the container's u0 is "
        "a kest_uart\n"
        "<text 2>:1:1: error: expected instance u0: BEGIN kest_timer\n",
        "");
    ExpectResult(Run({"check", "--lax", "-e", board, "-e", timer}), 0,
                 "<text 1> includes, by the lax rules, <text 2>\n", "");
    // The same failure as JSON. The status is still 1, as the format changes how the answer is
    // written and not what it is.
    const Result json = Run({"check", "--format=json", "-e", board, "-e", timer});
    EXPECT_EQ(json.status, 1);
    // Only two members are searched for, so the rest of the JSON may change without breaking this
    // test. They name the kind of shortfall and the IP the container really has, the two facts
    // that the text form puts into its sentence.
    EXPECT_NE(json.out.find("\"what\": \"different_ip\""), std::string::npos) << json.out;
    EXPECT_NE(json.out.find("\"found\": \"kest_uart\""), std::string::npos) << json.out;
}

} // namespace
} // namespace kest_test
