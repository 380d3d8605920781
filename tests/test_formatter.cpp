// The formatter: each text of the table laid out as expected, and for every
// one of them what the layout must never change: the description it
// populates to (by Equals), its reports, its comments and where they hang,
// and the layout itself when formatted again.
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using namespace kest_test;
using KestHardwareTestUtils::MhsTextForm;

// Runs texts through MhsInclusion::FormatText, compares the output with an exact expected string,
// then reads input and output back to show that only the layout moved. Two tables drive most of
// it, one per MhsTextForm: a row goes through Format and then ExpectSameMeaning, which populates a
// new description from either text and compares the pair. The remaining tests cover a fixture
// setting that widens what is read, and text that comes from the printer. Parser state is reset
// before each reading, so the second does not start from what the first left behind.
class Formatter : public MhsFixture {};

// Every comment of a description, and what it hangs on: the file's own,
// each component's (instances, their entries, the system level's) and the
// one after the last component.
std::vector<std::string> Comments(const Mhs& mhs)
{
    // The label in front of each text records where the comment hangs, so one that moves to
    // another component changes the list even if its wording is the same.
    std::vector<std::string> out;
    for (const KestBase::Comment* c : mhs.GetComments()) out.push_back("file: " + Str(c->GetComment()));
    const auto each = [&out](const std::string& where, const PsfComp* comp) {
        if (comp->GetComment() != nullptr) out.push_back(where + ": " + CommentOf(comp));
    };
    // Walked kind by kind, so the order is that of each kind's list rather than of the text; both
    // sides of a comparison are collected the same way.
    for (Mhs::NodeType kind : {Mhs::NODE_PARAMETER, Mhs::NODE_IO_INTERFACE, Mhs::NODE_PORT})
        for (const PsfComp* comp : mhs.GetPsfCompSeqRef(kind)) each(Str(comp->GetName()), comp);
    for (const MhsInst* inst : Instances(mhs)) {
        // Labelled with the instance's value, the word after BEGIN, not its INSTANCE name;
        // instances of equal value are told apart only by their place in the list.
        each("BEGIN " + Str(inst->GetValueStr()), inst);
        for (MhsInst::NodeType kind : {MhsInst::NODE_PARAMETER, MhsInst::NODE_BUS_INTERFACE,
                                       MhsInst::NODE_IO_INTERFACE, MhsInst::NODE_PORT})
            for (const Property* p : inst->GetPropSeqRef(kind)) each(Str(p->GetName()), p);
    }
    if (mhs.GetEndComment() != nullptr) out.push_back("end: " + Str(mhs.GetEndComment()->GetComment()));
    return out;
}

// Move-only, as it owns the description; the counts are copied out because the population record
// ends with ReadText.
struct Read {
    std::unique_ptr<Mhs> mhs;
    int errors;
    std::size_t warnings;
};

// Reports do not fail the test here. They are only counted, so a text with errors can still be
// compared with its formatted version.
Read ReadText(const std::string& text, MhsTextForm form)
{
    BaseParser::ResetState();
    Read read{std::unique_ptr<Mhs>(new Mhs()), 0, 0};
    // Populate fills the description through a plain pointer while read.mhs keeps ownership.
    const MhsPopulation record =
        MhsPopulation::Populate(StringBase(text.data(), text.size()), read.mhs.get(), form);
    read.errors = record.ErrorCount();
    read.warnings = record.Warnings().size();
    return read;
}

std::string Format(const std::string& text, MhsTextForm form = MhsTextForm::Lines)
{
    return Str(MhsInclusion::FormatText(StringBase(text.data(), text.size()), form));
}

// Both texts must be read in the form they were laid out in, since the form decides where a
// statement ends: a line break ends one in Lines but stays inside it in Statements.
void ExpectSameMeaning(const std::string& text, const std::string& formatted, MhsTextForm form)
{
    const Read before = ReadText(text, form);
    const Read after = ReadText(formatted, form);
    EXPECT_TRUE(MhsInclusion::Equals(before.mhs.get(), after.mhs.get()))
        << Str(MhsInclusion::ExplainDifferences(before.mhs.get(), after.mhs.get()));
    // Checked apart from Equals, so a lost or moved comment shows whether or not Equals looks at
    // comments.
    EXPECT_EQ(Comments(*before.mhs), Comments(*after.mhs));
    // Only the numbers of errors and warnings are compared, not their wording.
    EXPECT_EQ(before.errors, after.errors);
    EXPECT_EQ(before.warnings, after.warnings);
    // The form is passed on because Format would otherwise fall back to Lines and split a
    // statement that holds a line break.
    EXPECT_EQ(Format(formatted, form), formatted) << "formatting again changes it";
}

struct Case {
    const char* what;
    const char* text;
    const char* formatted;
};

TEST_F(Formatter, LaysOutOneStatementALineAndChangesNothingElse)
{
    // Expected texts are exact, down to the final line end. For the comment column, "PORT a=b" and
    // six blanks put '#' at offset 14; "PORT a = b" is ten long, so four blanks keep it there. In
    // "PORT a=b # the clock" the '#' stood at offset 9, which the wider statement now covers, so
    // it follows after one blank.
    const Case cases[] = {
        {"an empty text", "", ""},
        {"blank lines alone", "\n  \n\t\n", ""},
        {"statements split at ';', empty ones dropped", "PORT a = b;;PORT c = d;\n",
         "PORT a = b\nPORT c = d\n"},
        {"a block's entries indented by two, BEGIN and END not",
         "BEGIN cpu\nPARAMETER INSTANCE = c0\n\t    PORT clk = sys_clk\n  END\n",
         "BEGIN cpu\n  PARAMETER INSTANCE = c0\n  PORT clk = sys_clk\nEND\n"},
        {"one blank around '=' and after ','",
         "PORT   clk=sys_clk ,DIR=I,SIGIS   =   CLK\nPARAMETER VERSION=2.1.0",
         "PORT clk = sys_clk, DIR = I, SIGIS = CLK\nPARAMETER VERSION = 2.1.0\n"},
        {"blanks inside names and values kept", "PORT a  b = c   d, DIR = I", "PORT a  b = c   d, DIR = I\n"},
        {"a later '=' stays inside its value", "PORT p = a=b = c", "PORT p = a=b = c\n"},
        {"a value left out, and a trailing ','",
         "BEGIN c\nPARAMETER INSTANCE = c0\nPORT p =\nEND\nPORT q = r,",
         "BEGIN c\n  PARAMETER INSTANCE = c0\n  PORT p =\nEND\nPORT q = r,\n"},
        {"quotes kept where they stand", "PORT \"p\" = \" x \" , DIR = \"I\"",
         "PORT \"p\" = \" x \", DIR = \"I\"\n"},
        {"a quote in front leaves the statement as written", "\"PORT  p=q", "\"PORT  p=q\n"},
        {"BEGIN's own blank, BEGINcpu and a tab", "BEGINcpu\nPARAMETER INSTANCE = x\nEND\nBEGIN\t  ip\nEND",
         "BEGINcpu\n  PARAMETER INSTANCE = x\nEND\nBEGIN ip\nEND\n"},
        {"a keyword glued to its name is left as written", "PORTx = y", "PORTx = y\n"},
        {"the keywords in any case", "port a=b\nbegin c\nparameter instance=c0\nend",
         "port a = b\nbegin c\n  parameter instance = c0\nend\n"},
        {"comments kept, on their own line or their statement's",
         "# board\n\nPORT a = b # the clock\nBEGIN c # the cpu\n# its name\nPARAMETER INSTANCE=c0\nEND\n# "
         "the end",
         "# board\n\nPORT a = b # the clock\nBEGIN c # the cpu\n  # its name\n  PARAMETER INSTANCE = "
         "c0\nEND\n"
         "# the end\n"},
        {"a comment keeps its column where there is room",
         "PORT a=b      # one\nPORT long_name = value # two\nBEGIN c\nPARAMETER INSTANCE = c0   # three\nEND",
         "PORT a = b    # one\nPORT long_name = value # two\nBEGIN c\n  PARAMETER INSTANCE = c0 # "
         "three\nEND\n"},
        {"a comment after ';' is its own line", "PORT a = b; # for the next\nPORT c = d",
         "PORT a = b\n# for the next\nPORT c = d\n"},
        {"at most one blank line between statements",
         "PORT a = b\n\n\n\nBEGIN c\n\nPARAMETER INSTANCE = c0\nEND\n\n",
         "PORT a = b\n\nBEGIN c\n\n  PARAMETER INSTANCE = c0\nEND\n"},
        {"an empty statement that makes a comment the file's stays", "# the file's;;PORT a = b",
         "# the file's\n\nPORT a = b\n"},
        {"a comment before a blank line at the end is the file's", "# only this\n\n", "# only this\n\n"},
        {"quotes alone are no empty statement", "# c\n\"\"\nPORT a = b", "# c\nPORT a = b\n"},
        {"CR LF line ends kept", "PORT a=b\r\nBEGIN c\r\nPARAMETER INSTANCE=c0\r\nEND\r\n",
         "PORT a = b\r\nBEGIN c\r\n  PARAMETER INSTANCE = c0\r\nEND\r\n"},
        {"a lone CR ends a statement", "PORT a=b\rPORT c=d", "PORT a = b\nPORT c = d\n"},
        {"a second BEGIN opens a block of its own",
         "BEGIN a\nPARAMETER INSTANCE = a0\nBEGIN b\nPARAMETER X = 1\nEND",
         "BEGIN a\n  PARAMETER INSTANCE = a0\nBEGIN b\n  PARAMETER X = 1\nEND\n"},
        {"pairs that the parser reads across a ','", "IO_INTERFACE i = j, POSITION, X = 1",
         "IO_INTERFACE i = j, POSITION, X = 1\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string formatted = Format(c.text);
        EXPECT_EQ(formatted, c.formatted);
        // Receives the actual output, not the expected text, so a row whose layout differs still
        // shows whether its meaning survived.
        ExpectSameMeaning(c.text, formatted, MhsTextForm::Lines);
    }
}

TEST_F(Formatter, TheStatementsFormIsWrittenInTheStatementsForm)
{
    // Output here has no line end or ';' after the last statement. Empty statements go, as in
    // "c0;;END", except the one that sets a file comment apart: "# f;;PORT a = b" keeps it as ";
    // ;", where the Lines form writes a blank line.
    const Case cases[] = {
        {"one line, '; ' between statements", "BEGIN c;PARAMETER INSTANCE=c0;;END",
         "BEGIN c; PARAMETER INSTANCE = c0; END"},
        {"a line break inside a statement stays", "PORT a = b\nc; PORT d = e", "PORT a = b\nc; PORT d = e"},
        {"a comment runs to the ';'", "PORT a=b # c\nd; PORT e=f", "PORT a = b # c\nd; PORT e = f"},
        {"the empty statement that makes a comment the file's", "# f;;PORT a = b", "# f; ; PORT a = b"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string formatted = Format(c.text, MhsTextForm::Statements);
        EXPECT_EQ(formatted, c.formatted);
        ExpectSameMeaning(c.text, formatted, MhsTextForm::Statements);
    }
}

// With the variable set, the pairs of instance entries are read too.
TEST_F(Formatter, PairsAdmittedByTheVariableKeepTheirMeaning)
{
    // Comes before the formatting and both readings, so all of them work under the same setting.
    AllowAnyProperty();
    const std::string text = "BEGIN c\nPARAMETER INSTANCE=c0\nPARAMETER X=1,S=2\nPORT p=q,DIR=I,\nEND";
    const std::string formatted = Format(text);
    EXPECT_EQ(formatted,
              "BEGIN c\n  PARAMETER INSTANCE = c0\n  PARAMETER X = 1, S = 2\n  PORT p = q, DIR = I,\nEND\n");
    ExpectSameMeaning(text, formatted, MhsTextForm::Lines);
}

// The example board, as a person wrote it, and a print, as the printer
// writes it, are laid out already.
TEST_F(Formatter, APrintIsLaidOutAlready)
{
    const Read board = ReadText("PARAMETER VERSION = 2.1.0; PORT clk = c, DIR = I; BEGIN cpu; "
                                "PARAMETER INSTANCE = cpu_0; BUS_INTERFACE B = b, POSITION = 0; END",
                                MhsTextForm::Statements);
    // Built from the description alone, so the single-line layout of the source text has no part
    // in it; the print is then formatted in the default Lines form.
    const std::string printed = Str(MhsInclusion::PrintMhs(board.mhs.get()));
    EXPECT_EQ(Format(printed), printed);
}

} // namespace
