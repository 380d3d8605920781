// kest-mhs --format=json as a CI bot or an editor reads it: one document on
// standard output, the same exit status as the text, every shortfall and
// every error with its position.
#include "ToolFixture.h"

#include <nlohmann/json.hpp>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using namespace kest_test;
// The ordered type keeps an object's keys in the order they were read, and two documents are equal
// only when that order agrees too. With plain nlohmann::json the keys would be sorted, and a key
// that moved in the output would go unnoticed.
typedef nlohmann::ordered_json Json;

// Compares the document with `expected`, keys in order; prints both in full
// when they differ.
void ExpectDocument(const Result& got, int status, const std::string& expected)
{
    // Status and standard error are checked with EXPECT before the parse, so both are still
    // reported when the output turns out to be no JSON at all.
    EXPECT_EQ(got.status, status);
    EXPECT_EQ(got.err, "");
    Json document;
    // ASSERT leaves only this helper, not the test that called it: a loop over cases goes on with
    // its next one. The variable is declared outside the macro so that it can still be read after
    // the parse.
    ASSERT_NO_THROW(document = Json::parse(got.out)) << got.out;
    // The expected text is parsed unguarded: a slip in a test's own literal throws out of the
    // test, and GoogleTest reports that as a failure.
    const Json want = Json::parse(expected);
    EXPECT_EQ(document, want) << "got:\n" << document.dump(2) << "\nwanted:\n" << want.dump(2);
}

// The layout itself, byte for byte: two blanks of indent, the keys in the
// order documented, ASCII only, one line break at the end.
TEST_F(Tool, JsonCheckDocumentLayout)
{
    // SIGIS is one letter longer than the SIGI wanted below, near enough to be offered as the
    // nearest name. The instance cpu_0 has no part in the result: the shortfall is at system
    // level, so its instance is null.
    const std::string container =
        Write("board.mhs", "PORT p = q, DIR = I, SIGIS = CLK\nBEGIN cpu\nPARAMETER INSTANCE = cpu_0\nEND\n");
    const std::string contained = Write("wanted.mhs", "\nPORT p = q, SIGI = CLK\n");
    // The output is compared as text, not parsed, since a parser would forgive changes of indent,
    // escapes or line ends. PORT p = q agrees in name and value, so it becomes a candidate and
    // what it lacks is SIGI = CLK alone; the candidate carries the nearest name, while the
    // shortfall's own names and nearest stay empty.
    ExpectResult(
        Run({"check", "--format=json", container, contained}), 1,
        "{\n"
        "  \"format\": 1,\n"
        "  \"included\": false,\n"
        "  \"strict\": false,\n"
        "  \"shortfalls\": [\n"
        "    {\n"
        "      \"what\": \"unmatched_entry\",\n"
        "      \"instance\": null,\n"
        "      \"kind\": \"PORT\",\n"
        "      \"expected\": \"PORT p = q, SIGI = CLK\",\n"
        "      \"source\": \"wanted.mhs\",\n"
        "      \"line\": 2,\n"
        "      \"column\": 1,\n"
        "      \"candidates\": [\n"
        "        {\n"
        "          \"entry\": \"PORT p = q, DIR = I, SIGIS = CLK\",\n"
        "          \"lacks\": \"SIGI = CLK\",\n"
        "          \"nearest\": \"SIGIS\"\n"
        "        }\n"
        "      ],\n"
        "      \"names\": [],\n"
        "      \"names_total\": 0,\n"
        "      \"nearest\": null,\n"
        "      \"message\": \"at system level: PORT p = q, SIGI = CLK\\n  the container has PORT p = q, "
        "DIR = I, SIGIS = CLK  (lacks SIGI = CLK; did you mean SIGIS?)\"\n"
        "    }\n"
        "  ],\n"
        "  \"errors\": []\n"
        "}\n",
        "");
}

TEST_F(Tool, JsonCheckGivesEveryShortfallWithItsLine)
{
    // Each statement sets up one kind of shortfall: C_WIDTH is there with another value, C_WIDTHS
    // is not there but has a near name, and instance uart_0 is missing beside uart0. PORT other
    // keeps the system level from being without ports.
    const std::string container =
        Write("board.mhs", "BEGIN cpu\nPARAMETER INSTANCE = cpu_0\nPARAMETER C_WIDTH = 32\n"
                           "END\nBEGIN u; PARAMETER INSTANCE = uart0; END\nPORT other = q\n");
    // More than the text's explanation names: the document has them all.
    std::string wanted = "BEGIN cpu\n  PARAMETER INSTANCE = cpu_0\n  PARAMETER C_WIDTH = 16\n"
                         "  PARAMETER C_WIDTHS = 16\nEND\nBEGIN u; PARAMETER INSTANCE = uart_0; END\n";
    for (int i = 0; i < 25; ++i) wanted += "PORT p" + std::to_string(i) + " = q\n";
    // Write is called within the argument list, so the file exists before the tool starts; it
    // stays in place for the second run further down.
    const Result got = Run({"check", "--format=json", container, Write("wanted.mhs", wanted)});
    Json document;
    ASSERT_NO_THROW(document = Json::parse(got.out)) << got.out;
    EXPECT_EQ(got.status, 1);
    // 28 is one wrong value, one unknown parameter, one missing instance and 25 ports. It has to
    // be an ASSERT: the erase below starts at begin() + 3, which is undefined on a shorter list.
    ASSERT_EQ(document["shortfalls"].size(), 28u);
    // The first three in full; of the ports, only where each stands.
    document["shortfalls"].erase(document["shortfalls"].begin() + 3, document["shortfalls"].end());
    // The rest of the document is compared whole, so the frame around the list is checked here
    // too. C_WIDTH has a candidate and no names, as an entry of that name exists; C_WIDTHS has no
    // candidate, so the names that do exist are listed and C_WIDTH is picked as nearest.
    EXPECT_EQ(document, Json::parse(R"json({"format": 1, "included": false, "strict": false, "shortfalls": [
      {"what": "unmatched_entry", "instance": "cpu_0", "kind": "PARAMETER", "expected": "PARAMETER C_WIDTH = 16", "source": "wanted.mhs",
       "line": 3, "column": 3,
       "candidates": [{"entry": "PARAMETER C_WIDTH = 32", "lacks": null, "nearest": null}],
       "names": [], "names_total": 0, "nearest": null,
       "message": "in instance cpu_0: PARAMETER C_WIDTH = 16\n  the container's cpu_0 has PARAMETER C_WIDTH = 32  (value differs)"},
      {"what": "unmatched_entry", "instance": "cpu_0", "kind": "PARAMETER", "expected": "PARAMETER C_WIDTHS = 16", "source": "wanted.mhs",
       "line": 4, "column": 3, "candidates": [], "names": ["INSTANCE", "C_WIDTH"], "names_total": 2,
       "nearest": "C_WIDTH",
       "message": "in instance cpu_0: PARAMETER C_WIDTHS = 16\n  the container's cpu_0 has no PARAMETER named C_WIDTHS, only INSTANCE, C_WIDTH; did you mean C_WIDTH?"},
      {"what": "missing_instance", "instance": "uart_0", "kind": "BEGIN", "expected": "BEGIN u", "source": "wanted.mhs", "line": 6, "column": 1,
       "candidates": [], "names": ["cpu_0", "uart0"], "names_total": 2, "nearest": "uart0",
       "message": "instance uart_0: the container has no instance of that name, only cpu_0, uart0; did you mean uart0?"}
      ], "errors": []})json"))
        << document.dump(2);
    // The ports were erased from the first document, so the tool is run again for an untouched
    // list. The bare file name is enough, as the tool finds it in the test's folder.
    const Result all = Run({"check", "--format=json", container, "wanted.mhs"});
    // The list is copied into a value of its own: the parsed document is a temporary and is gone
    // at the end of this statement, so a reference into it would dangle.
    const Json ports = Json::parse(all.out)["shortfalls"];
    for (int i = 0; i < 25; ++i) {
        SCOPED_TRACE(i);
        // The first three entries are the shortfalls of the instances, so port p0 is at index 3
        // and p24 at index 27. The list follows the order in which the expected text states them.
        const Json& port = ports[static_cast<std::size_t>(i + 3)];
        EXPECT_EQ(port["expected"], "PORT p" + std::to_string(i) + " = q");
        // An entry at system level belongs to no instance, which the document says with null and
        // not with an empty string.
        EXPECT_EQ(port["instance"], nullptr);
        EXPECT_EQ(port["line"], i + 7);
    }
}

TEST_F(Tool, JsonCheckAnswers)
{
    const std::string board = Write("board.mhs", "PORT p = q, DIR = I\n");
    // One run of check and the document it must give. The args follow "check --format=json", and a
    // "-" among them makes the tool read input as that side's description.
    struct Case {
        const char* what;
        std::vector<std::string> args;
        // A std::string and not a C string, because the binary case holds a NUL byte in its middle
        // of work: a char pointer would end the text there and the tool would never see the byte.
        std::string input;
        int status;
        const char* document;
    };
    const Case cases[] = {
        {"included",
         {board, "-"},
         "PORT p = q\n",
         0,
         R"json({"format": 1, "included": true, "strict": false, "shortfalls": [], "errors": []})json"},
        // An expectation that describes nothing is not included.
        {"empty",
         {board, "-e", ""},
         "",
         1,
         R"json({"format": 1, "included": false, "strict": false, "shortfalls": [
           {"what": "empty_expectation", "instance": null, "kind": null, "expected": null, "source": "<text>",
            "line": null, "column": null, "candidates": [], "names": [], "names_total": 0, "nearest": null,
            "message": "the expected description is empty: it checks nothing"}], "errors": []})json"},
        // Errors of both sides, and no answer.
        {"parse errors",
         {"-e", "PORT p = q; END", "-"},
         "\n  FOO = 1\n",
         2,
         R"json({"format": 1, "included": null, "strict": false, "shortfalls": [], "errors": [
           {"source": "<text>", "line": 1, "column": 13,
            "severity": "error", "message": "Using END without BEGINNING a component. Line ignored", "hint": null},
           {"source": "<stdin>", "line": 2, "column": 3, "severity": "error", "message": "Syntax error. Unsupported keyword.", "hint": null}]})json"},
        {"numbered texts",
         {"-e", "END", "-e", "PORT a = b\nEND"},
         "",
         2,
         R"json({"format": 1, "included": null, "strict": false, "shortfalls": [], "errors": [
           {"source": "<text 1>", "line": 1, "column": 1,
            "severity": "error", "message": "Using END without BEGINNING a component. Line ignored", "hint": null},
           {"source": "<text 2>", "line": 2, "column": 1,
            "severity": "error", "message": "Using END without BEGINNING a component. Line ignored", "hint": null}]})json"},
        // A source that cannot be read has no position of a statement; a
        // binary one has the NUL byte's.
        {"missing file",
         {board, "none.mhs"},
         "",
         2,
         R"json({"format": 1, "included": null, "strict": false, "shortfalls": [], "errors": [
           {"source": "none.mhs", "line": null, "column": null, "severity": "error", "message": "No such file or directory", "hint": null}]})json"},
        {"binary input",
         {"-", board},
         std::string("PORT a = b\r\n  x\0", 16),
         2,
         R"json({"format": 1, "included": null, "strict": false, "shortfalls": [], "errors": [
           {"source": "<stdin>", "line": 2, "column": 4,
            "severity": "error", "message": "binary file (NUL byte on line 2), not a description", "hint": null}]})json"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<std::string> args = {"check", "--format=json"};
        args.insert(args.end(), c.args.begin(), c.args.end());
        // The three checks of ExpectDocument apply to each case, so even the cases with parse
        // errors must leave standard error empty: their errors stand in the document instead.
        ExpectDocument(Run(args, c.input), c.status, c.document);
    }
}

// -q is check's promise of silence, in either format: the status answers,
// and errors go to standard error as in the text.
TEST_F(Tool, JsonCheckKeepsQuiet)
{
    const std::string board = Write("board.mhs", "PORT p = q, DIR = I\n");
    ExpectResult(Run({"check", "-q", "--format=json", board, "-e", "PORT p = q, DIR = O"}), 1, "", "");
    ExpectResult(Run({"check", "--format=json", "-q", board, "-e", "PORT p = q"}), 0, "", "");
    ExpectResult(Run({"check", "--format=json", "--quiet", board, "-e", "END"}), 2, "",
                 "<text>:1:1: error: Using END without BEGINNING a component. Line ignored\n");
    // A file that cannot be opened has no line or column, so its message starts with the program's
    // name where a parse error starts with its source and position.
    ExpectResult(Run({"check", "--format=json", "--quiet", board, "none.mhs"}), 2, "",
                 "kest-mhs: none.mhs: No such file or directory\n");
}

// Traces are no part of the answer: they stay on standard error, the
// document alone on standard output.
TEST_F(Tool, JsonLeavesTracesOnStandardError)
{
    const Result got = Run({"parse", "--format=json", "--trace", "-e", "BEGIN c; PORT p = q, DIR = I; END"});
    EXPECT_EQ(got.status, 2);
    // The whole of standard error is compared: the trace line must be there, and the errors
    // counted below must not be repeated beside it.
    EXPECT_EQ(got.err, Native("<text>: trace: QOR_VANT_ALLOW_ANY_MHS_PROPERTY=\n"));
    // accept is true only when the entire output is one valid document, so a trace line that
    // strayed into it fails here. It is an ASSERT because the parse on the next line would throw
    // on such output.
    ASSERT_TRUE(Json::accept(got.out)) << got.out;
    EXPECT_EQ(Json::parse(got.out)["errors"].size(), 2u) << got.out;
}

TEST_F(Tool, JsonParseGivesTheDescriptionAsData)
{
    // The statements are mixed on purpose: the PORT comes before the IO_INTERFACE, while the
    // document groups entries by kind and puts io_interfaces before ports. The line numbers show
    // that it is the grouping, not the positions, that changes.
    const std::string board = "PARAMETER VERSION = 2.1.0\n"
                              "PORT clk = sys_clk, DIR = I, SIGIS = CLK\n"
                              "IO_INTERFACE console = uart_io\n"
                              "BEGIN kest_uart\n"
                              "  PARAMETER INSTANCE = uart_0\n"
                              "  BUS_INTERFACE SBUS = sys_bus, POSITION = 3\n"
                              "  IO_INTERFACE IO_IF = uart_io; PORT rx = uart_rx\n"
                              "END\n"
                              "BEGIN anonymous; END\n";
    ExpectDocument(Run({"parse", "--format=json", Write("board.mhs", board)}), 2, R"json({
      "format": 1,
      "description": {
        "parameters": [{"name": "VERSION", "value": "2.1.0", "subproperties": [], "line": 1, "column": 1}],
        "io_interfaces": [{"name": "console", "value": "uart_io", "subproperties": [], "line": 3, "column": 1}],
        "ports": [{"name": "clk", "value": "sys_clk",
                   "subproperties": [{"name": "DIR", "value": "I"}, {"name": "SIGIS", "value": "CLK"}],
                   "line": 2, "column": 1}],
        "instances": [
          {"ipname": "kest_uart", "name": "uart_0", "line": 4, "column": 1,
           "parameters": [{"name": "INSTANCE", "value": "uart_0", "subproperties": [], "line": 5, "column": 3}],
           "bus_interfaces": [{"name": "SBUS", "value": "sys_bus", "subproperties": [{"name": "POSITION", "value": "3"}],
                               "line": 6, "column": 3}],
           "io_interfaces": [{"name": "IO_IF", "value": "uart_io", "subproperties": [], "line": 7, "column": 3}],
           "ports": [{"name": "rx", "value": "uart_rx", "subproperties": [], "line": 7, "column": 33}]},
          {"ipname": "anonymous", "name": null, "line": 9, "column": 1,
           "parameters": [], "bus_interfaces": [], "io_interfaces": [], "ports": []}]
      },
      "errors": [{"source": "board.mhs", "line": 9, "column": 18, "severity": "error", "message": "IP anonymous does not have instance name", "hint": "the block opened at line 9, column 1"}]
    })json");
    // The three bytes are a UTF-8 byte order mark with nothing after it. They count as no text at
    // all: an empty description, no error and status 0.
    ExpectDocument(Run({"parse", "--format=json", "-"}, "\xEF\xBB\xBF"), 0, R"json({
      "format": 1, "description": {"parameters": [], "io_interfaces": [], "ports": [], "instances": []},
      "errors": []})json");
    // A source that could not be read gives a null description, to be told from the empty one
    // above, which was read and holds nothing.
    ExpectDocument(Run({"parse", "--format=json", "none.mhs"}), 2,
                   R"json({"format": 1, "description": null, "errors": [
      {"source": "none.mhs", "line": null, "column": null, "severity": "error", "message": "No such file or directory", "hint": null}]})json");
}

#if defined(__SANITIZE_ADDRESS__)
#define KEST_TOOL_TESTS_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
// Clang tells of the sanitizer through __has_feature, GCC through the macro tested first. The
// inner #if is on a line of its own because a compiler without __has_feature could not parse the
// call, even behind a defined() in the same condition.
#define KEST_TOOL_TESTS_ASAN 1
#endif
#endif

// The document is written as it is made, instance by instance: a large
// description takes no more than twice the memory of its print in text.
TEST_F(Tool, JsonOfALargeDescriptionIsWrittenAsItIsMade)
{
#if defined(KEST_TOOL_TESTS_ASAN)
    // GTEST_SKIP returns from the test, so nothing below runs in such a build, though it is still
    // compiled.
    GTEST_SKIP() << "AddressSanitizer holds freed blocks in quarantine: the peak tells nothing of the writer";
#endif
    std::string text = "PARAMETER VERSION = 2.1.0\n";
    // The loop is bounded by size, not by count: it stops once the text has reached 8 MiB. The
    // number goes into each instance's name, so no two instances share one, and its decimal digits
    // are valid hexadecimal digits after the 0x.
    for (int i = 0; text.size() < (8u << 20); ++i) {
        const std::string n = std::to_string(i);
        text += "BEGIN kest_ip\n  PARAMETER INSTANCE = inst_" + n + "\n  PARAMETER C_BASEADDR = 0x" + n +
                "\n  BUS_INTERFACE SBUS = sys_bus, POSITION = 1\n  PORT clk = sys_clk\n  PORT irq = irq_" +
                n + "\nEND\n";
    }
    const std::string file = Write("large.mhs", text);
    // Both runs read the same file, so what the parsed description itself costs is in both peaks
    // and the comparison is about the writers.
    const Result as_text = Run({"parse", file}, "", "", Path("text.out"));
    const Result as_json = Run({"parse", "--format=json", file}, "", "", Path("json.out"));
    // Both runs must have succeeded before their peaks mean anything: one that stopped early would
    // have used little memory and could make the bound hold, or fail, for no reason.
    ASSERT_EQ(as_text.status, 0) << as_text.err;
    ASSERT_EQ(as_json.status, 0) << as_json.err;
    // A peak of 0 stands for no measurement. Compared all the same, 0 against 0 would pass and
    // prove nothing.
    if (as_text.peak_kib == 0 || as_json.peak_kib == 0) GTEST_SKIP() << "the system tells no peak memory";
    // The bound is relative, so it holds across machines and allocators: if the text takes 60 MiB,
    // the JSON may take up to 120.
    EXPECT_LE(as_json.peak_kib, 2 * as_text.peak_kib)
        << "JSON " << as_json.peak_kib << " KiB, text " << as_text.peak_kib << " KiB";
}

// Names and values are bytes: what is UTF-8 comes out as \u escapes, what is
// not as U+FFFD, and the document stays valid either way.
TEST_F(Tool, JsonEscapesEveryByte)
{
    // The bytes are a backslash in a name and in a value, a UTF-8 micro sign (C2 B5), a tab within
    // a subproperty, and two lone E9 bytes. A hex escape in C++ runs on as long as hexadecimal
    // digits follow; the s and the t after them are none, so they end it.
    const std::string file =
        Write("board.mhs", "PORT p\\ = \"a\\b\" \xC2\xB5s, DIR = I\tO\nPORT q = \xE9t\xE9\n");
    const Result got = Run({"parse", "--format=json", file});
    EXPECT_EQ(got.status, 2);
    const std::string want = Native("        \"name\": \"p\\\\\",\n"
                                    "        \"value\": \"a\\\\b  \\u00b5s\",\n");
    // The output is searched as text because parsing it would undo the very escapes under test. In
    // the value the quotes are gone, two blanks stand before the micro sign, and the backslash is
    // doubled.
    EXPECT_NE(got.out.find(want), std::string::npos) << got.out;
    EXPECT_NE(got.out.find("\"value\": \"I\\tO\""), std::string::npos) << got.out;
    // E9 would open a three-byte UTF-8 sequence, but the t after the first and the line's end
    // after the second do not continue it. Each gives one U+FFFD, and the t between them survives.
    EXPECT_NE(got.out.find("\"value\": \"\\ufffdt\\ufffd\""), std::string::npos) << got.out;
    // A byte with its top bit set is not ASCII. This covers the whole output, also the parts the
    // searches above do not look at.
    for (char c : got.out) EXPECT_EQ(static_cast<unsigned char>(c) & 0x80, 0) << got.out;
}

// Whatever the format, the exit status is the same; a usage error comes
// before any document and reads as in the text.
TEST_F(Tool, JsonExitStatusIsTheTexts)
{
    const std::string board = Write("board.mhs", "PORT p = q, DIR = I\n");
    const std::string faulty = Write("faulty.mhs", "PORT p = q\nEND\n");
    // The list mixes success, shortfall, parse error, unreadable file and wrong usage without
    // saying which is which: no status is written down here, as the text run of the same arguments
    // gives the one to expect.
    const std::vector<std::vector<std::string>> runs = {
        {"check", board, board},  {"check", board, "-e", "PORT p = q, DIR = O"},
        {"check", board, faulty}, {"check", faulty, "none.mhs"},
        {"parse", board},         {"parse", faulty},
        {"parse", "none.mhs"},    {"parse", "-e", "BEGIN x"},
        {"check", board},         {"parse", board, "--frob"},
    };
    for (const std::vector<std::string>& args : runs) {
        SCOPED_TRACE(::testing::PrintToString(args));
        const Result text = Run(args);
        std::vector<std::string> with_json = args;
        // The option goes last, after the files and the -e texts, so this also relies on options
        // being accepted behind the operands.
        with_json.push_back("--format=json");
        const Result json = Run(with_json);
        EXPECT_EQ(json.status, text.status);
        // The closing line of a usage error tells it from the other failures. There the JSON run
        // must print nothing on standard output and the same words on standard error.
        if (text.err.find("Try 'kest-mhs --help'") != std::string::npos) {
            // FromNative undoes the platform's form of the captured text, as ExpectResult is given
            // its expected text in the plain form used by the literals in the other tests.
            ExpectResult(json, text.status, "", FromNative(text.err));
            continue;
        }
        // Apart from usage errors, what the text run says on standard error belongs in the
        // document, so nothing may be left here.
        EXPECT_EQ(json.err, "");
        EXPECT_TRUE(Json::accept(json.out)) << json.out;
    }
}

} // namespace

namespace {

using namespace kest_test;
// Both unnamed namespaces of a source are one and the same, and C++ allows a typedef to be
// repeated there as long as it names the same type. The two lines must therefore change together.
typedef nlohmann::ordered_json Json;

// Warnings stand in the errors list with their severity; --strict stands in
// the check document, and --max-shortfalls bounds its list.
TEST_F(Tool, JsonWarningsStrictAndMaxShortfalls)
{
    const Result parse = Run({"parse", "--format=json", "-e", "PORTS a = b"});
    // A warning alone leaves the status at 0, though it stands in the list called errors; a reader
    // has to look at the severity and not at whether the list is empty.
    EXPECT_EQ(parse.status, 0);
    // The whole list is compared, so the warning must also be the only entry. The S left over from
    // PORTS becomes part of the port's name, which is why the message speaks of 'S a'.
    EXPECT_EQ(Json::parse(parse.out)["errors"],
              Json::parse(R"json([{"source": "<text>", "line": 1, "column": 1, "severity": "warning",
                "message": "'PORTS' is read as the keyword PORT followed by 'S': it makes a PORT named 'S a'", "hint": null}])json"));
    const Result strict =
        Run({"check", "--format=json", "--strict", "-e", "PORT clk = x", "-e", "PORT clk = x, DIR = I"});
    EXPECT_EQ(strict.status, 1);
    const Json document = Json::parse(strict.out);
    EXPECT_EQ(document["strict"], true);
    EXPECT_EQ(document["shortfalls"][0]["candidates"][0]["lacks"], "DIR = I");
    // The container has a = 1 and the expectation asks for 2 and for 3, two shortfalls, so a list
    // of one shows that the bound was applied.
    const Result bounded = Run(
        {"check", "--format=json", "--max-shortfalls=1", "-e", "PORT a = 1", "-e", "PORT a = 2; PORT a = 3"});
    EXPECT_EQ(Json::parse(bounded.out)["shortfalls"].size(), 1u);
    // A misspelt keyword fills the hint with a string, where errors without advice have null.
    const Result hint = Run({"parse", "--format=json", "-e", "PROT a = b"});
    EXPECT_EQ(Json::parse(hint.out)["errors"][0]["hint"], "did you mean PORT?");
}

} // namespace
