// Everything a population lets a caller see, written out for each text
// file given, so that two builds of the library can be compared byte for
// byte over a corpus (bench/compare-builds.sh); a generated text is
// named gen:MEGABYTES:SHAPE: the answer and the counters,
// every report with its line, every trace, every component with its name,
// value, line stamp and comment, the records' reports, warnings and hints
// in both text forms, and what the inclusion and equality checks say of the
// description against itself and against the one populated from the text
// before it. Each text is read four times: the variable that admits any
// sub-property unset and set, and the services' two test switches (mode 1
// keeping letter case, every split reporting its context) off and on.
#include <KestHardwareTestUtils/MhsInclusion.h>
#include <KestHardwareTestUtils/MhsPopulation.h>
#include <KestHardwareTestUtils/MhsTestUtil.h>

#include "descriptions.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>

namespace {

using KestBase::BaseParser;
using KestBase::NameValue;
using KestBase::Property;
using KestBase::PsfComp;
using KestHardware::Mhs;
using KestHardware::MhsInst;
using KestHardwareTestUtils::MhsInclusion;
using KestHardwareTestUtils::MhsParseReport;
using KestHardwareTestUtils::MhsPopulation;
using KestHardwareTestUtils::MhsTestUtil;
using KestHardwareTestUtils::MhsTextForm;
typedef Port::StringBase<char> StringBase;

// The length comes before the bytes, and fwrite writes them by count, so a NUL or a line break
// inside a value shows in full and cannot be taken for the end of it: a name abc gives "name [3]
// abc".
void Text(const char* label, const StringBase& text)
{
    std::printf("%s [%zu] ", label, static_cast<std::size_t>(text.GetLength()));
    std::fwrite(text.GetString(), 1, text.GetLength(), stdout);
    std::printf("\n");
}

// Leaves its line open after the stamp: the name written by Text ends it, so nothing may be
// printed between the two. The stamp is reduced to 0 or 1, which keeps its actual number out of
// the comparison. Depth 1 pads by two spaces, depth 0 by none.
void Comp(const char* kind, const PsfComp* comp, int depth)
{
    std::printf("%*s%s line %d stamped %d", depth * 2, "", kind, comp->GetLineNo(),
                comp->GetPopulation() != 0);
    Text(" name", comp->GetName());
    // A component without a comment prints no comment line, while one with an empty comment prints
    // "[0]", so the two cases stay distinct.
    if (const KestBase::Comment* comment = comp->GetComment()) Text("   comment", comment->GetComment());
}

// Follows the order in which the list holds its entries, so a build that stores the same entries
// in another order gives another dump. Sub-properties go one level deeper than their entry.
void Entries(const char* kind, const std::vector<Property*>& entries, int depth)
{
    for (const Property* entry : entries) {
        Comp(kind, entry, depth);
        Text("   value", entry->GetValueStr());
        for (const NameValue* sub : entry->GetPsfCompSeqRef()) {
            Comp("sub", sub, depth + 1);
            Text("   value", sub->GetValueStr());
        }
    }
}

// Copies the pointers only; the entries still belong to the description, which must outlive the
// result. The cast is unchecked, so pass only lists whose items really are Property objects.
template <class List> std::vector<Property*> AsProperties(const List& list)
{
    std::vector<Property*> out;
    for (auto* item : list) out.push_back(static_cast<Property*>(item));
    return out;
}

// Goes kind by kind, so the order of a PORT relative to a PARAMETER in the text shows only through
// their line numbers.
void Description(const Mhs& mhs)
{
    Entries("PARAMETER", AsProperties(mhs.GetPsfCompSeqRef(Mhs::NODE_PARAMETER)), 0);
    Entries("IO_INTERFACE", AsProperties(mhs.GetPsfCompSeqRef(Mhs::NODE_IO_INTERFACE)), 0);
    Entries("PORT", AsProperties(mhs.GetPsfCompSeqRef(Mhs::NODE_PORT)), 0);
    for (const PsfComp* comp : mhs.GetPsfCompSeqRef(Mhs::NODE_INSTANCE)) {
        const MhsInst* inst = static_cast<const MhsInst*>(comp);
        Comp("INSTANCE", inst, 0);
        Text("   ipname", inst->GetValueStr());
        const MhsInst::NodeType kinds[] = {MhsInst::NODE_IPNAME, MhsInst::NODE_PARAMETER,
                                           MhsInst::NODE_BUS_INTERFACE, MhsInst::NODE_IO_INTERFACE,
                                           MhsInst::NODE_PORT};
        // Runs parallel to kinds: a kind added to one array needs its name at the same place in
        // the other, and the bound of the loop below raised.
        const char* const names[] = {"IPNAME", "PARAMETER", "BUS_INTERFACE", "IO_INTERFACE", "PORT"};
        for (int k = 0; k < 5; ++k) Entries(names[k], AsProperties(inst->GetPropSeqRef(kinds[k])), 1);
    }
    for (const KestBase::Comment* comment : mhs.GetComments()) Text("global comment", comment->GetComment());
    if (const KestBase::Comment* end = mhs.GetEndComment()) Text("end comment", end->GetComment());
    Text("print", MhsInclusion::PrintMhs(&mhs));
}

// Reads process-wide state, so it has to run after the parse it describes and before the next
// Reset.
void Logs()
{
    std::printf("counters numerr %d lineno %d empty %d first %d\n", BaseParser::s_numerr,
                BaseParser::s_lineno, BaseParser::s_num_empty_lines, BaseParser::s_first_comp_read);
    for (const auto& report : BaseParser::GetReports())
        std::printf("report line %d: %s\n", report.line, report.text.c_str());
    for (const std::string& line : Port_MsgManData::GetDebugLines()) std::printf("trace %s\n", line.c_str());
}

void Record(const MhsPopulation& record)
{
    std::printf("record errors %d statements %d\n", record.ErrorCount(), record.StatementCount());
    // Errors come first and warnings after them, not merged by position in the text.
    for (const auto* list : {&record.Reports(), &record.Warnings()})
        for (const MhsParseReport& r : *list) {
            std::printf("%s %d at %d:%d", r.severity == MhsParseReport::ERROR ? "error" : "warning",
                        r.statement, r.line, r.column);
            Text(" statement", r.statement_text);
            Text("   message", r.message);
            Text("   hint", r.hint);
        }
}

void Reset()
{
    BaseParser::ResetState();
    Port_MsgManData::ClearDebugLines();
}

// Takes null for `before` when there is no earlier text. Reset precedes each parse here, since
// counters and reports left from one reading would otherwise show up in the next one's dump.
void One(const StringBase& text, const Mhs* before)
{
    Reset();
    Mhs mhs;
    std::printf("-- PopulateMhsFromString %d\n", MhsTestUtil::PopulateMhsFromString(text, &mhs));
    Logs();
    Description(mhs);
    // Whatever these checks log is not printed: Logs has already run for this parse, and the loop
    // below starts with a Reset.
    std::printf("includes itself %d equals itself %d\n", MhsTestUtil::DoesMhsIncludeMhs(&mhs, &mhs),
                MhsInclusion::Equals(&mhs, &mhs));
    if (before != nullptr) {
        std::printf("includes the one before %d\n", MhsTestUtil::DoesMhsIncludeMhs(&mhs, before));
        Text("explained", MhsInclusion::Explain(&mhs, before));
        // The arguments are swapped against the two calls above: here the earlier description
        // comes first.
        Text("differences", MhsInclusion::ExplainDifferences(before, &mhs));
    }
    // A text written for one form is read in the other as well, and the errors that gives are part
    // of the dump.
    for (MhsTextForm form : {MhsTextForm::Statements, MhsTextForm::Lines}) {
        Reset();
        Mhs recorded;
        std::printf("-- record %s\n", form == MhsTextForm::Lines ? "lines" : "statements");
        Record(MhsPopulation::Populate(text, &recorded, form));
        Logs();
        Description(recorded);
    }
    Reset();
    // The container is the description populated first in this function, so the text is checked
    // against its own result.
    std::printf("-- DoesMhsIncludeStr %d\n", MhsTestUtil::DoesMhsIncludeStr(&mhs, text));
    Logs();
}

} // namespace

int main(int argc, char** argv)
{
    Port_MsgManData::KeepDebugLines(true);
    std::unique_ptr<Mhs> before;
    for (int i = 1; i < argc; ++i) {
        // gen:MEGABYTES:bench or gen:MEGABYTES:one-sub for a generated text.
        std::string bytes;
        if (std::strncmp(argv[i], "gen:", 4) == 0) {
            // Any argument without "one-sub" in it gets the bench shape, a missing or misspelt
            // shape included.
            const kest_bench::Shape shape = std::strstr(argv[i], "one-sub") != nullptr
                                                ? kest_bench::SHAPE_ONE_SUB_PER_PORT
                                                : kest_bench::SHAPE_BENCH;
            // strtoul stops at the second colon: gen:50:one-sub reads 50, and the shift makes it
            // 52428800 bytes.
            bytes = kest_bench::Generate(std::strtoul(argv[i] + 4, nullptr, 10) << 20, shape).text;
        } else {
            std::ifstream in(argv[i], std::ios::binary);
            bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
        }
        const StringBase text(bytes.data(), bytes.size());
        // Bit 0 of the pass is the variable, and passes 2 and 3 have the switches on: 0 is
        // neither, 1 the variable alone, 2 the switches alone, 3 both.
        for (int pass = 0; pass < 4; ++pass) {
            std::printf("==== %s pass %d\n", argv[i], pass);
            if (pass & 1)
                Port_Env::SetEnv(KestHardwareTestUtils::kAllowAnyPropertyVariable, "1");
            else
                Port_Env::UnsetEnv(KestHardwareTestUtils::kAllowAnyPropertyVariable);
            Port_TestHooks::SetModeOneKeepsCase(pass >= 2);
            BaseParser::SetSplittersReport(pass >= 2);
            One(text, before.get());
        }
        // Runs after the last pass, so the description kept for the next text is populated with
        // the variable set and both switches on, and all four passes of that text compare with
        // this same one.
        Reset();
        std::unique_ptr<Mhs> next(new Mhs());
        MhsTestUtil::PopulateMhsFromString(text, next.get());
        before = std::move(next);
    }
    // Parse errors do not change the exit status; they are found in the output.
    return 0;
}
