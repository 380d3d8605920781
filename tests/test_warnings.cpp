// Warnings and hints: what reads legally but is almost always a mistake,
// and one sentence of help beside a report whose message leaves the reader
// guessing. Neither changes a count, a report or an answer of the rules.
#include <KestHardwareTestUtils/MhsPopulation.h>

#include "TestSupport.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace kest_test {
namespace {

using KestHardwareTestUtils::MhsCheckOptions;
using KestHardwareTestUtils::MhsParseReport;
using KestHardwareTestUtils::MhsPopulation;
using KestHardwareTestUtils::MhsTextForm;

// A warning or a report as the tests state it: where, what, and its hint.
struct Note {
    int line, column;
    std::string message, hint;
    bool operator==(const Note& o) const
    {
        return line == o.line && column == o.column && message == o.message && hint == o.hint;
    }
};

void PrintTo(const Note& n, std::ostream* os)
{
    *os << "{" << n.line << ":" << n.column << ", \"" << n.message << "\", \"" << n.hint << "\"}";
}

std::vector<Note> NotesOf(const std::vector<MhsParseReport>& reports)
{
    std::vector<Note> out;
    for (const MhsParseReport& r : reports)
        out.push_back(Note{r.line, r.column, Str(r.message), Str(r.hint)});
    return out;
}

class Warnings : public MhsFixture {
protected:
    // The text populated twice: with a record, and as PopulateMhsFromString
    // would, to see that the warnings change no count.
    MhsPopulation Record(const std::string& text, MhsTextForm form = MhsTextForm::Lines)
    {
        Mhs plain;
        const int before = BaseParser::s_numerr;
        const MhsPopulation statements =
            MhsPopulation::Populate(StringBase(text.data(), text.size()), &plain, MhsTextForm::Statements);
        EXPECT_EQ(statements.ErrorCount(), BaseParser::s_numerr - before);
        mhs.reset(new Mhs());
        const int again = BaseParser::s_numerr;
        MhsPopulation record = MhsPopulation::Populate(StringBase(text.data(), text.size()), mhs.get(), form);
        EXPECT_EQ(record.ErrorCount(), BaseParser::s_numerr - again) << "a warning counted as an error";
        for (const MhsParseReport& w : record.Warnings()) EXPECT_EQ(MhsParseReport::WARNING, w.severity);
        for (const MhsParseReport& r : record.Reports()) EXPECT_EQ(MhsParseReport::ERROR, r.severity);
        return record;
    }
};

TEST_F(Warnings, WhatReadsLegallyButIsAlmostAlwaysAMistake)
{
    struct Case {
        const char* what;
        std::string text;
        std::vector<Note> warnings;
        int errors;
    };
    const std::string block = "BEGIN ip\nPARAMETER INSTANCE = u0\n";
    const Case cases[] = {
        {"a keyword read out of a longer word",
         block + "PORTS a = b\nEND",
         {{3, 1, "'PORTS' is read as the keyword PORT followed by 'S'", ""}},
         0},
        {"at system level too",
         "PORTX = 1",
         {{1, 1, "'PORTX' is read as the keyword PORT followed by 'X'", ""}},
         0},
        {"a parameter keyword",
         block + "PARAMETERX = 1\nEND",
         {{3, 1, "'PARAMETERX' is read as the keyword PARAMETER followed by 'X'", ""}},
         0},
        {"a bus interface keyword",
         block + "BUS_INTERFACES b = c\nEND",
         {{3, 1, "'BUS_INTERFACES' is read as the keyword BUS_INTERFACE followed by 'S'", ""}},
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
         {{3, 1, "'POSITIONS' is read as the sub-property POSITION", ""}},
         0},
        {"a version parameter",
         "PARAMETER VERSIONS = 2.1.0",
         {{1, 1, "'VERSIONS' is read as VERSION, the format version", ""}},
         0},
        {"an instance name parameter",
         "BEGIN ip\nPARAMETER INSTANCE_ID = u7\nEND",
         {{2, 1, "'INSTANCE_ID' is read as INSTANCE, the name of the instance", ""}},
         0},
        {"a name with a blank", "PORT clk x = y", {{1, 1, "the name 'clk x' holds a blank", ""}}, 0},
        {"a sub-name with a blank",
         "PORT p = q, DIR X = I",
         {{1, 1, "the sub-property name 'DIR X' holds a blank", ""}},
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
        SCOPED_TRACE(c.what);
        const MhsPopulation record = Record(c.text);
        EXPECT_EQ(c.warnings, NotesOf(record.Warnings()));
        EXPECT_EQ(c.errors, record.ErrorCount());
    }
}

// In the Statements form a comment runs to the next ';', across line
// breaks; the Lines form ends it at the line.
TEST_F(Warnings, ACommentAcrossALineBreakHidesTheLinesAfterIt)
{
    const std::string text = "# the board\nPORT clk = c;PORT rst = r";
    const MhsPopulation statements = Record(text, MhsTextForm::Statements);
    EXPECT_EQ(
        (std::vector<Note>{{1, 1, "the comment runs across a line break and hides what follows it",
                            "in this form only ';' ends a statement; read the text in the Lines form"}}),
        NotesOf(statements.Warnings()));
    EXPECT_EQ(1u, mhs->GetPsfCompSeqRef(Mhs::NODE_PORT).size());
    const MhsPopulation lines = Record(text, MhsTextForm::Lines);
    EXPECT_TRUE(lines.Warnings().empty());
    EXPECT_EQ(2u, mhs->GetPsfCompSeqRef(Mhs::NODE_PORT).size());
}

TEST_F(Warnings, HintsWhereAMessageLeavesTheReaderGuessing)
{
    const std::string env_hint = "sub-properties on an instance PARAMETER or PORT need "
                                 "QOR_VANT_ALLOW_ANY_MHS_PROPERTY set (kest-mhs --allow-any-property)";
    struct Case {
        const char* what;
        std::string text;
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
           "system parameters other than VERSION need QOR_VANT_ALLOW_ANY_MHS_PROPERTY set "
           "(kest-mhs --allow-any-property)"}}},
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
          {2, 1, "Only PARAMETER VERSION is allowed in MHS file", "the BEGN at line 1 did not open a block"},
          {3, 1, "Using END without BEGINNING a component. Line ignored",
           "the BEGN at line 1 did not open a block"}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const MhsPopulation record = Record(c.text);
        EXPECT_EQ(c.reports, NotesOf(record.Reports()));
    }
}

// The rules' own answers know nothing of warnings; the checks of our own
// fail an expected text that warns, unless told to accept it.
TEST_F(Warnings, AnExpectedTextThatWarnsFailsUnlessAccepted)
{
    Populate("BEGIN ip; PARAMETER INSTANCE = u0; END");
    const char* const typo = "BEGIN ip; PARAMETER INSTANCE = u0; PORTS x = y; END";
    EXPECT_EQ(1, MhsTestUtil::DoesMhsIncludeStr(mhs.get(), typo));
    EXPECT_FALSE(MhsInclusion::IncludesStr(mhs.get(), typo));
    EXPECT_EQ("does not include the text: it populates with 1 warning\n"
              "  statement 3 (PORTS x = y): 'PORTS' is read as the keyword PORT followed by 'S'\n"
              "  to accept it: write the statement so that it no longer warns, or pass "
              "MhsCheckOptions::accept_warnings = true",
              Str(MhsInclusion::ExplainStr(mhs.get(), typo)));
    MhsCheckOptions accept;
    accept.accept_warnings = true;
    accept.strict = false;
    EXPECT_TRUE(MhsInclusion::IncludesStr(mhs.get(), typo, accept));
    EXPECT_TRUE(MhsInclusion::ExplainStr(mhs.get(), typo, accept).IsEmpty());
    // Strictly, the port named 'S x' is what the container lacks.
    accept.strict = true;
    EXPECT_FALSE(MhsInclusion::IncludesStr(mhs.get(), typo, accept));
}

} // namespace
} // namespace kest_test
