// The population entries and the population record: the statements of a
// text as the driver meets them, and each report as it is made.
#include "Population.h"

#include "Parser.h"
#include "Printer.h"

#include <cstring>

namespace KestHardwareTestUtils {

using KestBase::BaseParser;

namespace {

bool IsLineBreak(char c)
{
    return c == '\n' || c == '\r';
}

// A report text without the line breaks that some messages end in.
StringBase WithoutTrailingLineBreaks(const char* text)
{
    std::size_t length = std::strlen(text);
    while (length > 0 && IsLineBreak(text[length - 1])) --length;
    return StringBase(text, length);
}

// Counts the errors and the warnings of a population, for the checks that
// want no more.
class PopulationCounter : public KestBase::ParseErrorListener, public driver::StatementWatcher {
public:
    void OnParseError(int, const char*) override { ++counts.errors; }
    void OnStart() override {}
    void OnStatement(std::size_t, std::size_t) override {}
    void OnWarning(const StringBase&, const StringBase&) override { ++counts.warnings; }

    internal::PopulationCounts counts;
};

} // namespace

// Fills a record while its population runs: where each statement lies and
// on which line it starts, as the driver meets it, and each report, at the
// statement that made it.
class PopulationRecorder : public KestBase::ParseErrorListener, public driver::StatementWatcher {
public:
    explicit PopulationRecorder(MhsPopulation& record) : m_record(record) {}

    void Run(const StringBase& text, Mhs* mhs, MhsTextForm form)
    {
        m_record.m_form = form;
        m_record.m_text = text; // shared, not copied: the driver only reads it
        const KestBase::ScopedParseErrorListener listening(this);
        driver::ParseText(text.GetString(), text.GetLength(), form == MhsTextForm::Lines, mhs, this);
    }

    // Under the population lock, which the driver takes: the counters and
    // the population's number are this parse's from here on.
    void OnStart() override
    {
        m_record.m_first_stamp = static_cast<unsigned>(BaseParser::s_lineno);
        m_record.m_population = BaseParser::s_population;
    }

    // Statements come in text order: the line breaks between the last one
    // and this one are counted once, CR LF as one and a lone CR as one.
    void OnStatement(std::size_t start, std::size_t end) override
    {
        const char* const text = m_record.m_text.GetString();
        for (; m_scanned < start; ++m_scanned) {
            const char c = text[m_scanned];
            if (!IsLineBreak(c)) continue;
            if (c == '\r' && m_scanned + 1 < start && text[m_scanned + 1] == '\n') ++m_scanned;
            ++m_line;
            m_line_start = m_scanned + 1;
        }
        m_record.m_spans.push_back(mhs_detail::StatementSpan{start, end, m_line_start, m_line});
    }

    // At the statement the driver is at, counted here: the shared counter
    // may have wrapped since the first.
    void OnParseError(int, const char* message) override
    {
        const MhsStatementPosition where = m_record.PositionOf(CurrentStatement());
        MhsParseReport report = ReportAt(where, MhsParseReport::ERROR, WithoutTrailingLineBreaks(message));
        if (m_hint != nullptr) report.hint = *m_hint;
        m_hint = nullptr;
        // A report of a later statement, up to the END that the block would
        // have had, may come of an unknown keyword that was meant to open a
        // block: said after the report's own hint, if it has one.
        if (!m_false_begin.IsEmpty() && where.statement > m_false_begin_statement &&
            (m_false_begin_end == 0 || where.statement <= m_false_begin_end)) {
            if (!report.hint.IsEmpty()) report.hint += "; ";
            report.hint += m_false_begin;
        }
        m_record.m_reports.push_back(report);
    }

    void OnWarning(const StringBase& message, const StringBase& hint) override
    {
        MhsParseReport report =
            ReportAt(m_record.PositionOf(CurrentStatement()), MhsParseReport::WARNING, message);
        report.hint = hint;
        m_record.m_warnings.push_back(report);
    }

    void OnReport(const char* message, const StringBase& hint) override
    {
        const HintFor hinted(m_hint, hint);
        BaseParser::PARSEERR(message);
    }

    void OnBlockReport(const char* message) override
    {
        StringBase hint;
        if (m_block_statement != 0) {
            const MhsStatementPosition begin = m_record.PositionOf(m_block_statement);
            hint = "the block opened at line ";
            hint += internal::Number(static_cast<std::size_t>(begin.line));
            hint += ", column ";
            hint += internal::Number(static_cast<std::size_t>(begin.column));
        }
        const HintFor hinted(m_hint, hint);
        BaseParser::PARSEERR(message);
    }

    void OnBlockOpened() override
    {
        m_block_statement = CurrentStatement();
        m_false_begin = StringBase();
    }

    void OnBlockClosed() override
    {
        if (!m_false_begin.IsEmpty() && m_false_begin_end == 0) m_false_begin_end = CurrentStatement();
    }

    void OnFalseBegin(const StringBase& word) override
    {
        m_false_begin_statement = CurrentStatement();
        m_false_begin_end = 0;
        m_false_begin = "the ";
        m_false_begin += word;
        m_false_begin += " at line ";
        m_false_begin +=
            internal::Number(static_cast<std::size_t>(m_record.PositionOf(m_false_begin_statement).line));
        m_false_begin += " did not open a block";
    }

private:
    // The hint of the report being made, for the one call of OnParseError
    // that the report makes; gone with the call, whatever it threw.
    class HintFor {
    public:
        HintFor(const StringBase*& slot, const StringBase& hint) : m_slot(slot) { m_slot = &hint; }
        ~HintFor() { m_slot = nullptr; }
        HintFor(const HintFor&) = delete;
        HintFor& operator=(const HintFor&) = delete;

    private:
        const StringBase*& m_slot;
    };

    int CurrentStatement() const { return static_cast<int>(m_record.m_spans.size()); }

    static MhsParseReport ReportAt(const MhsStatementPosition& where, MhsParseReport::Severity severity,
                                   const StringBase& message)
    {
        MhsParseReport report;
        report.severity = severity;
        report.statement = where.statement;
        report.line = where.line;
        report.column = where.column;
        report.statement_text = where.text;
        report.message = message;
        return report;
    }

    MhsPopulation& m_record;
    std::size_t m_scanned = 0;    // characters counted for lines so far
    std::size_t m_line_start = 0; // where the line of m_scanned starts
    int m_line = 1;
    int m_block_statement = 0;          // the BEGIN of the block opened last, if any
    StringBase m_false_begin;           // the hint for reports after an unknown keyword meant as BEGIN
    int m_false_begin_statement = 0;    // that keyword's statement
    int m_false_begin_end = 0;          // the END after it, once met
    const StringBase* m_hint = nullptr; // the hint of the report being made, if any
};

namespace internal {

PopulationCounts PopulateCounting(const StringBase& text, Mhs* mhs, MhsTextForm form)
{
    PopulationCounter counter;
    const KestBase::ScopedParseErrorListener listening(&counter);
    driver::ParseText(text.GetString(), text.GetLength(), form == MhsTextForm::Lines, mhs, &counter);
    return counter.counts;
}

} // namespace internal

int MhsTestUtil::PopulateMhsFromString(StringBase text, Mhs* mhs)
{
    return driver::ParseText(text.GetString(), text.GetLength(), false, mhs, nullptr);
}

MhsPopulation::MhsPopulation() : m_form(MhsTextForm::Statements), m_first_stamp(0), m_population(0) {}

MhsPopulation MhsPopulation::Populate(StringBase text, Mhs* mhs, MhsTextForm form)
{
    MhsPopulation record;
    PopulationRecorder recorder(record);
    recorder.Run(text, mhs, form);
    return record;
}

int MhsPopulation::ErrorCount() const
{
    return static_cast<int>(m_reports.size());
}

const std::vector<MhsParseReport>& MhsPopulation::Reports() const
{
    return m_reports;
}

const std::vector<MhsParseReport>& MhsPopulation::Warnings() const
{
    return m_warnings;
}

MhsTextForm MhsPopulation::Form() const
{
    return m_form;
}

const StringBase& MhsPopulation::Text() const
{
    return m_text;
}

int MhsPopulation::StatementCount() const
{
    return static_cast<int>(m_spans.size());
}

bool MhsPopulation::Locate(int statement, MhsStatementPosition* position) const
{
    if (statement < 1 || statement > StatementCount() || position == nullptr) return false;
    *position = PositionOf(statement);
    return true;
}

int MhsPopulation::StatementOf(const KestBase::PsfComp* comp) const
{
    if (comp == nullptr || m_population == 0 || comp->GetPopulation() != m_population) return 0;
    // Modulo 2^32, as the counter wraps.
    const unsigned statement = static_cast<unsigned>(comp->GetLineNo()) - m_first_stamp;
    return statement >= 1 && statement <= m_spans.size() ? static_cast<int>(statement) : 0;
}

// The first non-blank character of the statement, and the line it stands
// on: blanks may run over line breaks when ';' alone ends statements. A
// number outside the text (there is none: every report is made at a
// statement) stands at the start of the text.
MhsStatementPosition MhsPopulation::PositionOf(int statement) const
{
    if (statement < 1 || statement > StatementCount())
        return MhsStatementPosition{statement, 1, 1, StringBase()};
    const mhs_detail::StatementSpan& span = m_spans[static_cast<std::size_t>(statement) - 1];
    const char* const text = m_text.GetString();
    std::size_t first = span.start;
    std::size_t last = span.end;
    std::size_t line_start = span.line_start;
    int line = span.line;
    auto blank = [](char c) { return c == ' ' || c == '\t' || IsLineBreak(c); };
    for (; first < last && blank(text[first]); ++first) {
        if (!IsLineBreak(text[first])) continue;
        if (text[first] == '\r' && first + 1 < last && text[first + 1] == '\n') ++first;
        ++line;
        line_start = first + 1;
    }
    if (first == last) // blanks only: where it starts
        return MhsStatementPosition{statement, span.line, static_cast<int>(span.start - span.line_start) + 1,
                                    StringBase()};
    while (last > first && blank(text[last - 1])) --last;
    return MhsStatementPosition{statement, line, static_cast<int>(first - line_start) + 1,
                                StringBase(text + first, last - first)};
}

} // namespace KestHardwareTestUtils
