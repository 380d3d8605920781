// One population and what it reported: its own errors, each at the
// statement, line and column of the text where it was made.
//
//   Mhs dut;
//   const MhsPopulation record = MhsPopulation::Populate(text, &dut, MhsTextForm::Lines);
//   for (const MhsParseReport& r : record.Reports())
//       std::cerr << r.line << ':' << r.column << ": " << r.message << '\n';
#ifndef KESTHARDWARETESTUTILS_MHSPOPULATION_H
#define KESTHARDWARETESTUTILS_MHSPOPULATION_H

#include <KestHardwareTestUtils/MhsTestUtil.h>

#include <cstddef>
#include <vector>

namespace KestHardwareTestUtils {

// The environment variable whose non-empty value admits sub-properties on
// instance PARAMETER and PORT statements and system parameters other than
// the version. The parser reads it afresh at every statement that needs it.
constexpr const char kAllowAnyPropertyVariable[] = "QOR_VANT_ALLOW_ANY_MHS_PROPERTY";

// Statements: ';' ends a statement, exactly as PopulateMhsFromString reads a text.
// Lines: a line break (LF, CR LF or a lone CR) ends one too, as kest-mhs reads files.
enum class MhsTextForm { Statements, Lines };

// A report of a population: an error (made through BaseParser::PARSEERR and
// counted), or a warning (what reads legally but is almost always a
// mistake; neither made through PARSEERR nor counted).
struct MhsParseReport {
    enum Severity { ERROR, WARNING };
    Severity severity = ERROR;
    int statement = 0;         // 1-based, in the text
    int line = 0, column = 0;  // 1-based, of the statement's first non-blank character in the text
    StringBase statement_text; // the statement as written, without surrounding blanks
    StringBase message;        // the report's text, without its trailing line break
    StringBase hint;           // empty, or one sentence that helps
};

// Where one statement of the text stands. Blanks are blanks, tabs, CRs and
// LFs; a statement of blanks only stands where it starts.
struct MhsStatementPosition {
    int statement;    // 1-based, in the text
    int line, column; // 1-based, of its first non-blank character
    StringBase text;  // as written, without surrounding blanks
};

namespace mhs_detail {
// Where a statement lies in the text: [start, end) and the line that holds
// its start, with the offset at which that line begins. Outside the class:
// the standard templates instantiated over a member type would be named as
// the class's members in the list of exports.
struct StatementSpan {
    std::size_t start;
    std::size_t end;
    std::size_t line_start;
    int line;
};
} // namespace mhs_detail

class KEST_HWTU_API MhsPopulation {
public:
    // Populates `mhs`, a live description, from `text`, in the Lines form
    // unless told otherwise: a line break ends a statement as ';' does, as a
    // text written one statement a line, or read from a file, needs. With
    // Statements it fills the description exactly as PopulateMhsFromString
    // does, with the same reports, traces and process-wide counters.
    // Populations are serialised by a process-wide lock, shared with
    // PopulateMhsFromString and the text checks.
    static MhsPopulation Populate(StringBase text, Mhs* mhs, MhsTextForm form = MhsTextForm::Lines);

    int ErrorCount() const;                              // this population's errors only
    const std::vector<MhsParseReport>& Reports() const;  // its errors, in the order reported
    const std::vector<MhsParseReport>& Warnings() const; // its warnings, in text order

    MhsTextForm Form() const;
    // The text as given to Populate.
    const StringBase& Text() const;
    // The statements the text was read as, empty ones included.
    int StatementCount() const;
    // Statement `statement` (from 1); false, `position` untouched, past the
    // ends.
    bool Locate(int statement, MhsStatementPosition* position) const;
    // The statement at which this population made `comp` (a description's
    // instance, entry or sub-property, by the position and the population
    // stamped on it); 0 when this population did not make it, whatever the
    // shared counters did in between.
    int StatementOf(const KestBase::PsfComp* comp) const;

private:
    friend class PopulationRecorder;

    MhsPopulation();
    MhsStatementPosition PositionOf(int statement) const;

    MhsTextForm m_form;
    // The shared statement counter before the population, read as unsigned:
    // it may wrap during the population. A component is this population's
    // when it carries this population's number.
    unsigned m_first_stamp;
    unsigned m_population;
    std::vector<MhsParseReport> m_reports;
    std::vector<MhsParseReport> m_warnings;
    StringBase m_text; // the text as given
    std::vector<mhs_detail::StatementSpan> m_spans;
};

} // namespace KestHardwareTestUtils

#endif // KESTHARDWARETESTUTILS_MHSPOPULATION_H
