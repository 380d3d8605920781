// kest-mhs --format=sarif as a code scanning service reads it: one SARIF
// 2.1.0 log per run, its rules the kinds with their stable ids, each error,
// warning, shortfall and difference a result at its file, line and column.
// Every log the tests see is checked against the SARIF 2.1.0 schema too.
#include "ToolFixture.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <string>
#include <vector>

namespace {

using namespace kest_test;
using Json = nlohmann::json;

// The order counts as much as the names: ExpectFrame compares the log's rules with this list as a
// whole, and each result points into those rules by index. A new kind of finding has to be added
// here at the same place as in the tool's list.
const std::vector<std::string> kRuleIds = {
    "unmatched_entry", "missing_instance", "missing_kind", "unnamed_instance", "empty_expectation",
    "empty_container", "different_ip",     "present",      "ignored_instance", "broken_expectation",
    "only_in_first",   "only_in_second",   "changed",      "parse_error",      "parse_warning",
};

// One result as the test expects it; an empty uri for a result with no
// physical location.
struct Expected {
    std::string rule;
    std::string level;
    std::string uri;
    // Counted from 1; 0 says that the result must have no region, as for a file that could not be
    // read or is empty. It is not looked at when uri is empty.
    int line;
    int column;
    std::string message; // the start of the message
    std::string related; // the related location's message, or empty for none
};

// One run of the tool with its full arguments, and the results the log must hold, in their order.
// An empty list means that the log must have none.
struct Case {
    const char* what;
    std::vector<std::string> args;
    std::string input;
    int status;
    std::vector<Expected> results;
};

// The file URI of the test's folder, as the log's base CWD.
std::string FolderUri(const std::string& dir)
{
    std::string uri = "file://";
    if (dir.empty() || dir[0] != '/') uri += '/';
    for (char c : dir) uri += c == ' ' ? std::string("%20") : std::string(1, c);
    return uri + "/";
}

// Each case goes through RunCase, which checks the log's frame and its results and then stores the
// log under a new name in logs. ExpectLogsValid comes last and hands all those files to the
// validator at once.
class Sarif : public Tool {
protected:
    // The log's own frame: one run of kest-mhs with every rule, in order.
    void ExpectFrame(const Json& log)
    {
        EXPECT_EQ(log.value("version", ""), "2.1.0");
        // This is an ASSERT because the lines after it read the first run; with an empty list
        // there would be none to read.
        ASSERT_EQ(log["runs"].size(), 1u);
        const Json& run = log["runs"][0];
        EXPECT_EQ(run["tool"]["driver"]["name"], "kest-mhs");
        EXPECT_EQ(run["tool"]["driver"]["version"], KEST_VERSION_TEXT);
        std::vector<std::string> ids;
        for (const Json& rule : run["tool"]["driver"]["rules"]) ids.push_back(rule["id"]);
        // Comparing the two lists whole catches a rule that is missing, added or moved.
        EXPECT_EQ(ids, kRuleIds);
        EXPECT_EQ(run["originalUriBaseIds"]["CWD"]["uri"], FolderUri(dir));
    }

    // This member hides the ExpectResult that other tests call with a status and two texts: inside
    // the fixture the name means the check of one SARIF result against its expectation.
    void ExpectResult(const Json& rules, const Json& got, const Expected& want)
    {
        EXPECT_EQ(got["ruleId"], want.rule);
        // A result names its rule twice, by id and by index, and the two must agree. The index is
        // checked against the size first, since reading past the end of a const JSON array is
        // undefined.
        const std::size_t index = got["ruleIndex"];
        ASSERT_LT(index, rules.size());
        EXPECT_EQ(rules[index]["id"], want.rule);
        EXPECT_EQ(got["level"], want.level);
        const std::string message = got["message"]["text"];
        // Only the start is compared, so a case can leave out the explanation that follows. substr
        // stops at the end of a shorter message, which then compares unequal and does not throw.
        EXPECT_EQ(message.substr(0, want.message.size()), want.message) << message;
        ASSERT_EQ(got["locations"].size(), 1u);
        const Json& location = got["locations"][0];
        // A finding in a -e text or on standard input belongs to no file. The result still has its
        // one location, but without a physical part that would send a viewer to a file that does
        // not exist.
        if (want.uri.empty()) {
            EXPECT_FALSE(location.contains("physicalLocation")) << location.dump();
        } else {
            const Json& physical = location["physicalLocation"];
            EXPECT_EQ(physical["artifactLocation"]["uri"], want.uri);
            // A relative URI needs CWD as its base to be resolved. A file: URI is complete by
            // itself, so no base is asked of it.
            if (want.uri.compare(0, 5, "file:") != 0) {
                EXPECT_EQ(physical["artifactLocation"]["uriBaseId"], "CWD");
            }
            if (want.line > 0) {
                EXPECT_EQ(physical["region"]["startLine"], want.line);
                EXPECT_EQ(physical["region"]["startColumn"], want.column);
            } else {
                EXPECT_FALSE(physical.contains("region"));
            }
        }
        // The related location carries a parse error's hint, the nearest name of a shortfall or
        // the other side of a change. Where a case expects none, the key itself must be absent,
        // not just empty.
        if (want.related.empty()) {
            EXPECT_FALSE(got.contains("relatedLocations"));
        } else {
            ASSERT_EQ(got["relatedLocations"].size(), 1u);
            EXPECT_EQ(got["relatedLocations"][0]["message"]["text"], want.related);
        }
    }

    // Runs the case, checks its log, and keeps it for the schema.
    void RunCase(const Case& c)
    {
        SCOPED_TRACE(c.what);
        const Result got = Run(c.args, c.input);
        EXPECT_EQ(got.status, c.status);
        EXPECT_EQ(got.err, "");
        // The last argument turns exceptions off: a bad log comes back as a discarded value, which
        // the next line reports together with the output.
        const Json log = Json::parse(FromNative(got.out), nullptr, false);
        ASSERT_FALSE(log.is_discarded()) << got.out;
        ExpectFrame(log);
        const Json& results = log["runs"][0]["results"];
        // The sizes must agree before the loop, which uses one index for both lists.
        ASSERT_EQ(results.size(), c.results.size()) << results.dump(2);
        for (std::size_t i = 0; i < results.size(); ++i)
            ExpectResult(log["runs"][0]["tool"]["driver"]["rules"], results[i], c.results[i]);
        // The number of logs stored so far gives the name, log-0.sarif, log-1.sarif and so on, so
        // no case overwrites another's. A log that did not parse or had the wrong number of
        // results returned earlier and is not kept.
        logs.push_back(Write("log-" + std::to_string(logs.size()) + ".sarif", got.out));
    }

    // The validator's exit status on `files`, its output in `said`.
    int Validate(const std::vector<std::string>& files, std::string& said)
    {
        // One process checks all the files, which saves starting Python for each log. Standard
        // output and standard error go to the same file, so said holds whatever the validator had
        // to tell; standard input is an empty file.
        ProgramRun run;
        run.program = KEST_SARIF_PYTHON;
        run.args = {KEST_SARIF_VALIDATOR, KEST_SARIF_SCHEMA};
        for (const std::string& file : files) run.args.push_back(Path(file));
        run.directory = dir;
        run.stdin_path = Path(Write(".stdin", ""));
        run.stdout_path = Path(".validator");
        run.stderr_path = Path(".validator");
        const int status = RunProgram(run);
        said = ReadFile(run.stdout_path);
        return status;
    }

    // Every log kept, against the schema; and a log broken on purpose must
    // fail, or the validator checks nothing.
    void ExpectLogsValid()
    {
#ifdef _WIN32
        // The skip returns from this function only. By then RunCase has already checked the
        // contents of every log.
        GTEST_SKIP() << "the validator is a host program";
#else
        // An empty path means that no suitable Python was found when the build was set up. That
        // fails the test and does not skip it, so the schema check cannot drop out unseen.
        ASSERT_STRNE(KEST_SARIF_PYTHON, "")
            << "no python3 with jsonschema: scripts/setup installs python3-jsonschema";
        std::string said;
        EXPECT_EQ(Validate(logs, said), 0) << said;
        // This reads the first stored log, so at least one case must have been run and kept before
        // the call.
        Json broken = Json::parse(ReadFile(Path(logs.front())));
        // SARIF knows the levels none, note, warning and error, so "fatal" breaks the schema in
        // one place while the rest of the log stays as the tool wrote it.
        broken["runs"][0]["tool"]["driver"]["rules"][0]["defaultConfiguration"]["level"] = "fatal";
        EXPECT_EQ(Validate({Write("broken.sarif", broken.dump())}, said), 1) << said;
#endif
    }

    // File names within the test's folder, in the order of the cases. GoogleTest makes a new
    // fixture for each test, so the list starts empty.
    std::vector<std::string> logs;
};

const char* const kBoard = "PORT clk = sys_clk, DIR = I\nBEGIN kest_cpu\nPARAMETER INSTANCE = cpu_0\n"
                           "PARAMETER C_WIDTH = 32\nPORT clk = sys_clk\nEND\n";

TEST_F(Sarif, EveryFindingIsAResultAtItsPlace)
{
    Write("board.mhs", kBoard);
    // The parameters are indented by two blanks, so their findings are at column 3 while the BEGIN
    // lines give column 1; a column fixed at 1 would show.
    Write("wanted.mhs", "BEGIN kest_cpu\n  PARAMETER INSTANCE = cpu_0\n  PARAMETER C_WIDTH = 16\nEND\n"
                        "BEGIN kest_uart\n  PARAMETER INSTANCE = uart_0\nEND\n");
    Write("broken.mhs", "BEGIN kest_cpu\nPROT clk = c\nEND\n");
    Write("empty.mhs", "");
    Write("absent.mhs", "PORT rst = r\nPORT clk = sys_clk, DIR = I\n");
    Write("other.mhs", "PORT clk = sys_clk, DIR = O\nBEGIN kest_cpu\nPARAMETER INSTANCE = cpu_0\nEND\n"
                       "PORT rst = r\n");
    // The blank, the percent sign and the comma in this path all have to be encoded, giving
    // a%20dir/b%25c%2Cd.mhs, while the slash stays. A bare percent sign would be read as the start
    // of an escape.
    fs::create_directory(Path("a dir"));
    Write("a dir/b%c,d.mhs", "PARAMETER VERSION = 2.0.0\n");
    // The same file as wanted.mhs, but named by its full path: the findings must be the same and
    // only the form of the URI differs.
    const std::string absolute = Path("wanted.mhs");
    const Case cases[] = {
        {"included: no result", {"check", "--format=sarif", "board.mhs", "board.mhs"}, "", 0, {}},
        {"shortfalls in the contained file",
         {"check", "--format=sarif", "board.mhs", "wanted.mhs"},
         "",
         1,
         {{"unmatched_entry", "error", "wanted.mhs", 3, 3, "in instance cpu_0: PARAMETER C_WIDTH = 16", ""},
          {"missing_instance", "error", "wanted.mhs", 5, 1, "instance uart_0", ""}}},
        {"a nearest name is the hint",
         {"check", "--format=sarif", "board.mhs", "-e", "BEGIN kest_cpu; PARAMETER INSTANCE = cpu0; END"},
         "",
         1,
         {{"missing_instance", "error", "", 0, 0, "instance cpu0", "did you mean cpu_0?"}}},
        {"parse errors, with their hints; no answer",
         {"check", "--format=sarif", "board.mhs", "broken.mhs"},
         "",
         2,
         {{"parse_error", "error", "broken.mhs", 2, 1, "Syntax error. Use PARAMETER, PORT, or BUS_INTERFACE",
           "did you mean PORT?"},
          {"parse_error", "error", "broken.mhs", 3, 1, "IP kest_cpu does not have instance name",
           "the block opened at line 1, column 1"}}},
        {"standard input has no physical location",
         {"parse", "--format=sarif", "-"},
         "BEGINcpu\nPARAMETER INSTANCE = c\nEND\n",
         0,
         {{"parse_warning", "warning", "", 0, 0, "'BEGINcpu' is read as BEGIN", ""}}},
        {"a path percent-encoded, relative to the working directory",
         {"parse", "--format=sarif", "a dir/b%c,d.mhs"},
         "",
         2,
         {{"parse_error", "error", "a%20dir/b%25c%2Cd.mhs", 1, 1, "Only version 2.1.0 is supported.", ""}}},
        {"an absolute path is a file URI of its own",
         {"check", "--format=sarif", "board.mhs", absolute},
         "",
         1,
         {{"unmatched_entry", "error", FolderUri(dir) + "wanted.mhs", 3, 3, "in instance cpu_0", ""},
          {"missing_instance", "error", FolderUri(dir) + "wanted.mhs", 5, 1, "instance uart_0", ""}}},
        {"an empty container, at the expectation's file",
         {"check", "--format=sarif", "empty.mhs", "board.mhs"},
         "",
         1,
         {{"empty_container", "error", "board.mhs", 0, 0, "the container describes nothing", ""}}},
        {"an instance under another IP",
         {"check", "--format=sarif", "board.mhs", "-e", "BEGIN other_ip; PARAMETER INSTANCE = cpu_0; END"},
         "",
         1,
         {{"different_ip", "error", "", 0, 0, "in instance cpu_0: BEGIN other_ip", ""}}},
        {"what was to be absent is present",
         {"check", "--absent", "--format=sarif", "board.mhs", "absent.mhs"},
         "",
         1,
         {{"present", "error", "absent.mhs", 2, 1, "at system level: PORT clk = sys_clk, DIR = I is present",
           ""}}},
        {"a file that cannot be read",
         {"diff", "--format=sarif", "board.mhs", "missing.mhs"},
         "",
         2,
         {{"parse_error", "error", "missing.mhs", 0, 0, "missing.mhs: No such file or directory", ""}}},
        {"differences at the side that holds them, a change at both",
         {"diff", "--format=sarif", "board.mhs", "other.mhs"},
         "",
         1,
         {{"only_in_first", "error", "board.mhs", 4, 1, "in instance cpu_0: PARAMETER C_WIDTH = 32", ""},
          {"only_in_first", "error", "board.mhs", 5, 1, "in instance cpu_0: PORT clk = sys_clk", ""},
          {"changed", "error", "board.mhs", 1, 1, "at system level: PORT clk = sys_clk, DIR = I in board.mhs",
           "PORT clk = sys_clk, DIR = O"},
          {"only_in_second", "error", "other.mhs", 5, 1, "at system level: PORT rst = r", ""}}},
    };
    // All cases run before the validator starts, as it takes the logs they leave behind.
    for (const Case& c : cases) RunCase(c);
    ExpectLogsValid();
}

} // namespace
