// kest-mhs check and diff with --ignore, --placeholders and --numeric: each
// as the library's option of that name, refused by parse.
#include "ToolFixture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using namespace kest_test;

// The description is one line with semicolons, as it is passed with -e and not from a file. It is
// the first text of each run, so the tool calls it <text 1>, the container of check and the first
// side of diff.
const char* const kBoard = "BEGIN kest_cpu; PARAMETER INSTANCE = cpu_0; PARAMETER C_DATA_WIDTH = 16;"
                           " PARAMETER C_BUILD_STAMP = 2027; END; PORT sys_clk = sys_clk, DIR = I";

// One run over kBoard and a second text. An empty out together with a status other than 0 means
// that the output is not compared; with status 0 it means that nothing may be printed.
struct RulesCase {
    std::vector<std::string> args; // before the two texts
    std::string second;
    int status;
    std::string out;
};

TEST_F(Tool, CheckAndDiffTakeTheRulesOptions)
{
    // The start shared by the second texts. It is 44 characters long, so the statement added after
    // it begins at column 45, the position in the error expected below; a change here moves that
    // number.
    const std::string cpu = "BEGIN kest_cpu; PARAMETER INSTANCE = cpu_0; ";
    const std::string hex = cpu + "PARAMETER C_DATA_WIDTH = 0x10; END";
    // It differs from kBoard in one value only, the stamp of 2028 against 2027, so a rule that
    // covers the stamp must make the two equal.
    const std::string stamped = cpu + "PARAMETER C_DATA_WIDTH = 16; PARAMETER C_BUILD_STAMP = 2028; END; "
                                      "PORT sys_clk = sys_clk, DIR = I";
    const std::string any = cpu +
                            "PARAMETER C_DATA_WIDTH = ${any}; PARAMETER C_BUILD_STAMP = ${number}; END; "
                            "PORT sys_clk = sys_clk, DIR = I";
    const std::string unmatched =
        "<text 1> does not include, statement 3: in instance cpu_0: "
        "PARAMETER C_DATA_WIDTH = 0x10\n  the container's cpu_0 has "
        "PARAMETER C_DATA_WIDTH = 16  (value differs)\n"
        "<text 2>:1:45: error: expected in instance cpu_0: PARAMETER C_DATA_WIDTH = 0x10\n";
    // 0x10 and 16 differ as text and agree under --numeric, while 2027 and 2028 still differ with
    // it. A rule may end in * and may be limited to instances by a pattern before a colon; both
    // ways of giving --ignore its value are used. A rule that matches nothing makes check answer 1
    // by itself.
    const std::vector<RulesCase> cases = {
        {{"check"}, hex, 1, unmatched},
        {{"check", "--numeric"}, hex, 0, "<text 1> includes <text 2>\n"},
        {{"diff", "--numeric"}, stamped, 1, ""},
        {{"diff", "--ignore=PARAMETER C_BUILD_STAMP"}, stamped, 0, ""},
        {{"diff", "--ignore", "PARAMETER C_BUILD_*", "--ignore=cpu_*: PARAMETER C_DATA_WIDTH"},
         cpu + "PARAMETER C_BUILD_STAMP = 1; END; PORT sys_clk = sys_clk, DIR = I",
         0,
         ""},
        {{"check", "--ignore=PARAMETER C_BUILD_STAMPS"},
         stamped,
         1,
         "<text 1> does not include <text 2>: ignore rule 'PARAMETER C_BUILD_STAMPS' matched nothing\n"},
        {{"diff", "--placeholders"}, any, 0, ""},
        {{"check", "--placeholders"}, any, 0, "<text 1> includes <text 2>\n"},
    };
    for (const RulesCase& c : cases) {
        std::vector<std::string> args = c.args;
        args.insert(args.end(), {"-e", kBoard, "-e", c.second});
        SCOPED_TRACE(::testing::PrintToString(args));
        const Result got = Run(args);
        EXPECT_EQ(c.status, got.status);
        // Only a case with no output given and a status other than 0 passes this by, such as the
        // diff that finds the stamp changed: there the status alone is checked.
        if (!c.out.empty() || c.status == 0) {
            EXPECT_EQ(Native(c.out), got.out);
        }
        EXPECT_EQ("", got.err);
    }
    for (const char* option : {"--ignore=PORT x", "--placeholders", "--numeric"}) {
        SCOPED_TRACE(option);
        // The message names the option without its value: "--ignore=PORT x" is cut to "--ignore".
        // Where there is no '=', find returns npos and substr keeps the whole word.
        const std::string name = std::string(option).substr(0, std::string(option).find('='));
        ExpectResult(Run({"parse", option, "-e", kBoard}), 2, "",
                     "kest-mhs: " + name + " does not apply to parse\n" + kTry);
    }
}

} // namespace
