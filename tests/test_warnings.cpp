// Warnings and hints: what reads legally but is almost always a mistake,
// and one sentence of help beside a report whose message leaves the reader
// guessing. Neither changes a count, a report or an answer of the rules.
#include <KestHardwareTestUtils/MhsPopulation.h>

#include "TestSupport.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace kest_test {
namespace {

using KestHardwareTestUtils::MhsCheckOptions;
using KestHardwareTestUtils::MhsParseReport;
using KestHardwareTestUtils::MhsPopulation;
using KestHardwareTestUtils::MhsTextForm;

// A warning or a report as the tests state it: where, what, and its hint.
struct Note {
    // Both count from 1, and the column is that of the statement's first non-blank character. In
    // "BEGN cpu; END; PROT a = b" the END stands at 1:11 and PROT at 1:16.
    int line, column;
    // An empty hint is an expectation too: it states that the report offers no help, and a hint
    // that appears there fails the comparison.
    std::string message, hint;
    // EXPECT_EQ on two vectors of notes rests on this operator. All four parts count, so a right
    // message at the wrong place, or with another hint, is a mismatch.
    bool operator==(const Note& o) const
    {
        return line == o.line && column == o.column && message == o.message && hint == o.hint;
    }
};

// GoogleTest finds this function by argument-dependent lookup, so it must stay in the namespace of
// Note. Without it a failed comparison would show the raw bytes of the struct in place of readable
// text.
void PrintTo(const Note& n, std::ostream* os)
{
    *os << "{" << n.line << ":" << n.column << ", \"" << n.message << "\", \"" << n.hint << "\"}";
}

// Keeps the order of the reports, so the expected lists must be written in that order. Severity
// and statement number are dropped here: Record checks the severity of both lists, and
// WarningTruth reads the statement number itself.
std::vector<Note> NotesOf(const std::vector<MhsParseReport>& reports)
{
    std::vector<Note> out;
    for (const MhsParseReport& r : reports)
        out.push_back(Note{r.line, r.column, Str(r.message), Str(r.hint)});
    return out;
}

// Fixture for tests that populate a text and then look at two things: the record that Record
// returns, and the description it leaves in the fixture's mhs.
class Warnings : public MhsFixture {
protected:
    // The text populated twice: with a record, and as PopulateMhsFromString
    // would, to see that the warnings change no count.
    MhsPopulation Record(const std::string& text, MhsTextForm form = MhsTextForm::Lines)
    {
        // This description is thrown away; the first population serves just to compare its error
        // count with the parser's own counter.
        Mhs plain;
        // The counter is static and is not reset here, so the errors of one population are the
        // difference between its values after and before.
        const int before = BaseParser::s_numerr;
        // The first pass reads the text in the Statements form whatever `form` asks for. A text
        // with line breaks can split differently there, so its count is compared with the
        // counter's own rise and not with the count of the second pass.
        const MhsPopulation statements =
            MhsPopulation::Populate(StringBase(text.data(), text.size()), &plain, MhsTextForm::Statements);
        EXPECT_EQ(statements.ErrorCount(), BaseParser::s_numerr - before);
        // A new description for each call, so that entries of an earlier text can't add to this
        // one. A test that calls Record twice must look at mhs before the second call, because the
        // first description is gone after it.
        mhs.reset(new Mhs());
        // Read again, since the first pass may have raised the counter. Reusing `before` would
        // count the errors of both passes.
        const int again = BaseParser::s_numerr;
        // This pass makes what the tests look at: the record is returned, and mhs holds the
        // description made in the requested form.
        MhsPopulation record = MhsPopulation::Populate(StringBase(text.data(), text.size()), mhs.get(), form);
        EXPECT_EQ(record.ErrorCount(), BaseParser::s_numerr - again) << "a warning counted as an error";
        // Warnings and errors are kept in two lists, and each list must hold its own severity.
        // NotesOf drops the severity, so a report that landed in the wrong list would be harder to
        // recognise later.
        for (const MhsParseReport& w : record.Warnings()) EXPECT_EQ(MhsParseReport::WARNING, w.severity);
        for (const MhsParseReport& r : record.Reports()) EXPECT_EQ(MhsParseReport::ERROR, r.severity);
        return record;
    }
};

// Each text is read in the Lines form and compared as a whole list of warnings, so an additional
// warning fails a case just as a lacking one does.
TEST_F(Warnings, WhatReadsLegallyButIsAlmostAlwaysAMistake)
{
    struct Case {
        const char* what;
        std::string text;
        std::vector<Note> warnings;
        // The error count expected beside the warnings. It is mostly 0, which shows that the text
        // is accepted by the rules although it draws a warning.
        int errors;
    };
    const std::string block = "BEGIN ip\nPARAMETER INSTANCE = u0\n";
    // The keyword cases show that a keyword matches as a prefix and the rest goes into the name:
    // "PORTS a = b" leaves 'S a' as the name. BEGIN differs, for it drops one character whatever
    // it is: "BEGINcpu" gives 'pu', while in "BEGIN\tip" the dropped character is the tab and the
    // name stays whole.
    const Case cases[] = {
        {"a keyword read out of a longer word",
         block + "PORTS a = b\nEND",
         {{3, 1, "'PORTS' is read as the keyword PORT followed by 'S': it makes a PORT named 'S a'", ""}},
         0},
        {"at system level too",
         "PORTX = 1",
         {{1, 1, "'PORTX' is read as the keyword PORT followed by 'X': it makes a PORT named 'X'", ""}},
         0},
        {"a parameter keyword",
         block + "PARAMETERX = 1\nEND",
         {{3, 1,
           "'PARAMETERX' is read as the keyword PARAMETER followed by 'X': it makes a "
           "PARAMETER named 'X'",
           ""}},
         0},
        {"a bus interface keyword",
         block + "BUS_INTERFACES b = c\nEND",
         {{3, 1,
           "'BUS_INTERFACES' is read as the keyword BUS_INTERFACE followed by 'S': it makes a "
           "BUS_INTERFACE named 'S b'",
           ""}},
         0},
        {"BEGIN without a blank",
         "BEGINcpu\nPARAMETER INSTANCE = c0\nEND",
         {{1, 1, "'BEGINcpu' is read as BEGIN and the IP name 'pu': the character after BEGIN is dropped",
           ""}},
         0},
        {"END read out of another word",
         block + "ENDIAN = 1",
         {{3, 1, "'ENDIAN' is read as the keyword END", ""}},
         1},
        {"a sub-property read as POSITION",
         block + "BUS_INTERFACE b = c, POSITIONS = 1\nEND",
         {{3, 1, "'POSITIONS' passes the test for POSITION and is kept as a sub-property named 'POSITIONS'",
           ""}},
         0},
        {"a version parameter",
         "PARAMETER VERSIONS = 2.1.0",
         {{1, 1,
           "'VERSIONS' passes the test for VERSION and is kept as a parameter named 'VERSIONS': it "
           "needs no variable, its value is checked as the version, and pairs after it are not read",
           ""}},
         0},
        {"an instance name parameter",
         "BEGIN ip\nPARAMETER INSTANCE_ID = u7\nEND",
         {{2, 1,
           "'INSTANCE_ID' passes the test for INSTANCE: it names the instance 'u7', and no parameter "
           "'INSTANCE_ID' is made",
           ""}},
         0},
        {"a name with a blank",
         "PORT clk x = y",
         {{1, 1, "the name 'clk x' holds a blank and is kept whole", ""}},
         0},
        {"a sub-name with a blank",
         "PORT p = q, DIR X = I",
         {{1, 1, "the sub-property name 'DIR X' holds a blank and is kept whole", ""}},
         0},
        // What is fine stays quiet.
        {"keywords and names as written",
         block + "PORT a = b\nBUS_INTERFACE b = c, POSITION = 1\nEND\n"
                 "PARAMETER VERSION = 2.1.0\nBEGIN\tip\nPARAMETER INSTANCE = u1\nEND",
         {},
         0},
        {"a keyword with its name right after '='", "PORT= x", {}, 1},
    };
    for (const Case& c : cases) {
        // All cases run in one test body, so a failure is told apart by this trace alone.
        SCOPED_TRACE(c.what);
        // No form is passed, so the text is read in the Lines form, where a line break ends a
        // statement. The line numbers of the cases depend on that.
        const MhsPopulation record = Record(c.text);
        EXPECT_EQ(c.warnings, NotesOf(record.Warnings()));
        EXPECT_EQ(c.errors, record.ErrorCount());
    }
}

// Each warning checked against the description it made, in both forms: the
// text is written with ';' and read so in the Statements form, and with a
// line break for each ';' in the Lines form. `fact` is what the warning must
// say, `false_claim` what it must not (the words of an earlier, untrue
// message), and `printed` the description as made.
enum class Variable { Unset, Empty, Set };

// One text with the state of the environment variable it needs, the warnings it must draw and the
// description it must leave. The printed text is what ties a warning to the truth: the message
// says what was made, and `printed` shows it.
struct TruthCase {
    const char* what;
    const char* text;
    // Set before the text is read. Cases with a system parameter other than VERSION, or with
    // sub-properties on a parameter, need Set, or the rules would report an error and the entry to
    // be printed would not be made.
    Variable variable;
    std::vector<std::pair<int, std::string>> warnings; // statement, message
    // Looked for in the messages of the case joined together, so it may stand in any of them. An
    // empty string is found in every text and therefore asks for nothing.
    const char* fact;
    // Empty when there is no wording to rule out; Check then skips the test.
    const char* false_claim;
    const char* printed;
};

// Adds to Warnings a check that runs one case under a chosen state of the variable and compares
// messages, printed description and error count with each other's sources.
class WarningTruth : public Warnings {
protected:
    // Unset and empty are kept apart as two states of the environment, so that a test can choose
    // either one. Set uses "1", though a hint in this program asks for no more than a non-empty
    // value.
    void SetVariable(Variable v)
    {
        if (v == Variable::Unset)
            Port_Env::UnsetEnv(kAllowAnyPropertyVariable);
        else
            Port_Env::SetEnv(kAllowAnyPropertyVariable, v == Variable::Set ? "1" : "");
    }

    // Works in two stages. First the text goes through Record, and its warnings and printed
    // description are compared with the case. Then the same text is populated once by the rules'
    // own function and once with a record, and the two must agree. The variable keeps its state
    // through both stages and is unset at the end.
    void Check(const TruthCase& c)
    {
        SCOPED_TRACE(c.what);
        // Must come before the first population, because the variable decides which parameters and
        // sub-properties are accepted.
        SetVariable(c.variable);
        // A copy in which every ';' becomes a line break. The number and order of the statements
        // stay the same, so one list of expected statement numbers serves both texts: in "PORT a =
        // 1; PORT a = 2" the second port is statement 2 either way.
        std::string lines = c.text;
        for (char& ch : lines)
            if (ch == ';') ch = '\n';
        for (const std::string& text : {std::string(c.text), lines}) {
            const MhsTextForm form = text == c.text ? MhsTextForm::Statements : MhsTextForm::Lines;
            SCOPED_TRACE(form == MhsTextForm::Lines ? "Lines form" : "Statements form");
            const MhsPopulation record = Record(text, form);
            // Pairs of statement number and message, in the order of the record. Line and column
            // are left out because they change when ';' becomes a line break, while the statement
            // number does not.
            std::vector<std::pair<int, std::string>> warnings;
            // All messages, one to a line, so that a required phrase may come from any warning and
            // a forbidden one is ruled out in all of them at once.
            std::string said;
            for (const MhsParseReport& w : record.Warnings()) {
                warnings.emplace_back(w.statement, Str(w.message));
                said += Str(w.message) + "\n";
                // What these warnings have to say stands in the message; a hint on any of them
                // would fail the case.
                EXPECT_EQ("", Str(w.hint));
            }
            EXPECT_THAT(said, ::testing::HasSubstr(c.fact));
            // The guard is needed: an empty string is a substring of every text, so without it a
            // case with no false claim would fail each time.
            if (*c.false_claim != '\0') {
                EXPECT_THAT(said, ::testing::Not(::testing::HasSubstr(c.false_claim)));
            }
            // The full list is compared, so the near-miss cases, which expect an empty one, fail
            // as soon as anything warns.
            EXPECT_EQ(c.warnings, warnings);
            // Record has just refilled mhs from this text, so the printed form shows what this
            // pass made. The same text is expected whichever form was read, which is why `printed`
            // stands once in the case.
            EXPECT_EQ(std::string(c.printed), Str(MhsInclusion::PrintMhs(mhs.get())));
        }
        // The rules' own population knows nothing of warnings: the same
        // errors, and the same description, as the Statements form above.
        BaseParser::ResetState();
        Mhs plain;
        // The return value is the number of errors, and it is compared below with the count of the
        // record. The description goes into `plain`, apart from mhs.
        const int errors = MhsTestUtil::PopulateMhsFromString(StringBase(c.text), &plain);
        Mhs recorded;
        // Called before this population as it was before the other one, so that both start alike
        // and a difference in the results comes from keeping the record.
        BaseParser::ResetState();
        const MhsPopulation record =
            MhsPopulation::Populate(StringBase(c.text), &recorded, MhsTextForm::Statements);
        EXPECT_EQ(record.ErrorCount(), errors);
        // Equal error counts alone would not show that the same entries were made, so the two
        // descriptions are compared in print as well.
        EXPECT_EQ(Str(MhsInclusion::PrintMhs(&recorded)), Str(MhsInclusion::PrintMhs(&plain)));
        // The environment belongs to the whole process, so a value left here would reach the tests
        // that run later. The checks above are EXPECT and not ASSERT, which lets the function go
        // on to this line after a failed one.
        Port_Env::UnsetEnv(kAllowAnyPropertyVariable);
    }
};

TEST_F(WarningTruth, EachWarningSaysWhatTheParserMade)
{
    // The printed text isn't a copy of the input. IO_INTERFACE entries come before PORT entries
    // whatever their order in the text, entries of one kind keep their order, and quotes around a
    // value are gone: PORT clk = "sys clk" prints as PORT clk = sys clk. A repeated name is
    // reported at the statement that gives it: with two blocks of three statements, the second
    // INSTANCE is statement 5. The near-miss cases are close to a warned text but must stay quiet.
    const TruthCase cases[] = {
        {"a keyword out of a longer word names the entry made",
         "PORTS a = b",
         Variable::Unset,
         {{1, "'PORTS' is read as the keyword PORT followed by 'S': it makes a PORT named 'S a'"}},
         "named 'S a'",
         "",
         "PORT S a = b\n"},
        {"the same in a block",
         "BEGIN ip; PARAMETER INSTANCE = u0; BUS_INTERFACES b = c; END",
         Variable::Unset,
         {{3,
           "'BUS_INTERFACES' is read as the keyword BUS_INTERFACE followed by 'S': it makes a BUS_INTERFACE "
           "named 'S b'"}},
         "named 'S b'",
         "",
         "BEGIN ip\nPARAMETER INSTANCE = u0\nBUS_INTERFACE S b = c\nEND\n"},
        {"punctuation after a keyword",
         "PORT-A = 1",
         Variable::Unset,
         {{1, "'PORT-A' is read as the keyword PORT followed by '-A': it makes a PORT named '-A'"}},
         "named '-A'",
         "",
         "PORT -A = 1\n"},
        {"a version parameter of a longer name",
         "PARAMETER VERSIONS = 2.1.0",
         Variable::Unset,
         {{1,
           "'VERSIONS' passes the test for VERSION and is kept as a parameter named 'VERSIONS': it needs no "
           "variable, its value is checked as the version, and pairs after it are not read"}},
         "kept as a parameter named 'VERSIONS'",
         "is read as VERSION",
         "PARAMETER VERSIONS = 2.1.0\n"},
        {"in lower case",
         "PARAMETER versions = 2.1.0",
         Variable::Unset,
         {{1,
           "'versions' passes the test for VERSION and is kept as a parameter named 'versions': it needs no "
           "variable, its value is checked as the version, and pairs after it are not read"}},
         "kept as a parameter named 'versions'",
         "is read as VERSION",
         "PARAMETER versions = 2.1.0\n"},
        {"its pairs dropped",
         "PARAMETER VERSION_X = 2.1.0, A = 1",
         Variable::Set,
         {{1, "'VERSION_X' passes the test for VERSION and is kept as a parameter named 'VERSION_X': it "
              "needs no "
              "variable, its value is checked as the version, and pairs after it are not read"},
          {1, "the pairs after the version are not read: 'A = 1' is dropped"}},
         "",
         "is read as VERSION",
         "PARAMETER VERSION_X = 2.1.0\n"},
        {"a sub-property of a longer name than POSITION",
         "BEGIN ip; PARAMETER INSTANCE = u0; BUS_INTERFACE b = c, POSITIONS = 1; END",
         Variable::Unset,
         {{3, "'POSITIONS' passes the test for POSITION and is kept as a sub-property named 'POSITIONS'"}},
         "kept as a sub-property named 'POSITIONS'",
         "is read as the sub-property POSITION",
         "BEGIN ip\nPARAMETER INSTANCE = u0\nBUS_INTERFACE b = c, POSITIONS = 1\nEND\n"},
        {"in lower case, with a blank: one warning",
         "BEGIN ip; PARAMETER INSTANCE = u0; BUS_INTERFACE b = c, positions = 1, POSITION X = 2; END",
         Variable::Unset,
         {{3, "'positions' passes the test for POSITION and is kept as a sub-property named 'positions'"},
          {3, "'POSITION X' passes the test for POSITION and is kept as a sub-property named 'POSITION X'"}},
         "and is kept as a sub-property named",
         "is read as the sub-property POSITION",
         "BEGIN ip\nPARAMETER INSTANCE = u0\nBUS_INTERFACE b = c, positions = 1, POSITION X = 2\nEND\n"},
        {"an instance name parameter of a longer name",
         "BEGIN ip; PARAMETER INSTANCE_ID = u7; END",
         Variable::Unset,
         {{2, "'INSTANCE_ID' passes the test for INSTANCE: it names the instance 'u7', and no parameter "
              "'INSTANCE_ID' is made"}},
         "names the instance 'u7'",
         "",
         "BEGIN ip\nPARAMETER INSTANCE = u7\nEND\n"},
        {"a name with a blank",
         "PORT clk x = y",
         Variable::Unset,
         {{1, "the name 'clk x' holds a blank and is kept whole"}},
         "kept whole",
         "",
         "PORT clk x = y\n"},

        // The mistakes that read legally.
        {"a missing comma before a port's sub-property",
         "PORT p = q DIR = I",
         Variable::Unset,
         {{1,
           "the value 'q DIR = I' holds 'DIR =': without a comma before it, DIR is part of the value, not a "
           "sub-property"}},
         "DIR is part of the value",
         "",
         "PORT p = q DIR = I\n"},
        {"before POSITION",
         "BEGIN ip; PARAMETER INSTANCE = u0; BUS_INTERFACE b = c POSITION = 1; END",
         Variable::Unset,
         {{3, "the value 'c POSITION = 1' holds 'POSITION =': without a comma before it, POSITION is part of "
              "the "
              "value, not a sub-property"}},
         "POSITION is part of the value",
         "",
         "BEGIN ip\nPARAMETER INSTANCE = u0\nBUS_INTERFACE b = c POSITION = 1\nEND\n"},
        {"near-miss: a value that holds '=' but no sub-property name",
         "PORT p = a = b",
         Variable::Unset,
         {},
         "",
         "",
         "PORT p = a = b\n"},
        {"a blank between two words of a value",
         "PORT clk = sys clk",
         Variable::Unset,
         {{1, "the value 'sys clk' holds a blank between two words and is kept whole"}},
         "kept whole",
         "",
         "PORT clk = sys clk\n"},
        {"of a parameter",
         "PARAMETER C_W = 3 2",
         Variable::Set,
         {{1, "the value '3 2' holds a blank between two words and is kept whole"}},
         "kept whole",
         "",
         "PARAMETER C_W = 3 2\n"},
        {"near-miss: quoted, or an expression",
         "PORT clk = \"sys clk\"; PORT irq = a & b",
         Variable::Unset,
         {},
         "",
         "",
         "PORT clk = sys clk\nPORT irq = a & b\n"},
        {"two instances of one name",
         "BEGIN ip; PARAMETER INSTANCE = u0; END; BEGIN ip; PARAMETER INSTANCE = u0; END",
         Variable::Unset,
         {{5, "a second instance named 'u0': both are kept"}},
         "both are kept",
         "",
         "BEGIN ip\nPARAMETER INSTANCE = u0\nEND\nBEGIN ip\nPARAMETER INSTANCE = u0\nEND\n"},
        {"near-miss: two names",
         "BEGIN ip; PARAMETER INSTANCE = u0; END; BEGIN ip; PARAMETER INSTANCE = u1; END",
         Variable::Unset,
         {},
         "",
         "",
         "BEGIN ip\nPARAMETER INSTANCE = u0\nEND\nBEGIN ip\nPARAMETER INSTANCE = u1\nEND\n"},
        {"two system ports of one name",
         "PORT a = 1; PORT a = 2",
         Variable::Unset,
         {{2, "a second system-level PORT named 'a': both are kept"}},
         "both are kept",
         "",
         "PORT a = 1\nPORT a = 2\n"},
        {"two versions",
         "PARAMETER VERSION = 2.1.0; PARAMETER VERSION = 2.1.0",
         Variable::Unset,
         {{2, "a second system-level PARAMETER named 'VERSION': both are kept"}},
         "both are kept",
         "",
         "PARAMETER VERSION = 2.1.0\nPARAMETER VERSION = 2.1.0\n"},
        {"near-miss: one name, two kinds",
         "PORT a = 1; IO_INTERFACE a = 2",
         Variable::Unset,
         {},
         "",
         "",
         "IO_INTERFACE a = 2\nPORT a = 1\n"},
        {"a second PARAMETER INSTANCE in a block",
         "BEGIN ip; PARAMETER INSTANCE = u0; PARAMETER INSTANCE = u1; END",
         Variable::Unset,
         {{3, "a second PARAMETER INSTANCE in the block: the instance 'u0' is renamed 'u1'"}},
         "renamed 'u1'",
         "",
         "BEGIN ip\nPARAMETER INSTANCE = u1\nEND\n"},
        {"a name without '='",
         "PORT sys_clk; IO_INTERFACE i; PORT p =",
         Variable::Unset,
         {{1, "the PORT 'sys_clk' is given no value: it is kept with an empty one"},
          {2, "the IO_INTERFACE 'i' is given no value: it is kept with an empty one"},
          {3, "the PORT 'p' is given no value: it is kept with an empty one"}},
         "kept with an empty one",
         "",
         "IO_INTERFACE i =\nPORT sys_clk =\nPORT p =\n"},
        {"in a block",
         "BEGIN ip; PARAMETER INSTANCE = u0; PORT sys_clk; END",
         Variable::Unset,
         {{3, "the PORT 'sys_clk' is given no value: it is kept with an empty one"}},
         "kept with an empty one",
         "",
         "BEGIN ip\nPARAMETER INSTANCE = u0\nPORT sys_clk =\nEND\n"},
        {"an IP name with a blank",
         "BEGIN my cpu; PARAMETER INSTANCE = u0; END",
         Variable::Unset,
         {{1, "the IP name 'my cpu' holds a blank and is kept whole as the IP name"}},
         "kept whole",
         "",
         "BEGIN my cpu\nPARAMETER INSTANCE = u0\nEND\n"},
        {"with '='",
         "BEGIN cpu = x; PARAMETER INSTANCE = u0; END",
         Variable::Unset,
         {{1, "the IP name 'cpu = x' holds a blank and is kept whole as the IP name"}},
         "kept whole",
         "",
         "BEGIN cpu = x\nPARAMETER INSTANCE = u0\nEND\n"},
        {"a bare BEGIN",
         "BEGIN; PARAMETER INSTANCE = u0; END",
         Variable::Unset,
         {{1, "BEGIN without an IP name: the instance's IP name is empty"}},
         "IP name is empty",
         "",
         "BEGIN\nPARAMETER INSTANCE = u0\nEND\n"},
        {"near-miss: a tab after BEGIN",
         "BEGIN\tcpu; PARAMETER INSTANCE = u0; END",
         Variable::Unset,
         {},
         "",
         "",
         "BEGIN cpu\nPARAMETER INSTANCE = u0\nEND\n"},
        {"pairs after the version, the variable unset",
         "PARAMETER VERSION = 2.1.0, X = 1",
         Variable::Unset,
         {{1, "the pairs after the version are not read: 'X = 1' is dropped"}},
         "'X = 1' is dropped",
         "",
         "PARAMETER VERSION = 2.1.0\n"},
        {"and set",
         "PARAMETER VERSION = 2.1.0, X = 1",
         Variable::Set,
         {{1, "the pairs after the version are not read: 'X = 1' is dropped"}},
         "'X = 1' is dropped",
         "",
         "PARAMETER VERSION = 2.1.0\n"},
        {"a repeated sub-property on a parameter",
         "PARAMETER X = 1, A = 1, A = 2",
         Variable::Set,
         {{1, "the sub-property 'A' is given a second time: '2' replaces its value '1'"}},
         "'2' replaces",
         "",
         "PARAMETER X = 1, A = 2\n"},
        {"in a block",
         "BEGIN ip; PARAMETER INSTANCE = u0; PARAMETER W = 1, A = 1, A = 2; END",
         Variable::Set,
         {{3, "the sub-property 'A' is given a second time: '2' replaces its value '1'"}},
         "'2' replaces",
         "",
         "BEGIN ip\nPARAMETER INSTANCE = u0\nPARAMETER W = 1, A = 2\nEND\n"},
        {"near-miss: two sub-names",
         "PARAMETER X = 1, A = 1, B = 2",
         Variable::Set,
         {},
         "",
         "",
         "PARAMETER X = 1, A = 1, B = 2\n"},
        {"an empty sub-value on an interface",
         "BEGIN ip; PARAMETER INSTANCE = u0; BUS_INTERFACE b = c, POSITION; BUS_INTERFACE d = e, POSITION =; "
         "END",
         Variable::Unset,
         {{3, "the sub-property 'POSITION' is given no value: it is kept with an empty one"},
          {4, "the sub-property 'POSITION' is given no value: it is kept with an empty one"}},
         "kept with an empty one",
         "",
         "BEGIN ip\nPARAMETER INSTANCE = u0\nBUS_INTERFACE b = c, POSITION =\nBUS_INTERFACE d = e, "
         "POSITION =\nEND\n"},
        {"near-miss: the keyword and '='", "PORT=x", Variable::Unset, {}, "", "", ""},
    };
    for (const TruthCase& c : cases) Check(c);
}

// In the Statements form a comment runs to the next ';', across line
// breaks; the Lines form ends it at the line.
TEST_F(Warnings, ACommentAcrossALineBreakHidesTheLinesAfterIt)
{
    // Without a ';' before the line break, the comment swallows "PORT clk = c" in the Statements
    // form and ends at the first ';', so PORT rst alone is made. In the Lines form the comment
    // ends with its line, and the ';' still parts the two ports.
    const std::string text = "# the board\nPORT clk = c;PORT rst = r";
    const MhsPopulation statements = Record(text, MhsTextForm::Statements);
    // The warning stands at the start of the comment, 1:1, and not at the statement that is lost.
    // The hint names the other form, in which the text reads as it looks.
    EXPECT_EQ(
        (std::vector<Note>{{1, 1, "the comment runs across a line break and hides what follows it",
                            "in this form only ';' ends a statement; read the text in the Lines form"}}),
        NotesOf(statements.Warnings()));
    // Has to be checked before the next call of Record, which replaces mhs. One port here is the
    // proof that the warning is true: the other was hidden.
    EXPECT_EQ(1u, mhs->GetPsfCompSeqRef(Mhs::NODE_PORT).size());
    // The same text again, now in the Lines form: no warning, and both ports are there.
    const MhsPopulation lines = Record(text, MhsTextForm::Lines);
    EXPECT_TRUE(lines.Warnings().empty());
    EXPECT_EQ(2u, mhs->GetPsfCompSeqRef(Mhs::NODE_PORT).size());
}

// Blanks alone after the break hide nothing: every port is made, and
// nothing warns.
TEST_F(Warnings, ACommentBeforeBlanksOnlyHidesNothing)
{
    struct Case {
        const char* text;
        // How many ports the description must hold. It shows that a quiet record is right, because
        // no statement was lost to the comment.
        std::size_t ports;
    };
    // The blanks after the comment vary over "\n", "\r\n", a lone "\r" and a mix with spaces and
    // tabs, since each may follow a comment in a text. Where a ';' comes next, PORT b begins after
    // it and is made, so 2 ports are expected; the texts without one end in the comment and give
    // 1.
    const Case cases[] = {
        {"PORT a = 1 # note\n", 1},
        {"PORT a = 1 # note\n;PORT b = 2", 2},
        {"PORT a = 1 # note\r\n", 1},
        {"PORT a = 1 # note\r\n;PORT b = 2", 2},
        {"PORT a = 1 # note\n \t\r\n;PORT b = 2", 2},
        {"PORT a = 1 # note\r;PORT b = 2", 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        // The form is given explicitly because the default, Lines, would end the comment at the
        // line break and the case would not arise.
        const MhsPopulation record = Record(c.text, MhsTextForm::Statements);
        EXPECT_EQ(std::vector<Note>{}, NotesOf(record.Warnings()));
        EXPECT_EQ(c.ports, mhs->GetPsfCompSeqRef(Mhs::NODE_PORT).size());
    }
}

TEST_F(Warnings, HintsWhereAMessageLeavesTheReaderGuessing)
{
    // Shared by the cases with sub-properties inside a block. A system parameter gets a different
    // sentence, which those cases spell out in full.
    const std::string env_hint =
        "sub-properties on an instance PARAMETER or PORT need "
        "QOR_VANT_ALLOW_ANY_MHS_PROPERTY set to a non-empty value (kest-mhs --allow-any-property)";
    struct Case {
        const char* what;
        std::string text;
        // Every error report of the text, in order, with its hint. One mistake can lead to
        // several: after "BEGN cpu" the PARAMETER and the END that follow are reported too.
        std::vector<Note> reports;
    };
    const Case cases[] = {
        {"an unknown keyword close to a known one",
         "BEGIN ip\nPARAMETER INSTANCE = u\nPROT clk = c\nEND",
         {{3, 1, "Syntax error. Use PARAMETER, PORT, or BUS_INTERFACE", "did you mean PORT?"}}},
        {"at system level",
         "IO_INTERFCE console = io",
         {{1, 1, "Syntax error. Unsupported keyword.", "did you mean IO_INTERFACE?"}}},
        {"a keyword of instances outside a block",
         "BUS_INTERFACE b = c",
         {{1, 1, "Syntax error. Unsupported keyword.",
           "BUS_INTERFACE stands only inside a BEGIN ... END block"}}},
        {"nothing close", "FROBNICATE = 1", {{1, 1, "Syntax error. Unsupported keyword.", ""}}},
        {"an unknown sub-property",
         "BEGIN ip\nPARAMETER INSTANCE = u\nBUS_INTERFACE b = c, POSITON = 1\nEND",
         {{3, 1, "Unknown BUS_INTERFACE sub-property", "did you mean POSITION?"}}},
        {"sub-properties without the variable",
         "BEGIN ip\nPARAMETER INSTANCE = u\nPORT p = q, DIR = I\nEND",
         {{3, 1, "Can not overwrite any sub-properties on PORT in MHS file.", env_hint}}},
        {"parameter sub-properties without it",
         "BEGIN ip\nPARAMETER INSTANCE = u\nPARAMETER X = 1, S = 2\nEND",
         {{3, 1, "Can not overwrite any sub-property on PARAMETER in MHS file.", env_hint}}},
        {"a system parameter without it",
         "PARAMETER C_X = 1",
         {{1, 1, "Only PARAMETER VERSION is allowed in MHS file",
           "system parameters other than VERSION need QOR_VANT_ALLOW_ANY_MHS_PROPERTY set to a "
           "non-empty value (kest-mhs --allow-any-property)"}}},
        {"no END",
         "PORT a = b\n  BEGIN ip\nPARAMETER INSTANCE = u",
         {{3, 1, "No END found. Every BEGIN block must have an END",
           "the block opened at line 2, column 3"}}},
        {"no instance name",
         "BEGIN ip\nPORT p = q\nEND",
         {{3, 1, "IP ip does not have instance name", "the block opened at line 1, column 1"}}},
        {"an unknown keyword that opens nothing",
         "BEGN cpu\nPARAMETER INSTANCE = c0\nEND",
         {{1, 1, "Syntax error. Unsupported keyword.", "did you mean BEGIN?"},
          {2, 1, "Only PARAMETER VERSION is allowed in MHS file",
           "system parameters other than VERSION need QOR_VANT_ALLOW_ANY_MHS_PROPERTY set to a non-empty "
           "value (kest-mhs --allow-any-property); the BEGN at line 1 did not open a block"},
          {3, 1, "Using END without BEGINNING a component. Line ignored",
           "the BEGN at line 1 did not open a block"}}},
        // The hint of an unknown keyword meant as BEGIN stops at the END its
        // block would have had, and never replaces a report's own.
        {"past the END of the block it did not open",
         "BEGN cpu\nEND\nPARAMETER C_X = 1",
         {{1, 1, "Syntax error. Unsupported keyword.", "did you mean BEGIN?"},
          {2, 1, "Using END without BEGINNING a component. Line ignored",
           "the BEGN at line 1 did not open a block"},
          {3, 1, "Only PARAMETER VERSION is allowed in MHS file",
           "system parameters other than VERSION need QOR_VANT_ALLOW_ANY_MHS_PROPERTY set to a non-empty "
           "value (kest-mhs --allow-any-property)"}}},
        {"a keyword after it keeps its own hint",
         "BEGN cpu; END; PROT a = b",
         {{1, 1, "Syntax error. Unsupported keyword.", "did you mean BEGIN?"},
          {1, 11, "Using END without BEGINNING a component. Line ignored",
           "the BEGN at line 1 did not open a block"},
          {1, 16, "Syntax error. Unsupported keyword.", "did you mean PORT?"}}},
        // The keyword test ignores letter case: every spelling it accepts
        // is a bus interface outside its block.
        {"a bus interface in lower case outside a block",
         "bus_interface b = c",
         {{1, 1, "Syntax error. Unsupported keyword.",
           "BUS_INTERFACE stands only inside a BEGIN ... END block"}}},
        {"out of a longer word",
         "BUS_INTERFACES b = c",
         {{1, 1, "Syntax error. Unsupported keyword.",
           "BUS_INTERFACE stands only inside a BEGIN ... END block"}}},
        // Only what the statement's place accepts is offered: END inside a
        // block, never outside one.
        {"END offered inside a block",
         "BEGIN ip\nPARAMETER INSTANCE = u\nENND\nEND",
         {{3, 1, "Syntax error. Use PARAMETER, PORT, or BUS_INTERFACE", "did you mean END?"}}},
        {"END not offered outside one", "ENND", {{1, 1, "Syntax error. Unsupported keyword.", ""}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const MhsPopulation record = Record(c.text);
        // Errors alone are compared here. Warnings that a text such as "BUS_INTERFACES b = c"
        // might draw don't matter to this test.
        EXPECT_EQ(c.reports, NotesOf(record.Reports()));
    }
}

// Set but empty, the variable admits nothing, and the hint says so.
TEST_F(Warnings, TheVariableHintAsksForANonEmptyValue)
{
    // Set but empty is another state than unset, yet the report and its hint must be the same as
    // without the variable. That is why the hint speaks of a non-empty value and not just of
    // setting it.
    Port_Env::SetEnv(kAllowAnyPropertyVariable, "");
    const MhsPopulation record = Record("PARAMETER C_X = 1");
    EXPECT_EQ(
        (std::vector<Note>{{1, 1, "Only PARAMETER VERSION is allowed in MHS file",
                            "system parameters other than VERSION need QOR_VANT_ALLOW_ANY_MHS_PROPERTY set "
                            "to a non-empty value (kest-mhs --allow-any-property)"}}),
        NotesOf(record.Reports()));
    // Restores the environment for later tests; the comparison above is an EXPECT, so this runs
    // even when it fails.
    Port_Env::UnsetEnv(kAllowAnyPropertyVariable);
}

// The rules' own answers know nothing of warnings; the checks of our own
// fail an expected text that warns, unless told to accept it.
TEST_F(Warnings, AnExpectedTextThatWarnsFailsUnlessAccepted)
{
    // The container to be asked: one instance u0 without any port. It therefore lacks what the
    // third statement of the text below describes.
    Populate("BEGIN ip; PARAMETER INSTANCE = u0; END");
    // 'PORTS x' makes a port named 'S x', so the text populates without an error but not with the
    // port x that it seems to ask for.
    const char* const typo = "BEGIN ip; PARAMETER INSTANCE = u0; PORTS x = y; END";
    // The rules' function answers 1, included, although the container has no such port and the
    // text warns. The next check gives the opposite answer for the same two arguments.
    EXPECT_EQ(1, MhsTestUtil::DoesMhsIncludeStr(mhs.get(), typo));
    EXPECT_FALSE(MhsInclusion::IncludesStr(mhs.get(), typo));
    // The explanation gives the number of warnings, then the statement's number and its text, then
    // the message, and last the two ways to accept it. The whole text is compared, so a change of
    // wording or indentation has to be made here too.
    EXPECT_EQ("does not include the text: it populates with 1 warning\n"
              "  statement 3 (PORTS x = y): 'PORTS' is read as the keyword PORT followed by 'S': it makes a "
              "PORT named 'S x'\n"
              "  to accept it: write the statement so that it no longer warns, or pass "
              "MhsCheckOptions::accept_warnings = true",
              Str(MhsInclusion::ExplainStr(mhs.get(), typo)));
    // Starts from the default options, under which a warning fails the check, and changes this one
    // setting.
    MhsCheckOptions accept;
    accept.accept_warnings = true;
    EXPECT_TRUE(MhsInclusion::IncludesStr(mhs.get(), typo, accept));
    // An empty explanation stands for inclusion, so with the same options it must go together with
    // the true answer above.
    EXPECT_TRUE(MhsInclusion::ExplainStr(mhs.get(), typo, accept).IsEmpty());
    // Strictly, the port named 'S x' is what the container lacks.
    accept.strict = true;
    // accept_warnings is still on, so the false answer comes from the strict comparison and not
    // from the warning.
    EXPECT_FALSE(MhsInclusion::IncludesStr(mhs.get(), typo, accept));
}

} // namespace
} // namespace kest_test
