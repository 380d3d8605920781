// The formatter on arbitrary bytes. The first byte chooses whether the
// variable that admits any sub-property is set, and bit 1 the form the text
// is read and written in; the rest is the text. Checked on every input that
// populates without errors:
//  - the formatted text populates without errors to a description equal to
//    the original's (by Equals);
//  - with the same comments, hung on the same components, the file's own
//    and the one after the last component included;
//  - formatting the formatted text changes nothing more.
// Any other text is formatted all the same, for what the sanitizers see.
#include <KestHardwareTestUtils/MhsInclusion.h>
#include <KestHardwareTestUtils/MhsPopulation.h>

#include "FuzzSupport.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace {

using KestBase::Property;
using KestBase::PsfComp;
using KestFuzz::Require;
using KestHardware::Mhs;
using KestHardware::MhsInst;
using KestHardwareTestUtils::MhsInclusion;
using KestHardwareTestUtils::MhsPopulation;
using KestHardwareTestUtils::MhsTextForm;
using KestHardwareTestUtils::StringBase;

std::string Str(const StringBase& text)
{
    return std::string(text.GetString(), text.GetLength());
}

// Each comment with what it hangs on, in the description's order.
std::vector<std::string> Comments(const Mhs& mhs)
{
    std::vector<std::string> out;
    for (const KestBase::Comment* c : mhs.GetComments()) out.push_back("file:" + Str(c->GetComment()));
    const auto each = [&out](const PsfComp* comp) {
        out.push_back(comp->GetComment() == nullptr
                          ? std::string("-")
                          : Str(comp->GetName()) + ":" + Str(comp->GetComment()->GetComment()));
    };
    for (Mhs::NodeType kind : {Mhs::NODE_PARAMETER, Mhs::NODE_IO_INTERFACE, Mhs::NODE_PORT})
        for (const PsfComp* comp : mhs.GetPsfCompSeqRef(kind)) each(comp);
    for (const PsfComp* comp : mhs.GetPsfCompSeqRef(Mhs::NODE_INSTANCE)) {
        const MhsInst* inst = static_cast<const MhsInst*>(comp);
        each(inst);
        for (MhsInst::NodeType kind : {MhsInst::NODE_PARAMETER, MhsInst::NODE_BUS_INTERFACE,
                                       MhsInst::NODE_IO_INTERFACE, MhsInst::NODE_PORT})
            for (const Property* p : inst->GetPropSeqRef(kind)) each(p);
    }
    if (mhs.GetEndComment() != nullptr) out.push_back("end:" + Str(mhs.GetEndComment()->GetComment()));
    return out;
}

int Errors(const std::string& text, MhsTextForm form, Mhs* mhs)
{
    KestBase::BaseParser::ResetState();
    return MhsPopulation::Populate(StringBase(text.data(), text.size()), mhs, form).ErrorCount();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size == 0) return 0;
    KestFuzz::StartInput(data[0]);
    const MhsTextForm form = (data[0] & 2) != 0 ? MhsTextForm::Statements : MhsTextForm::Lines;
    const std::string text(reinterpret_cast<const char*>(data + 1), size - 1);
    const std::string formatted = Str(MhsInclusion::FormatText(StringBase(text.data(), text.size()), form));

    Mhs original;
    if (Errors(text, form, &original) != 0) return 0;
    Mhs again;
    Require(Errors(formatted, form, &again) == 0, "the formatted text populates without errors");
    Require(MhsInclusion::Equals(&original, &again), "the formatted text describes the same");
    Require(Comments(original) == Comments(again), "the formatted text keeps every comment where it hangs");
    const std::string twice =
        Str(MhsInclusion::FormatText(StringBase(formatted.data(), formatted.size()), form));
    Require(twice == formatted, "formatting twice changes nothing more");
    return 0;
}
