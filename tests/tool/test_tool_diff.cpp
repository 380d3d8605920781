// kest-mhs diff: whether two descriptions are equal, in the exit status, the
// differences in text with a FILE:LINE: line for each side of each, and as
// one JSON document.
#include "ToolFixture.h"

#include <nlohmann/json.hpp>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using namespace kest_test;
// Objects of this type keep their keys in document order and compare in that order, so EXPECT_EQ
// on whole documents below also fails when two keys change places.
typedef nlohmann::ordered_json Json;

const char* const kFirst = "PORT sys_clk = sys_clk, DIR = I\n"
                           "BEGIN kest_cpu\n"
                           "  PARAMETER INSTANCE = cpu_0\n"
                           "  PARAMETER C_DATA_WIDTH = 32\n"
                           "  PORT clk = sys_clk\n"
                           "END\n"
                           "BEGIN kest_uart\n"
                           "  PARAMETER INSTANCE = uart_0\n"
                           "END\n";
const char* const kSecond = "BEGIN kest_cpu\n"
                            "  PARAMETER INSTANCE = cpu_0\n"
                            "  PARAMETER C_DATA_WIDTH = 16\n"
                            "  PORT clk = sys_clk\n"
                            "  PORT clock = sys_clk\n"
                            "END\n";
// kFirst in another order and spacing, with a comment.
const char* const kFirstAgain = "BEGIN kest_uart; PARAMETER INSTANCE = uart_0; END\n"
                                "BEGIN kest_cpu   # the processor\n"
                                "PORT clk = sys_clk\n"
                                "PARAMETER C_DATA_WIDTH = 32\n"
                                "PARAMETER INSTANCE = cpu_0\n"
                                "END\n"
                                "PORT sys_clk=sys_clk,DIR=I\n";

// Status 0 means equal, 1 different. Each pair of equal files is given in both orders, since a
// comparison that looked from one side alone could miss what the other side adds.
TEST_F(Tool, DiffAnswersWithItsExitStatus)
{
    // The files get fixed names because the expected headers quote them, as in "--- first.mhs".
    const std::string first = Write("first.mhs", kFirst);
    const std::string second = Write("second.mhs", kSecond);
    const std::string again = Write("again.mhs", kFirstAgain);
    // An empty `out` with status 1 demands that nothing be printed at all, which is how the -q row
    // tells a silent difference from a printed one.
    struct Case {
        std::vector<std::string> args;
        std::string input;
        int status;
        std::string out; // exact, or for status 1 the first line
    };
    // A lone inline text is called <text>, while two are numbered from 1, so that their headers
    // and line references can be told apart. Two empty texts count as equal.
    const Case cases[] = {
        // Equal descriptions print nothing, as diff does.
        {{"diff", first, again}, "", 0, ""},
        {{"diff", again, first}, "", 0, ""},
        {{"diff", first, second}, "", 1, "--- first.mhs\n"},
        {{"diff", "-q", first, second}, "", 1, ""},
        {{"diff", first, "--quiet", first}, "", 0, ""},
        // Standard input and inline texts, in either place.
        {{"diff", "-", again}, kFirst, 0, ""},
        {{"diff", first, "-"}, kSecond, 1, "--- first.mhs\n"},
        {{"diff", "-e", "", "-e", ""}, "", 0, ""},
        {{"diff", "-e", "PORT p = 1", "-e", "PORT p = 1, DIR = I"}, "", 1, "--- <text 1>\n"},
        {{"diff", "-e", "", first}, "", 1, "--- <text>\n"},
    };
    for (const Case& c : cases) {
        // The rows have no name of their own, so the argument list identifies the one that fails.
        SCOPED_TRACE(::testing::PrintToString(c.args));
        const Result got = Run(c.args, c.input);
        EXPECT_EQ(got.status, c.status);
        // A difference is an answer and not an error, so standard error stays empty for status 1
        // too.
        EXPECT_EQ(got.err, "");
        // With status 1 and a text given, the output is cut to the length of that text: for "---
        // first.mhs\n" the first 14 characters count and the rest is left to the next test. An
        // output shorter than that is compared whole and so still fails. The other rows compare
        // the full output.
        if (c.status == 1 && !c.out.empty())
            EXPECT_EQ(FromNative(got.out).substr(0, c.out.size()), c.out);
        else
            EXPECT_EQ(FromNative(got.out), c.out);
    }
}

// The two files, the library's explanation, then each side of each
// difference where it stands, in the explanation's order.
TEST_F(Tool, DiffPrintsTheDifferencesAndTheirLines)
{
    const std::string first = Write("first.mhs", kFirst);
    const std::string second = Write("second.mhs", kSecond);
    ExpectResult(Run({"diff", first, second}), 1,
                 "--- first.mhs\n"
                 "+++ second.mhs\n"
                 "differs in 4 entries: 2 in instance cpu_0, instance uart_0, 1 at system level\n"
                 "  in instance cpu_0:\n"
                 "    - PARAMETER C_DATA_WIDTH = 32\n"
                 "    + PARAMETER C_DATA_WIDTH = 16\n"
                 "    + PORT clock = sys_clk\n"
                 "  instance uart_0:\n"
                 "    - BEGIN kest_uart\n"
                 "  at system level:\n"
                 "    - PORT sys_clk = sys_clk, DIR = I\n"
                 "first.mhs:4: - in instance cpu_0: PARAMETER C_DATA_WIDTH = 32\n"
                 "second.mhs:3: + in instance cpu_0: PARAMETER C_DATA_WIDTH = 16\n"
                 "second.mhs:5: + in instance cpu_0: PORT clock = sys_clk\n"
                 "first.mhs:7: - instance uart_0: BEGIN kest_uart\n"
                 "first.mhs:1: - at system level: PORT sys_clk = sys_clk, DIR = I\n",
                 "");
    // An IP name that differs is a change of the instance; an unnamed
    // instance is an error in a file, like any other.
    ExpectResult(Run({"diff", "-e", "BEGIN cpu; PARAMETER INSTANCE = x; END", "-e",
                      "BEGIN\tuart; PARAMETER INSTANCE = x; END"}),
                 1,
                 "--- <text 1>\n"
                 "+++ <text 2>\n"
                 "differs in 1 entry: 1 in instance x\n"
                 "  in instance x:\n"
                 "    - BEGIN cpu\n"
                 "    + BEGIN uart\n"
                 "<text 1>:1: - in instance x: BEGIN cpu\n"
                 "<text 2>:1: + in instance x: BEGIN uart\n",
                 "");
}

// Status 2 stands for no answer. It must differ from 1, or a script would take a broken
// description for a different one.
TEST_F(Tool, DiffShowsTheErrorsOfBothAndAnswersNothing)
{
    const std::string first = Write("first.mhs", "PORT a = 1\nPORTX\nBUS_INTERFACE b = c\n");
    const std::string second = Write("second.mhs", "BEGIN c\nEND\n");
    // The messages of the first file come before those of the second, and standard output stays
    // empty: no partial comparison is printed.
    ExpectResult(Run({"diff", first, second}), 2, "",
                 first +
                     ":2:1: warning: 'PORTX' is read as the keyword PORT followed by 'X': it makes a PORT "
                     "named 'X'\n" +
                     first + ":3:1: error: Syntax error. Unsupported keyword.\n" + first +
                     ":3:1: note: BUS_INTERFACE stands only inside a BEGIN ... END block\n" + second +
                     ":2:1: error: IP c does not have instance name\n" + second +
                     ":2:1: note: the block opened at line 1, column 1\n");
    // `first` still holds its errors here, yet the message about the file that cannot be opened is
    // the only one expected.
    ExpectResult(Run({"diff", first, "none.mhs"}), 2, "", "kest-mhs: none.mhs: No such file or directory\n");
    // The message names the operand that is missing, so one operand and none give different texts.
    ExpectResult(Run({"diff", first}), 2, "", "kest-mhs: diff: missing SECOND operand\n" + kTry);
    ExpectResult(Run({"diff"}), 2, "", "kest-mhs: diff: missing FIRST operand\n" + kTry);
    // With three operands the extra one is refused before any description is reported on: the
    // errors inside `first` do not appear.
    ExpectResult(Run({"diff", first, first, first}), 2, "", "kest-mhs: extra operand 'first.mhs'\n" + kTry);
}

// The layout byte for byte: every key always there, null where a side has
// nothing to say.
TEST_F(Tool, JsonDiffDocumentLayout)
{
    // The port stands before the block in the file, but the instance's difference is expected
    // first in the document, as in the text form.
    const std::string first = Write("first.mhs", "PORT p = 1\nBEGIN cpu\nPARAMETER INSTANCE = cpu_0\nEND\n");
    const std::string second = Write("second.mhs", "\nPORT p = 1, DIR = I\n");
    // For a BEGIN entry "name" holds the instance name cpu_0, while the IP name cpu appears in the
    // text of "first". The entry at system level has a null "instance" and is told from the other
    // by that.
    ExpectResult(Run({"diff", "--format=json", first, second}), 1,
                 "{\n"
                 "  \"format\": 1,\n"
                 "  \"equal\": false,\n"
                 "  \"differences\": [\n"
                 "    {\n"
                 "      \"what\": \"only_in_first\",\n"
                 "      \"instance\": \"cpu_0\",\n"
                 "      \"keyword\": \"BEGIN\",\n"
                 "      \"name\": \"cpu_0\",\n"
                 "      \"first\": \"BEGIN cpu\",\n"
                 "      \"second\": null,\n"
                 "      \"first_line\": 2,\n"
                 "      \"second_line\": null\n"
                 "    },\n"
                 "    {\n"
                 "      \"what\": \"changed\",\n"
                 "      \"instance\": null,\n"
                 "      \"keyword\": \"PORT\",\n"
                 "      \"name\": \"p\",\n"
                 "      \"first\": \"PORT p = 1\",\n"
                 "      \"second\": \"PORT p = 1, DIR = I\",\n"
                 "      \"first_line\": 1,\n"
                 "      \"second_line\": 2\n"
                 "    }\n"
                 "  ],\n"
                 "  \"errors\": []\n"
                 "}\n",
                 "");
    // A file compared with itself still gives both arrays, empty, so a reader need not test
    // whether the keys exist.
    ExpectResult(Run({"diff", "--format=json", first, first}), 0,
                 "{\n"
                 "  \"format\": 1,\n"
                 "  \"equal\": true,\n"
                 "  \"differences\": [],\n"
                 "  \"errors\": []\n"
                 "}\n",
                 "");
}

// Every difference, past the text's 20; the errors with no answer.
TEST_F(Tool, JsonDiffGivesEveryDifferenceOrTheErrors)
{
    std::string many;
    for (int i = 0; i < 25; ++i) many += "PORT p" + std::to_string(i) + " = q\n";
    const std::string first = Write("first.mhs", many);
    // The second text has p3 alone, with another value. That makes 24 entries found in the first
    // file only and one changed, 25 in total.
    Result got = Run({"diff", "--format=json", first, "-e", "PORT p3 = r"});
    EXPECT_EQ(got.status, 1);
    Json document;
    // The ASSERT form ends the test when the output is no JSON, since the lookups below would then
    // have nothing to read; the raw output is shown with the failure.
    ASSERT_NO_THROW(document = Json::parse(got.out)) << got.out;
    ASSERT_EQ(document["differences"].size(), 25u);
    EXPECT_EQ(document["differences"][3]["what"], "changed");
    EXPECT_EQ(document["differences"][3]["first_line"], 4);
    EXPECT_EQ(document["differences"][3]["second_line"], 1);
    EXPECT_EQ(document["differences"][24]["first_line"], 25);

    got = Run({"diff", "--format=json", first, "-e", "PORT a = 1\nFOO"});
    EXPECT_EQ(got.status, 2);
    // In JSON form the errors go into the document, so standard error stays empty although the
    // status is 2.
    EXPECT_EQ(got.err, "");
    ASSERT_NO_THROW(document = Json::parse(got.out)) << got.out;
    // "equal" is null and not false: with errors the question has no answer. Comparing the parsed
    // form leaves white space out of it; the layout test covers that.
    EXPECT_EQ(document, Json::parse(R"({"format": 1, "equal": null, "differences": [], "errors": [
        {"source": "<text>", "line": 2, "column": 1, "severity": "error", "message": "Syntax error. Unsupported keyword.", "hint": null}]})"));

    // A file that cannot be opened has no place to point at, so "line" and "column" are null while
    // "source" still names it.
    got = Run({"diff", "--format=json", first, "none.mhs"});
    EXPECT_EQ(got.status, 2);
    ASSERT_NO_THROW(document = Json::parse(got.out)) << got.out;
    EXPECT_EQ(document, Json::parse(R"({"format": 1, "equal": null, "differences": [], "errors": [
        {"source": "none.mhs", "line": null, "column": null, "severity": "error", "message": "No such file or directory", "hint": null}]})"));

    // Quiet wins over the format, as for check.
    ExpectResult(Run({"diff", "-q", "--format=json", first, "-e", ""}), 1, "", "");
}

} // namespace
