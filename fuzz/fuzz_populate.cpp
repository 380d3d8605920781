// Population of arbitrary bytes. The first byte chooses whether the variable
// that admits any sub-property is set, and bit 1 the form the record reads
// the text in; the rest is the text. Each run fills fresh descriptions and
// destroys them, so a leak, an overflow or undefined behaviour anywhere in
// the parse shows up at once. Checked on every input:
//  - the result is the shared error counter, and every counted error is one
//    report;
//  - a record of the same text in the Statements form counts exactly what
//    PopulateMhsFromString adds to the counter, and makes the same reports;
//  - in either form, each report's and each warning's line and column point
//    at its statement's text in the text, and its statement is one of the
//    text's;
//  - warnings never change ErrorCount() or the counter: the counts above
//    hold whatever the text warns of;
//  - the description equals itself and the record's description of the
//    same text, and, when none of its names and values holds a line break,
//    the description that its print populates in the Lines form.
#include <KestHardwareTestUtils/MhsInclusion.h>
#include <KestHardwareTestUtils/MhsPopulation.h>
#include <KestHardwareTestUtils/MhsTestUtil.h>

#include "FuzzSupport.h"

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace {

using KestBase::BaseParser;
using KestBase::NameValue;
using KestBase::Property;
using KestBase::PsfComp;
using KestFuzz::Require;
using KestHardware::Mhs;
using KestHardware::MhsInst;
using KestHardwareTestUtils::MhsInclusion;
using KestHardwareTestUtils::MhsParseReport;
using KestHardwareTestUtils::MhsPopulation;
using KestHardwareTestUtils::MhsTestUtil;
using KestHardwareTestUtils::MhsTextForm;
using KestHardwareTestUtils::StringBase;

// The offset of (line, column) in `text`, lines ending at LF, CR LF or a
// lone CR; npos when the text has no such place.
std::size_t OffsetOf(const std::string& text, int line, int column)
{
    if (line < 1 || column < 1) return std::string::npos;
    std::size_t at = 0;
    for (int l = 1; l < line; ++l) {
        const std::size_t stop = text.find_first_of("\r\n", at);
        if (stop == std::string::npos) return std::string::npos;
        at = stop + (text[stop] == '\r' && stop + 1 < text.size() && text[stop + 1] == '\n' ? 2 : 1);
    }
    const std::size_t offset = at + static_cast<std::size_t>(column) - 1;
    return offset <= text.size() ? offset : std::string::npos;
}

void CheckReportPositions(const std::vector<MhsParseReport>& reports, const MhsPopulation& record,
                          const std::string& text)
{
    for (const MhsParseReport& r : reports) {
        Require(r.statement >= 1 && r.statement <= record.StatementCount(),
                "a report is made at a statement");
        const std::size_t offset = OffsetOf(text, r.line, r.column);
        Require(offset != std::string::npos, "a report's line and column lie in the text");
        const std::string statement(r.statement_text.GetString(), r.statement_text.GetLength());
        Require(text.compare(offset, statement.size(), statement) == 0,
                "a report's line and column point at its statement's text");
        const std::string message(r.message.GetString(), r.message.GetLength());
        Require(message.empty() || message.back() != '\n', "a report's text has no trailing line break");
    }
}

// Errors and warnings each at their statement's text; a warning is never
// an error, nor counted as one.
void CheckPositions(const MhsPopulation& record, const std::string& text)
{
    CheckReportPositions(record.Reports(), record, text);
    CheckReportPositions(record.Warnings(), record, text);
    for (const MhsParseReport& r : record.Reports())
        Require(r.severity == MhsParseReport::ERROR, "a report of Reports() is an error");
    for (const MhsParseReport& w : record.Warnings())
        Require(w.severity == MhsParseReport::WARNING, "a report of Warnings() is a warning");
    Require(record.ErrorCount() == static_cast<int>(record.Reports().size()),
            "ErrorCount() counts the errors only");
}

bool HasLineBreak(const StringBase& text)
{
    const char* p = text.GetString();
    return std::memchr(p, '\n', text.GetLength()) != nullptr ||
           std::memchr(p, '\r', text.GetLength()) != nullptr;
}

template <class List> bool EntriesHoldLineBreaks(const List& entries)
{
    for (const auto* item : entries) {
        const Property* entry = static_cast<const Property*>(item);
        if (HasLineBreak(entry->GetName()) || HasLineBreak(entry->GetValueStr())) return true;
        for (const NameValue* sub : entry->GetPsfCompSeqRef())
            if (HasLineBreak(sub->GetName()) || HasLineBreak(sub->GetValueStr())) return true;
    }
    return false;
}

// A print of one statement a line cannot hold a line break of a value: a
// text of ';'-separated statements lets one through.
bool HoldsLineBreaks(const Mhs& mhs)
{
    for (Mhs::NodeType kind : {Mhs::NODE_PARAMETER, Mhs::NODE_IO_INTERFACE, Mhs::NODE_PORT})
        if (EntriesHoldLineBreaks(mhs.GetPsfCompSeqRef(kind))) return true;
    for (const PsfComp* comp : mhs.GetPsfCompSeqRef(Mhs::NODE_INSTANCE)) {
        const MhsInst* inst = static_cast<const MhsInst*>(comp);
        if (HasLineBreak(inst->GetValueStr())) return true;
        for (MhsInst::NodeType kind : {MhsInst::NODE_PARAMETER, MhsInst::NODE_BUS_INTERFACE,
                                       MhsInst::NODE_IO_INTERFACE, MhsInst::NODE_PORT})
            if (EntriesHoldLineBreaks(inst->GetPropSeqRef(kind))) return true;
    }
    return false;
}

void CheckEquality(const Mhs& mhs, const Mhs& again)
{
    Require(MhsInclusion::Equals(&mhs, &mhs), "a description equals itself");
    Require(MhsInclusion::Equals(&mhs, &again), "two populations of one text are equal");
    if (HoldsLineBreaks(mhs)) return;
    Mhs reread;
    MhsPopulation::Populate(MhsInclusion::PrintMhs(&mhs), &reread, MhsTextForm::Lines);
    Require(MhsInclusion::Equals(&mhs, &reread), "a description equals the population of its print");
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size == 0) return 0;
    KestFuzz::StartInput(data[0]);

    const std::string bytes(reinterpret_cast<const char*>(data + 1), size - 1);
    const StringBase text(bytes.data(), bytes.size());
    {
        Mhs mhs;
        const int errors = MhsTestUtil::PopulateMhsFromString(text, &mhs);
        // From a zeroed counter, the count is the number of reports made.
        Require(errors == BaseParser::s_numerr, "the result is the shared error counter");
        Require(errors >= 0 && static_cast<std::size_t>(errors) == BaseParser::GetReports().size(),
                "every counted error is one report");

        Mhs again;
        const int before = BaseParser::s_numerr;
        const MhsPopulation record = MhsPopulation::Populate(text, &again, MhsTextForm::Statements);
        Require(record.ErrorCount() == BaseParser::s_numerr - before,
                "a record counts what PopulateMhsFromString adds to the counter");
        Require(record.ErrorCount() == errors, "a record of the same text counts the same errors");
        CheckPositions(record, bytes);
        CheckEquality(mhs, again);
    }
    if (data[0] & 2) {
        Mhs lines;
        const int before = BaseParser::s_numerr;
        const MhsPopulation record = MhsPopulation::Populate(text, &lines, MhsTextForm::Lines);
        Require(record.ErrorCount() == BaseParser::s_numerr - before, "a record counts its own errors");
        CheckPositions(record, bytes);
    }
    return 0;
}
