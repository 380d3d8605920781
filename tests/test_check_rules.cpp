// The options that say what matters in a comparison: ignore rules,
// placeholders of the expected side and numbers by value, in inclusion,
// absence, equality and golden files; and that with none of them set every
// answer and explanation stays what it was.
#include <KestHardwareTestUtils/MhsInclusion.h>

#include "TestSupport.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

using kest_test::Parse;
using KestHardware::Mhs;
using KestHardwareTestUtils::MhsCheckOptions;
using KestHardwareTestUtils::MhsInclusion;
using KestHardwareTestUtils::MhsShortfall;
using KestHardwareTestUtils::StringBase;

// The tables quote this text in their expected explanations, names and order included: "only
// INSTANCE, C_DATA_WIDTH, C_BASEADDR, C_BUILD_STAMP" lists cpu_0's parameters and "only cpu_0,
// dbg_0" the instances. Adding, renaming or moving an entry here changes those strings. The values
// are of different kinds on purpose of the cases: a decimal 16, a hex address, and a stamp with
// dashes that does not read as a number.
const char* const kBoard =
    "BEGIN kest_cpu; PARAMETER INSTANCE = cpu_0; PARAMETER C_DATA_WIDTH = 16;"
    " PARAMETER C_BASEADDR = 0x50000000; PARAMETER C_BUILD_STAMP = 2027-01-02;"
    " BUS_INTERFACE DPLB = plb_0, POSITION = 0x1; PORT dbg_clk = clk; PORT clk = sys_clk; END;"
    "BEGIN kest_debug; PARAMETER INSTANCE = dbg_0; PORT tck = jtag_tck; END;"
    "PARAMETER VERSION = 2.1.0;"
    "PORT sys_clk = sys_clk, DIR = I, CLK_FREQ = 100000000";

// Builds the string from pointer and length, so the bytes compared are exactly those the length
// covers, whether or not a zero byte lies among them. The result owns its bytes, so the temporary
// returned by an Explain call may end with the expression.
std::string Str(const StringBase& s)
{
    return std::string(s.GetString(), s.GetLength());
}

// Starts from the default options and sets one switch, so a case that uses it differs from its
// "off" neighbour, written MhsCheckOptions{}, in that switch alone.
MhsCheckOptions Numeric()
{
    MhsCheckOptions o;
    o.numeric_values = true;
    return o;
}
// Placeholders alone: numeric_values stays at its default, so a match in these cases comes from
// the placeholder and not from a comparison of numbers.
MhsCheckOptions Placeholders()
{
    MhsCheckOptions o;
    o.placeholders = true;
    return o;
}
// Passes the rules on as written and in order, without looking at them. A rule that does not read
// or matches nothing therefore shows up in the answer of the comparison, which the tables expect
// as a false result and an explanation naming that rule.
MhsCheckOptions Ignoring(std::vector<std::string> rules)
{
    MhsCheckOptions o;
    o.ignore = std::move(rules);
    return o;
}

// One question to inclusion: is everything in contained also in the container given to Check. The
// two expectations go together: where includes is true the explanation is the empty string, and
// where it is false the explanation holds the full text, line breaks and indentation included.
struct InclusionCase {
    const char* what;
    std::string contained;
    MhsCheckOptions options;
    bool includes;
    std::string explanation; // exactly
};

// Left open on purpose: each case appends its own entries and the closing END. The instance name
// cpu_0 is the one kCpuHas and Unmatched write into the expected text, so the three have to change
// together.
const std::string kCpu = "BEGIN kest_cpu; PARAMETER INSTANCE = cpu_0; ";
const std::string kCpuHas = "does not include, in instance cpu_0: ";

// Puts together the explanation for an entry of cpu_0 whose name is found with another value. With
// "PARAMETER C_DATA_WIDTH = 0x11", "PARAMETER C_DATA_WIDTH = 16" and "value differs: 16 is not
// 0x11" the second line ends in "has PARAMETER C_DATA_WIDTH = 16  (value differs: 16 is not
// 0x11)". The two spaces before the parenthesis are part of the exact text.
std::string Unmatched(const std::string& expected, const std::string& found, const std::string& why)
{
    return kCpuHas + expected + "\n  the container's cpu_0 has " + found + "  (" + why + ")";
}

// Parses the board anew for each test, so no test sees what another did to it. The inclusion
// tables go through Check, absence has its own loop against the same board, and the equality tests
// bring both sides themselves through the free function CheckEquality.
class CheckRules : public kest_test::MhsFixture {
protected:
    void SetUp() override
    {
        // The override hides the base class's SetUp from the test framework, which calls only the
        // most derived one, so the base part has to be called here by hand, before anything of
        // this class is set up.
        MhsFixture::SetUp();
        board = Parse(kBoard);
    }

    // Puts each case to three entry points, Includes, Explain and Shortfalls, and holds them to
    // one answer, so a change that reaches only one of them fails here. The container is a
    // parameter because some cases need a description other than the board.
    void Check(const std::vector<InclusionCase>& cases, const Mhs& container)
    {
        for (const InclusionCase& c : cases) {
            // The expectations below are shared by every row, so a failure's line number does not
            // tell which row failed; the trace adds the row's label and its text.
            SCOPED_TRACE(std::string(c.what) + ": " + c.contained);
            bool clean = false;
            const std::unique_ptr<Mhs> contained = Parse(c.contained, &clean);
            // A text that does not parse cleanly would compare something other than what the row
            // says. ASSERT returns from Check only: the remaining rows of this table are skipped,
            // while the calling test goes on with its next statement.
            ASSERT_TRUE(clean);
            EXPECT_EQ(c.includes, MhsInclusion::Includes(&container, contained.get(), c.options));
            EXPECT_EQ(c.explanation, Str(MhsInclusion::Explain(&container, contained.get(), c.options)));
            const KestHardwareTestUtils::MhsShortfallList list =
                MhsInclusion::Shortfalls(&container, contained.get(), c.options);
            // The total has to be non-zero for refused options too. With the rule "PARAMETER
            // C_BUILD_STAMPS", which matches nothing, the contained C_DATA_WIDTH = 16 is present
            // in the board, yet the list may not come back empty.
            EXPECT_EQ(c.includes, list.total == 0);
        }
    }

    std::unique_ptr<Mhs> board;
};

TEST_F(CheckRules, NumbersByValueInInclusion)
{
    const std::string wide(256, '1');
    const std::string too_wide(257, '1');
    // By value, 0x10, 0b10000 and 00016 all equal the board's 16; the leading zeros do not make it
    // octal, which would be 14. Likewise 0x5F5E100 is 100000000. The reason tells two failures
    // apart: "16 is not 0x11", found value first, when both sides read as integers, and a bare
    // "value differs" when one does not, as with 16.0, +16 or 0x, and bytes decide.
    const std::vector<InclusionCase> cases = {
        {"off: bytes", kCpu + "PARAMETER C_DATA_WIDTH = 0x10; END", MhsCheckOptions{}, false,
         Unmatched("PARAMETER C_DATA_WIDTH = 0x10", "PARAMETER C_DATA_WIDTH = 16", "value differs")},
        {"hex", kCpu + "PARAMETER C_DATA_WIDTH = 0x10; END", Numeric(), true, ""},
        {"upper-case prefix and digits", kCpu + "PARAMETER C_BASEADDR = 0X50000000; END", Numeric(), true,
         ""},
        {"binary", kCpu + "PARAMETER C_DATA_WIDTH = 0b10000; END", Numeric(), true, ""},
        {"leading zeros", kCpu + "PARAMETER C_DATA_WIDTH = 00016; END", Numeric(), true, ""},
        {"zero-padded hex", kCpu + "PARAMETER C_BASEADDR = 0x0050000000; END", Numeric(), true, ""},
        {"another value", kCpu + "PARAMETER C_DATA_WIDTH = 0x11; END", Numeric(), false,
         Unmatched("PARAMETER C_DATA_WIDTH = 0x11", "PARAMETER C_DATA_WIDTH = 16",
                   "value differs: 16 is not 0x11")},
        {"not an integer: bytes", kCpu + "PARAMETER C_DATA_WIDTH = 16.0; END", Numeric(), false,
         Unmatched("PARAMETER C_DATA_WIDTH = 16.0", "PARAMETER C_DATA_WIDTH = 16", "value differs")},
        {"a sign is no integer", kCpu + "PARAMETER C_DATA_WIDTH = +16; END", Numeric(), false,
         Unmatched("PARAMETER C_DATA_WIDTH = +16", "PARAMETER C_DATA_WIDTH = 16", "value differs")},
        {"no digits after the prefix", kCpu + "PARAMETER C_DATA_WIDTH = 0x; END", Numeric(), false,
         Unmatched("PARAMETER C_DATA_WIDTH = 0x", "PARAMETER C_DATA_WIDTH = 16", "value differs")},
        {"sub-property", "PORT sys_clk = sys_clk, CLK_FREQ = 0x5F5E100", Numeric(), true, ""},
        {"bus interface sub-property", kCpu + "BUS_INTERFACE DPLB = plb_0, POSITION = 1; END", Numeric(),
         true, ""},
        {"sub-property off", "PORT sys_clk = sys_clk, CLK_FREQ = 0x5F5E100", MhsCheckOptions{}, false,
         "does not include, at system level: PORT sys_clk = sys_clk, CLK_FREQ = 0x5F5E100\n"
         "  the container has PORT sys_clk = sys_clk, DIR = I, CLK_FREQ = 100000000  (lacks CLK_FREQ = "
         "0x5F5E100)"},
    };
    Check(cases, *board);

    // 256 digits after the leading zeros still compare by value; 257 are bytes.
    const std::unique_ptr<Mhs> long_values =
        Parse("BEGIN kest_cpu; PARAMETER INSTANCE = cpu_0; PARAMETER A = " + wide +
              "; PARAMETER B = " + too_wide + "; END");
    // Leading zeros do not count towards the limit: "000" and 256 ones are 259 characters but 256
    // digits, and equal the container's value. One digit more and the values are bytes, so the
    // single added zero in front of the 257 ones is enough to make them differ, with the plain
    // reason and no "is not" part.
    const std::vector<InclusionCase> long_cases = {
        {"256 digits", kCpu + "PARAMETER A = 000" + wide + "; END", Numeric(), true, ""},
        {"257 digits", kCpu + "PARAMETER B = 0" + too_wide + "; END", Numeric(), false,
         Unmatched("PARAMETER B = 0" + too_wide, "PARAMETER B = " + too_wide, "value differs")},
    };
    Check(long_cases, *long_values);

    // The value of PARAMETER INSTANCE names the instance: bytes, always.
    const std::unique_ptr<Mhs> numbered = Parse("BEGIN kest_cpu; PARAMETER INSTANCE = 10; END");
    // 0xA is 10, so a comparison by value would take the two for the same instance and the
    // inclusion would hold. Instances are found by the bytes of their names, even with
    // numeric_values set.
    const std::unique_ptr<Mhs> hex_named = Parse("BEGIN kest_cpu; PARAMETER INSTANCE = 0xA; END");
    EXPECT_FALSE(MhsInclusion::Includes(numbered.get(), hex_named.get(), Numeric()));
}

TEST_F(CheckRules, PlaceholdersInInclusion)
{
    // Unmatched closes the parenthesis itself, so the case that uses it passes "value differs)"
    // followed by this note without its last character. The result reads "(value differs) (a
    // placeholder? set MhsCheckOptions::placeholders)". The sub-property case does not go through
    // Unmatched and appends the note whole.
    const std::string note = " (a placeholder? set MhsCheckOptions::placeholders)";
    // A glob has to cover the whole value: 0x5* matches 0x50000000 and 0x5 does not. With the
    // option off the note appears only where a placeholder met another value of the same name: for
    // CLK_FREQ = ${any}, but not for SIGIS, which the port lacks, nor for the plain 5. The
    // backslash in "?\?-" keeps the two question marks and the dash from being read as a trigraph.
    // An unknown placeholder is an error of its own, worded without "does not include".
    const std::vector<InclusionCase> cases = {
        {"any", kCpu + "PARAMETER C_BUILD_STAMP = ${any}; END", Placeholders(), true, ""},
        {"any still needs the entry", kCpu + "PARAMETER C_BUILD_STAMPS = ${any}; END", Placeholders(), false,
         kCpuHas + "PARAMETER C_BUILD_STAMPS = ${any}\n  the container's cpu_0 has no PARAMETER named "
                   "C_BUILD_STAMPS, "
                   "only INSTANCE, C_DATA_WIDTH, C_BASEADDR, C_BUILD_STAMP; did you mean C_BUILD_STAMP?"},
        {"glob", kCpu + "PARAMETER C_BASEADDR = ${glob:0x5*}; END", Placeholders(), true, ""},
        {"glob with ?", kCpu + "PARAMETER C_BUILD_STAMP = ${glob:2027-?\?-0?}; END", Placeholders(), true,
         ""},
        {"glob that fails", kCpu + "PARAMETER C_BASEADDR = ${glob:0x4*}; END", Placeholders(), false,
         Unmatched("PARAMETER C_BASEADDR = ${glob:0x4*}", "PARAMETER C_BASEADDR = 0x50000000",
                   "does not match ${glob:0x4*}")},
        {"glob is whole", kCpu + "PARAMETER C_BASEADDR = ${glob:0x5}; END", Placeholders(), false,
         Unmatched("PARAMETER C_BASEADDR = ${glob:0x5}", "PARAMETER C_BASEADDR = 0x50000000",
                   "does not match ${glob:0x5}")},
        {"number", kCpu + "PARAMETER C_BASEADDR = ${number}; END", Placeholders(), true, ""},
        {"not a number", kCpu + "PARAMETER C_BUILD_STAMP = ${number}; END", Placeholders(), false,
         Unmatched("PARAMETER C_BUILD_STAMP = ${number}", "PARAMETER C_BUILD_STAMP = 2027-01-02",
                   "does not match ${number}")},
        {"sub-property", "PORT sys_clk = sys_clk, CLK_FREQ = ${number}", Placeholders(), true, ""},
        {"sub-property that fails", "PORT sys_clk = sys_clk, CLK_FREQ = ${glob:5*}", Placeholders(), false,
         "does not include, at system level: PORT sys_clk = sys_clk, CLK_FREQ = ${glob:5*}\n"
         "  the container has PORT sys_clk = sys_clk, DIR = I, CLK_FREQ = 100000000  (lacks CLK_FREQ = "
         "${glob:5*})"},
        {"off: bytes, with a note", kCpu + "PARAMETER C_BUILD_STAMP = ${any}; END", MhsCheckOptions{}, false,
         Unmatched("PARAMETER C_BUILD_STAMP = ${any}", "PARAMETER C_BUILD_STAMP = 2027-01-02",
                   "value differs)" + note.substr(0, note.size() - 1))},
        {"off: a sub-property value, with a note", "PORT sys_clk = sys_clk, CLK_FREQ = ${any}",
         MhsCheckOptions{}, false,
         "does not include, at system level: PORT sys_clk = sys_clk, CLK_FREQ = ${any}\n"
         "  the container has PORT sys_clk = sys_clk, DIR = I, CLK_FREQ = 100000000  (lacks CLK_FREQ = "
         "${any})" +
             note},
        {"off: no note for a sub-property the container's entry does not hold",
         "PORT sys_clk = sys_clk, SIGIS = ${any}", MhsCheckOptions{}, false,
         "does not include, at system level: PORT sys_clk = sys_clk, SIGIS = ${any}\n"
         "  the container has PORT sys_clk = sys_clk, DIR = I, CLK_FREQ = 100000000  (lacks SIGIS = "
         "${any})"},
        {"off: no note for a sub-property value that is no placeholder",
         "PORT sys_clk = sys_clk, CLK_FREQ = 5", MhsCheckOptions{}, false,
         "does not include, at system level: PORT sys_clk = sys_clk, CLK_FREQ = 5\n"
         "  the container has PORT sys_clk = sys_clk, DIR = I, CLK_FREQ = 100000000  (lacks CLK_FREQ = 5)"},
        {"off: a placeholder written as the value still matches its bytes",
         kCpu + "PARAMETER C_DATA_WIDTH = 16; END", MhsCheckOptions{}, true, ""},
        {"the IP name after BEGIN",
         "BEGIN ${glob:kest_c*}; PARAMETER INSTANCE = cpu_0; PARAMETER C_DATA_WIDTH = 16; END",
         Placeholders(), true, ""},
        {"an IP name that does not match", "BEGIN ${glob:kest_u*}; PARAMETER INSTANCE = cpu_0; END",
         Placeholders(), false,
         "does not include, in instance cpu_0: BEGIN ${glob:kest_u*}: the container's cpu_0 is a kest_cpu"},
        {"unknown placeholder", kCpu + "PARAMETER C_BUILD_STAMP = ${date}; END", Placeholders(), false,
         "PARAMETER C_BUILD_STAMP = ${date}: ${date} is no placeholder: one of ${any}, ${number} or "
         "${glob:PATTERN} was meant"},
        {"unknown placeholder in a sub-property", "PORT sys_clk = sys_clk, CLK_FREQ = ${freq}",
         Placeholders(), false,
         "PORT sys_clk = sys_clk, CLK_FREQ = ${freq}: ${freq} is no placeholder: one of ${any}, ${number} or "
         "${glob:PATTERN} was meant"},
        {"the instance name is read as written",
         "BEGIN kest_cpu; PARAMETER INSTANCE = ${any}; PARAMETER C_DATA_WIDTH = 16; END", Placeholders(),
         false,
         "does not include instance ${any}: the container has no instance of that name, only cpu_0, dbg_0"},
    };
    Check(cases, *board);
}

TEST_F(CheckRules, IgnoreRulesInInclusion)
{
    // The board holds one C_BUILD_STAMP and the contained text another, which makes 2 entries, 1
    // on each side. The count is appended to failures of a comparison only: a case that passes has
    // an empty explanation even when entries were ignored.
    const std::string tally1 =
        "\n  2 entries ignored by 1 rule: 1 in the container, 1 in the contained description";
    // An instance left out whole counts as one entry, however many it holds: dbg_0 on both sides
    // gives 2. A rule that matches nothing fails the check even if the comparison would hold, and
    // with several rules the message names the one without a match. A rule with an instance
    // pattern reaches entries inside instances only, so "*: PORT sys_clk" does not find the
    // system-level port. "PARAMETER *" spares INSTANCE, while naming it outright is refused.
    const std::vector<InclusionCase> cases = {
        {"an entry at every level", kCpu + "PARAMETER C_BUILD_STAMP = 2026-12-31; END",
         Ignoring({"PARAMETER C_BUILD_STAMP"}), true, ""},
        {"a pattern", kCpu + "PARAMETER C_BUILD_STAMP = 2026-12-31; END", Ignoring({"PARAMETER C_BUILD_*"}),
         true, ""},
        {"in matching instances", kCpu + "PORT dbg_clk = other; END", Ignoring({"cpu_*: PORT dbg_*"}), true,
         ""},
        {"whole instances",
         "BEGIN kest_debug; PARAMETER INSTANCE = dbg_0; PORT tck = tck2; END; PARAMETER VERSION = 2.1.0",
         Ignoring({"BEGIN kest_debug*"}), true, ""},
        {"a side left empty describes nothing",
         "BEGIN kest_debug; PARAMETER INSTANCE = dbg_0; PORT tck = tck2; END",
         Ignoring({"BEGIN kest_debug*"}), false,
         "the expected description is empty: it checks nothing"
         "\n  2 entries ignored by 1 rule: 1 in the container, 1 in the contained description"},
        {"a sub-property", "PORT sys_clk = sys_clk, DIR = I, CLK_FREQ = 50000000",
         Ignoring({"PORT *, CLK_FREQ"}), true, ""},
        {"a failure ends with the count",
         kCpu + "PARAMETER C_DATA_WIDTH = 32; PARAMETER C_BUILD_STAMP = 2026-12-31; END",
         Ignoring({"PARAMETER C_BUILD_STAMP"}), false,
         Unmatched("PARAMETER C_DATA_WIDTH = 32", "PARAMETER C_DATA_WIDTH = 16", "value differs") + tally1},
        {"ignored on one side only: explained as ignored",
         "BEGIN kest_dbg; PARAMETER INSTANCE = dbg_0; END; PARAMETER VERSION = 2.1.0",
         Ignoring({"BEGIN kest_debug"}), false,
         "does not include instance dbg_0: the container's dbg_0 is ignored (BEGIN kest_debug)"
         "\n  1 entry ignored by 1 rule: 1 in the container, 0 in the contained description"},
        {"a rule that matches nothing", kCpu + "PARAMETER C_DATA_WIDTH = 16; END",
         Ignoring({"PARAMETER C_BUILD_STAMPS"}), false,
         "ignore rule 'PARAMETER C_BUILD_STAMPS' matched nothing"},
        {"the second rule matches nothing", kCpu + "PARAMETER C_DATA_WIDTH = 16; END",
         Ignoring({"PARAMETER C_BUILD_STAMP", "cpu_*: PORT sys_*"}), false,
         "ignore rule 'cpu_*: PORT sys_*' matched nothing"},
        {"an instance rule does not reach the system level", "PORT sys_clk = sys_clk",
         Ignoring({"*: PORT sys_clk"}), false, "ignore rule '*: PORT sys_clk' matched nothing"},
        {"a keyword is exact", "PORT sys_clk = sys_clk", Ignoring({"parameter VERSION"}), false,
         "ignore rule 'parameter VERSION' does not read as [INSTANCE: ]BEGIN IPNAME or [INSTANCE: ]KEYWORD "
         "NAME[, SUBNAME]"},
        {"no value part", "PORT sys_clk = sys_clk", Ignoring({"PARAMETER VERSION = 2.1.0"}), false,
         "ignore rule 'PARAMETER VERSION = 2.1.0' does not read as [INSTANCE: ]BEGIN IPNAME or [INSTANCE: "
         "]KEYWORD NAME[, SUBNAME]"},
        {"no name", "PORT sys_clk = sys_clk", Ignoring({"PORT"}), false,
         "ignore rule 'PORT' does not read as [INSTANCE: ]BEGIN IPNAME or [INSTANCE: ]KEYWORD NAME[, "
         "SUBNAME]"},
        {"no wildcard keyword", "PORT sys_clk = sys_clk", Ignoring({"* sys_clk"}), false,
         "ignore rule '* sys_clk' does not read as [INSTANCE: ]BEGIN IPNAME or [INSTANCE: ]KEYWORD NAME[, "
         "SUBNAME]"},
        {"PARAMETER INSTANCE", "PORT sys_clk = sys_clk", Ignoring({"PARAMETER INSTANCE"}), false,
         "ignore rule 'PARAMETER INSTANCE' would leave out the names of the instances: PARAMETER INSTANCE is "
         "never ignored"},
        {"a parameter pattern leaves the instance name alone", kCpu + "PARAMETER C_X = 1; END",
         Ignoring({"cpu_0: PARAMETER *"}), true, ""},
    };
    Check(cases, *board);

    // The instance pattern splits at the first ": ", so names may hold ':'.
    const std::unique_ptr<Mhs> colons =
        Parse("BEGIN kest_cpu; PARAMETER INSTANCE = top:cpu; PORT dbg = x; PORT clk = c; END");
    // In "top:*: PORT dbg" the first colon is followed by a star, not a space, so the split falls
    // after "top:*". That pattern matches top:cpu, both dbg ports are left out, and their values x
    // and y do not matter.
    Check({{"a name with ':'", "BEGIN kest_cpu; PARAMETER INSTANCE = top:cpu; PORT dbg = y; END",
            Ignoring({"top:*: PORT dbg"}), true, ""}},
          *colons);

    // The lax rules look at the container before anything is ignored: its
    // only port ignored, the kind is not missing.
    const std::unique_ptr<Mhs> one_port =
        Parse("BEGIN kest_cpu; PARAMETER INSTANCE = cpu_1; PORT dbg_x = d; END");
    // The one port of the container, dbg_x, is ignored and the contained description asks for
    // another, so the answer is no. The explanation therefore names no ports that do exist, unlike
    // the strict case above that lists "only INSTANCE, ...", and the count at its end tells where
    // dbg_x went.
    MhsCheckOptions lax = Ignoring({"PORT dbg_*"});
    lax.strict = false;
    Check({{"lax: not a missing kind", "BEGIN kest_cpu; PARAMETER INSTANCE = cpu_1; PORT other = 1; END", lax,
            false,
            "does not include, by the lax rules, in instance cpu_1: PORT other = 1\n  the container's cpu_1 "
            "has no PORT named "
            "other"
            "\n  1 entry ignored by 1 rule: 1 in the container, 0 in the contained description"}},
          *one_port);
}

// The two sides are not interchangeable: entries of the first are printed with "-", those of the
// second with "+", and the count names them in that order. A ${any} in the first is compared as
// bytes, so swapping the texts of a row can turn equal into different.
struct EqualityCase {
    const char* what;
    std::string first;
    std::string second; // the expected side: placeholders stand here
    MhsCheckOptions options;
    bool equals;
    std::string explanation; // exactly
};

// Equality, and a golden file: the golden text is read in the Lines form and
// compared as the second side, as MatchesGoldenMhs compares it.
void CheckEquality(const std::vector<EqualityCase>& cases)
{
    // Runs each row twice, first with both sides parsed from the one-line text and then with the
    // second side read again as a golden text. One expected explanation serves both, so the two
    // ways of reading the text have to give the same description.
    for (const EqualityCase& c : cases) {
        SCOPED_TRACE(std::string(c.what) + ": " + c.first + " | " + c.second);
        bool clean = false;
        const std::unique_ptr<Mhs> first = Parse(c.first, &clean);
        ASSERT_TRUE(clean);
        const std::unique_ptr<Mhs> second = Parse(c.second, &clean);
        ASSERT_TRUE(clean);
        EXPECT_EQ(c.equals, MhsInclusion::Equals(first.get(), second.get(), c.options));
        EXPECT_EQ(c.explanation, Str(MhsInclusion::ExplainDifferences(first.get(), second.get(), c.options)));
        // The list of differences has to be empty exactly when the sides are equal. That includes
        // rows whose options are refused: two identical texts with a rule that matches nothing are
        // expected to be unequal and to have a total above zero.
        EXPECT_EQ(c.equals, MhsInclusion::Differences(first.get(), second.get(), c.options).total == 0);

        std::string golden_text;
        // Each semicolon becomes a line break, which leaves the space after it at the start of the
        // next line. The replacement knows nothing of values, so a row's second text may use a
        // semicolon only between entries.
        for (char ch : c.second) golden_text += ch == ';' ? '\n' : ch;
        Mhs golden;
        const KestHardwareTestUtils::MhsPopulation record = KestHardwareTestUtils::MhsPopulation::Populate(
            StringBase(golden_text.c_str()), &golden, KestHardwareTestUtils::MhsTextForm::Lines);
        // A golden text read with errors could lack entries and still be compared, so the row
        // stops here before the explanation is looked at. As in Check, the ASSERT ends this
        // function and skips the rows that follow.
        ASSERT_EQ(0, record.ErrorCount());
        // The explanation alone is checked for the golden side. Rows that expect equality expect
        // an empty text, so a difference that appears only through the Lines form still fails.
        EXPECT_EQ(c.explanation, Str(MhsInclusion::ExplainDifferences(first.get(), &golden, c.options)));
    }
}

// Gives both sides a system-level entry on which they agree, also where one side has nothing else.
// It is an ordinary parameter to the rules: under "PARAMETER *" it is ignored along with C, which
// is why the last row of the list-by-list table counts 3 entries, VERSION and C in the first and
// VERSION in the second.
const std::string kSys = "PARAMETER VERSION = 2.1.0; ";

TEST_F(CheckRules, EachOptionInEqualityAndGoldenFiles)
{
    const std::string cpu = "BEGIN kest_cpu; PARAMETER INSTANCE = cpu_0; ";
    const std::string c16 = kSys + cpu + "PARAMETER C = 16; END";
    const std::string c0x10 = kSys + cpu + "PARAMETER C = 0x10; END";
    const std::string c0x11 = kSys + cpu + "PARAMETER C = 0x11; END";
    // Stops right after "C = " so that each row adds the value of its second side, such as 0x10 or
    // ${any}. A changed value is one entry, shown as a pair of "-" and "+" lines, while an
    // instance under another name counts as two, one for each name.
    const std::string changed16 = "differs in 1 entry: 1 in instance cpu_0\n  in instance cpu_0:\n"
                                  "    - PARAMETER C = 16\n    + PARAMETER C = ";
    // The two stamped texts are c16 with one parameter more, of value 1 or 2. Once C_BUILD_STAMP
    // is ignored they equal each other and c16 itself, so the rule is tested both with a match on
    // each side and with a match on one.
    const std::string stamp = kSys + cpu + "PARAMETER C = 16; PARAMETER C_BUILD_STAMP = 1; END";
    const std::string stamp2 = kSys + cpu + "PARAMETER C = 16; PARAMETER C_BUILD_STAMP = 2; END";
    // Placeholders take what exact matches leave. With ports p = 1 and p = 2 against ${any} and 1,
    // pairing in the written order would give 1 to ${any} and leave 2 facing 1, a difference;
    // pairing the equal 1s first leaves 2 for ${any}. In the sub-property row 0x1 is 1 and
    // 0b1100100 is 100.
    const std::vector<EqualityCase> cases = {
        {"off: bytes", c16, c0x10, MhsCheckOptions{}, false, changed16 + "0x10"},
        {"numbers by value", c16, c0x10, Numeric(), true, ""},
        {"another value", c16, c0x11, Numeric(), false, changed16 + "0x11"},
        {"numbers in sub-properties", kSys + "PORT p = 1, CLK_FREQ = 100",
         kSys + "PORT p = 0x1, CLK_FREQ = 0b1100100", Numeric(), true, ""},
        {"the instance name is bytes", kSys + "BEGIN kest_cpu; PARAMETER INSTANCE = 10; END",
         kSys + "BEGIN kest_cpu; PARAMETER INSTANCE = 0xA; END", Numeric(), false,
         "differs in 2 entries: instance 10, instance 0xA\n  instance 10:\n    - BEGIN kest_cpu\n"
         "  instance 0xA:\n    + BEGIN kest_cpu"},
        {"any", c16, kSys + cpu + "PARAMETER C = ${any}; END", Placeholders(), true, ""},
        {"glob", c16, kSys + cpu + "PARAMETER C = ${glob:1?}; END", Placeholders(), true, ""},
        {"a placeholder of the first side is bytes", kSys + cpu + "PARAMETER C = ${any}; END", c16,
         Placeholders(), false,
         "differs in 1 entry: 1 in instance cpu_0\n  in instance cpu_0:\n    - PARAMETER C = ${any}\n    + "
         "PARAMETER C = 16"},
        {"the IP name after BEGIN", c16,
         kSys + "BEGIN ${glob:kest_*}; PARAMETER INSTANCE = cpu_0; PARAMETER C = 16; END", Placeholders(),
         true, ""},
        {"off: placeholders are bytes", c16, kSys + cpu + "PARAMETER C = ${any}; END", MhsCheckOptions{},
         false, changed16 + "${any}"},
        // Exact matches pair first: the placeholder takes the entry left over.
        {"exact before placeholders", kSys + "PORT p = 1; PORT p = 2", kSys + "PORT p = ${any}; PORT p = 1",
         Placeholders(), true, ""},
        {"unknown placeholder", c16, kSys + cpu + "PARAMETER C = ${whatever}; END", Placeholders(), false,
         "PARAMETER C = ${whatever}: ${whatever} is no placeholder: one of ${any}, ${number} or "
         "${glob:PATTERN} was meant"},
        {"ignored entries", stamp, stamp2, Ignoring({"PARAMETER C_BUILD_STAMP"}), true, ""},
        {"ignored on one side only", stamp, c16, Ignoring({"PARAMETER C_BUILD_STAMP"}), true, ""},
        {"an ignored sub-property", kSys + "PORT p = 1, CLK_FREQ = 5", kSys + "PORT p = 1",
         Ignoring({"PORT p, CLK_FREQ"}), true, ""},
        {"ignored whole instances", kSys + "BEGIN kest_debug; PARAMETER INSTANCE = dbg; END", kSys,
         Ignoring({"BEGIN kest_deb*"}), true, ""},
        {"a difference ends with the count", stamp, c0x11, Ignoring({"PARAMETER C_BUILD_STAMP"}), false,
         changed16 + "0x11\n  1 entry ignored by 1 rule: 1 in the first, 0 in the second"},
        {"a rule that matches nothing", c16, c16, Ignoring({"PARAMETER C_BUILD_STAMP"}), false,
         "ignore rule 'PARAMETER C_BUILD_STAMP' matched nothing"},
        {"a rule that does not read", c16, c16, Ignoring({"PORT p, "}), false,
         "ignore rule 'PORT p, ' does not read as [INSTANCE: ]BEGIN IPNAME or [INSTANCE: ]KEYWORD NAME[, "
         "SUBNAME]"},
        {"every option at once", stamp,
         kSys + "BEGIN ${any}; PARAMETER INSTANCE = cpu_0; PARAMETER C = 0x10; END",
         [] {
             // Called on the spot, so the row can hold options with three settings. Each is needed
             // for the row to be equal: the rule drops the stamp that only the first side has,
             // numbers by value match 16 with 0x10, and the placeholder matches ${any} with
             // kest_cpu.
             MhsCheckOptions all = Ignoring({"PARAMETER C_BUILD_*"});
             all.numeric_values = true;
             all.placeholders = true;
             return all;
         }(),
         true, ""},
    };
    CheckEquality(cases);
}

// The answer of an equality under ignore rules decides each list as the
// walk reaches it, the explanation and the differences from both sides
// marked first: each case holds all three to one answer. Kept entries and
// sub-properties in step around ignored ones, lists out of step, rules
// that match only where the walk goes, and rules of some instances only.
TEST_F(CheckRules, IgnoreRulesInEqualityListByList)
{
    const std::string ip = "BEGIN ip; PARAMETER INSTANCE = ";
    // Both instances hold the same dbg port, so a rule for u_* has one match and one entry it has
    // to leave alone. A rule applied without its instance pattern would drop both, and the row
    // where v_1 loses its port would wrongly come out equal.
    const std::string two = ip + "u_1; PORT dbg = 1; PORT a = 1; END; " + ip + "v_1; PORT dbg = 1; END";
    const std::string dbg = "PORT dbg = 1";
    // CLK_FREQ stands between two sub-properties that are compared, so after skipping it the walk
    // has to pick up again at SIGIS. When the entry does differ, the expected text still prints it
    // in full, the ignored CLK_FREQ included.
    const std::string kept = "PORT a = 1, DIR = I, CLK_FREQ = 5, SIGIS = CLK";
    // What counts as a match differs by level. The port tck inside an instance left out whole does
    // not count for the rule "PORT tck", which then matched nothing; a CLK_FREQ inside an entry
    // left out by another rule does count for "PORT *, CLK_FREQ". Rules on sub-properties add up
    // per entry: DIR of port b is dropped on both sides, 2 ignored, while the same change in port
    // c stays the 1 difference.
    const std::vector<EqualityCase> cases = {
        {"an ignored entry between kept ones, first side", kSys + "PORT a = 1; PORT dbg = 2; PORT b = 3",
         kSys + "PORT a = 1; PORT b = 3", Ignoring({"PORT dbg"}), true, ""},
        {"an ignored entry between kept ones, second side", kSys + "PORT a = 1; PORT b = 3",
         kSys + "PORT a = 1; PORT dbg = 2; PORT b = 3", Ignoring({"PORT dbg"}), true, ""},
        {"ignored sub-properties of other values between kept ones", kSys + kept,
         kSys + "PORT a = 1, DIR = I, CLK_FREQ = 7, SIGIS = CLK", Ignoring({"PORT *, CLK_FREQ"}), true, ""},
        {"an ignored sub-property on one side only", kSys + kept, kSys + "PORT a = 1, DIR = I, SIGIS = CLK",
         Ignoring({"PORT *, CLK_FREQ"}), true, ""},
        {"a kept sub-property differs", kSys + kept, kSys + "PORT a = 1, DIR = O, CLK_FREQ = 5, SIGIS = CLK",
         Ignoring({"PORT *, CLK_FREQ"}), false,
         "differs in 1 entry: 1 at system level\n  at system level:\n    - " + kept +
             "\n    + PORT a = 1, "
             "DIR = O, CLK_FREQ = 5, SIGIS = CLK\n  2 entries ignored by 1 rule: 1 in the first, 1 in the "
             "second"},
        {"a kept entry after an ignored one differs", kSys + "PORT dbg = 1; PORT a = 1", kSys + "PORT a = 2",
         Ignoring({"PORT dbg"}), false,
         "differs in 1 entry: 1 at system level\n  at system level:\n    - PORT a = 1\n    + PORT a = 2\n"
         "  1 entry ignored by 1 rule: 1 in the first, 0 in the second"},
        {"out of step", kSys + "PORT a = 1; PORT x = 9; PORT b = 2", kSys + "PORT b = 2; PORT a = 1",
         Ignoring({"PORT x"}), true, ""},
        {"a rule of some instances", kSys + two,
         kSys + ip + "u_1; PORT a = 1; END; " + ip + "v_1; PORT dbg = 1; END", Ignoring({"u_*: PORT dbg"}),
         true, ""},
        {"a rule of some instances leaves the others", kSys + two,
         kSys + ip + "u_1; PORT a = 1; END; " + ip + "v_1; END", Ignoring({"u_*: PORT dbg"}), false,
         "differs in 1 entry: 1 in instance v_1\n  in instance v_1:\n    - " + dbg +
             "\n  1 entry ignored by 1 rule: 1 in the first, 0 in the second"},
        {"a rule whose only match lies in an instance left out whole",
         kSys + "BEGIN kest_debug; PARAMETER INSTANCE = dbg; PORT tck = 1; END", kSys,
         Ignoring({"BEGIN kest_debug", "PORT tck"}), false, "ignore rule 'PORT tck' matched nothing"},
        {"a sub-property rule matches in an entry another rule leaves out",
         kSys + "PORT dbg = 1, CLK_FREQ = 5; PORT a = 1", kSys + "PORT a = 1",
         Ignoring({"PORT dbg", "PORT *, CLK_FREQ"}), true, ""},
        {"a sub-property rule of entries without it matches nothing", kSys + "PORT a = 1",
         kSys + "PORT a = 1", Ignoring({"PORT a, CLK_FREQ"}), false,
         "ignore rule 'PORT a, CLK_FREQ' matched nothing"},
        {"sub-property rules of every entry and of one entry, on that entry", kSys + kept,
         kSys + "PORT a = 1, DIR = O, CLK_FREQ = 7, SIGIS = CLK",
         Ignoring({"PORT *, CLK_FREQ", "PORT a, DIR"}), true, ""},
        {"sub-property rules of every entry and of another entry", kSys + kept + "; PORT b = 2, DIR = I",
         kSys + "PORT a = 1, DIR = I, CLK_FREQ = 7, SIGIS = CLK; PORT b = 2, DIR = O",
         Ignoring({"PORT *, CLK_FREQ", "PORT b, DIR"}), true, ""},
        {"sub-property rules of one entry leave the next entry's alone",
         kSys + "PORT b = 2, DIR = I; PORT c = 3, DIR = I", kSys + "PORT b = 2, DIR = O; PORT c = 3, DIR = O",
         Ignoring({"PORT b, DIR"}), false,
         "differs in 1 entry: 1 at system level\n  at system level:\n    - PORT c = 3, DIR = I\n    + PORT c "
         "= "
         "3, DIR = O\n  2 entries ignored by 1 rule: 1 in the first, 1 in the second"},
        {"every parameter but the instance's name", kSys + ip + "u; PARAMETER C = 1; END",
         kSys + ip + "u; END", Ignoring({"PARAMETER *"}), true, ""},
        {"the instance's name is still compared", kSys + ip + "u; PARAMETER C = 1; END", kSys + ip + "w; END",
         Ignoring({"PARAMETER *"}), false,
         "differs in 2 entries: instance u, instance w\n  instance u:\n    - BEGIN ip\n  instance w:\n"
         "    + BEGIN ip\n  3 entries ignored by 1 rule: 2 in the first, 1 in the second"},
    };
    CheckEquality(cases);
}

// An instance whose namesake on the other side the rules leave out is told
// as ignored there, not as missing; the one left out is no difference of
// its own, and the count at the end holds it.
TEST_F(CheckRules, EqualityTellsAnInstanceIgnoredOnOneSide)
{
    // The two texts share the instance name dbg and differ in the IP name, so "BEGIN kest_debug"
    // leaves out the instance on one side and not its namesake on the other. Giving them different
    // names would turn this into the third case, where the ignored instance shows only in the
    // count.
    const std::string debug = kSys + "BEGIN kest_debug; PARAMETER INSTANCE = dbg; END";
    const std::string cpu = kSys + "BEGIN kest_cpu; PARAMETER INSTANCE = dbg; END";
    // The total is 1 in all three cases since the rule takes out one instance on one side; each
    // case adds which side it was.
    const std::string tally = "\n  1 entry ignored by 1 rule: ";
    CheckEquality({
        {"ignored in the first", debug, cpu, Ignoring({"BEGIN kest_debug"}), false,
         "differs in 1 entry: instance dbg\n  instance dbg:\n    + BEGIN kest_cpu\n"
         "      the first's dbg is ignored (BEGIN kest_debug)" +
             tally + "1 in the first, 0 in the second"},
        {"ignored in the second", cpu, debug, Ignoring({"BEGIN kest_debug"}), false,
         "differs in 1 entry: instance dbg\n  instance dbg:\n    - BEGIN kest_cpu\n"
         "      the second's dbg is ignored (BEGIN kest_debug)" +
             tally + "0 in the first, 1 in the second"},
        {"no namesake: only in the first", kSys + "BEGIN kest_cpu; PARAMETER INSTANCE = cpu; END", debug,
         Ignoring({"BEGIN kest_debug"}), false,
         "differs in 1 entry: instance cpu\n  instance cpu:\n    - BEGIN kest_cpu" + tally +
             "0 in the first, 1 in the second"},
    });
    const std::unique_ptr<Mhs> first = Parse(debug);
    const std::unique_ptr<Mhs> second = Parse(cpu);
    // The same pair as the first case above, asked for as a list, so that the single fields can be
    // checked and not only the text made from them.
    const KestHardwareTestUtils::MhsDifferenceList list =
        MhsInclusion::Differences(first.get(), second.get(), Ignoring({"BEGIN kest_debug"}));
    // Exactly one: the instance the rule leaves out adds no difference of its own. It has to be an
    // ASSERT, because the next line reads element 0, which an empty list does not have.
    ASSERT_EQ(1u, list.differences.size());
    const KestHardwareTestUtils::MhsDifference& d = list.differences[0];
    EXPECT_EQ(KestHardwareTestUtils::MhsDifference::IGNORED_INSTANCE, d.what);
    // The ignored instance gives no text on its own side. What the first side held is told through
    // the ignored field instead, which carries the rule as written, the same words the explanation
    // puts in parentheses.
    EXPECT_EQ("", Str(d.first));
    EXPECT_EQ("BEGIN kest_cpu", Str(d.second));
    EXPECT_EQ("BEGIN kest_debug", Str(d.ignored));
    EXPECT_EQ("dbg", Str(d.instance));
}

// The reverse question to InclusionCase: excludes is true when nothing described in absent is
// found in the board, and the explanation is then empty. A value that fails to match is a success
// here, as with the glob 0x4* against 0x50000000.
struct AbsenceCase {
    const char* what;
    std::string absent;
    MhsCheckOptions options;
    bool excludes;
    std::string explanation; // exactly
};

TEST_F(CheckRules, EachOptionInAbsence)
{
    // Once the rules are applied, an instance with no entry left but its name asks for the absence
    // of the whole instance. In the row with C_X that makes dbg_0 itself present, a failure. This
    // is why the row that ignores tck also holds PORT other = 1: it keeps an entry in dbg_0, so
    // the question stays about entries and the answer is that none is present.
    const std::vector<AbsenceCase> cases = {
        {"off: bytes, so absent", kCpu + "PARAMETER C_DATA_WIDTH = 0x10; END", MhsCheckOptions{}, true, ""},
        {"numbers: present", kCpu + "PARAMETER C_DATA_WIDTH = 0x10; END", Numeric(), false,
         "does not exclude, in instance cpu_0: PARAMETER C_DATA_WIDTH = 0x10 is present"},
        {"any: present whatever its value", kCpu + "PARAMETER C_BUILD_STAMP = ${any}; END", Placeholders(),
         false, "does not exclude, in instance cpu_0: PARAMETER C_BUILD_STAMP = ${any} is present"},
        {"glob: absent", kCpu + "PARAMETER C_BASEADDR = ${glob:0x4*}; END", Placeholders(), true, ""},
        {"an ignored entry is not present", kCpu + "PORT dbg_clk = clk; PORT other = 1; END",
         Ignoring({"PORT dbg_*"}), true, ""},
        {"an ignored instance is not present",
         "BEGIN kest_dbg; PARAMETER INSTANCE = dbg_0; END; PORT sys_rst = r", Ignoring({"BEGIN kest_debug"}),
         true, ""},
        {"nor are its entries",
         "BEGIN kest_debug; PARAMETER INSTANCE = dbg_0; PORT tck = jtag_tck; PORT other = 1; END; PORT "
         "sys_rst = r",
         Ignoring({"dbg_0: PORT tck"}), true, ""},
        {"an instance left with only its name stands for the whole",
         "BEGIN kest_debug; PARAMETER INSTANCE = dbg_0; PARAMETER C_X = 1; END",
         Ignoring({"dbg_0: PARAMETER C_X"}), false,
         "does not exclude, instance dbg_0 is present (BEGIN kest_debug)\n"
         "  1 entry ignored by 1 rule: 0 in the container, 1 in the absent description"},
        {"a rule that matches nothing", kCpu + "PORT x = y; END", Ignoring({"PORT nothing_*"}), false,
         "ignore rule 'PORT nothing_*' matched nothing"},
    };
    for (const AbsenceCase& c : cases) {
        SCOPED_TRACE(std::string(c.what) + ": " + c.absent);
        bool clean = false;
        const std::unique_ptr<Mhs> absent = Parse(c.absent, &clean);
        // This loop stands in the test body, so the ASSERT ends the whole test, unlike the one in
        // Check.
        ASSERT_TRUE(clean);
        EXPECT_EQ(c.excludes, MhsInclusion::Excludes(board.get(), absent.get(), c.options));
        EXPECT_EQ(c.explanation, Str(MhsInclusion::ExplainPresences(board.get(), absent.get(), c.options)));
        // Holds the list to the same answer as Excludes and the explanation. For the rule that
        // matches nothing the list must not be empty, although the board has no port x and nothing
        // is present.
        EXPECT_EQ(c.excludes, MhsInclusion::Presences(board.get(), absent.get(), c.options).total == 0);
    }
}

} // namespace
