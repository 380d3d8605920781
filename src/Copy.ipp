// Copies of descriptions: everything that the checks and the printer read.
#include "ModelKinds.h"

#include <KestHardwareTestUtils/MhsInclusion.h>

#include <memory>

namespace KestHardwareTestUtils {

using KestBase::NameValue;
using KestBase::PsfComp;
using KestHardware::BusIf;
using KestHardware::HwPort;
using KestHardware::IoIf;
using KestHardware::Param;

namespace {

void CopySubProperties(const Property* from, Param* to)
{
    for (const NameValue* sub : from->GetPsfCompSeqRef())
        to->CreateAddPsfCompSetValue(sub->GetName(), sub->GetValueStr(), true);
}

void CopySubProperties(const Property* from, Property* to)
{
    for (const NameValue* sub : from->GetPsfCompSeqRef())
        to->CreateAddPsfCompSetValue(sub->GetName(), sub->GetValueStr());
}

// A new entry of the class that the parser makes for the kind, with the
// name, value and sub-properties of `from`.
std::unique_ptr<Property> CopyEntry(int kind, const Property* from)
{
    const StringBase name = from->GetName();
    const StringBase value = from->GetValueStr();
    if (kind == Mhs::NODE_PARAMETER) {
        std::unique_ptr<Param> param(new Param(name));
        param->SetValue(value);
        CopySubProperties(from, param.get());
        return std::unique_ptr<Property>(param.release());
    }
    std::unique_ptr<Property> entry;
    if (kind == Mhs::NODE_PORT)
        entry.reset(new HwPort(name, value));
    else if (kind == Mhs::NODE_BUS_INTERFACE)
        entry.reset(new BusIf(name, value));
    else
        entry.reset(new IoIf(name, value));
    CopySubProperties(from, entry.get());
    return entry;
}

std::unique_ptr<MhsInst> CopyInstance(const MhsInst* from)
{
    std::unique_ptr<MhsInst> inst(new MhsInst());
    inst->SetValue(from->GetValueStr());
    const Property* instance_param = from->GetPropertyByName(MhsInst::NODE_PARAMETER, "INSTANCE");
    for (MhsInst::NodeType kind : internal::kInstanceKinds) {
        for (const Property* entry : from->GetPropSeqRef(kind)) {
            if (entry == instance_param) {
                // Where the original's stands, so that the order is kept.
                inst->SetName(entry->GetValueStr());
                if (Property* made = inst->GetPropertyByName(MhsInst::NODE_PARAMETER, "INSTANCE"))
                    CopySubProperties(entry, static_cast<Param*>(made));
                continue;
            }
            std::unique_ptr<Property> copy = CopyEntry(kind, entry);
            if (inst->AddProperty(kind, copy.get()) != -1) copy.release();
        }
    }
    return inst;
}

} // namespace

// By index, up to the sizes the lists had at the start: a description may
// be copied into itself, and its lists grow while they are read.
void MhsInclusion::CopyMhs(const Mhs* source, Mhs* target)
{
    for (Mhs::NodeType kind : internal::kSystemKinds) {
        const std::vector<PsfComp*>& entries = source->GetPsfCompSeqRef(kind);
        for (std::size_t i = 0, count = entries.size(); i < count; ++i) {
            std::unique_ptr<Property> copy = CopyEntry(kind, internal::AsProperty(entries[i]));
            target->AddPsfComp(kind, copy.get());
            copy.release();
        }
    }
    const std::vector<PsfComp*>& instances = source->GetPsfCompSeqRef(Mhs::NODE_INSTANCE);
    for (std::size_t i = 0, count = instances.size(); i < count; ++i) {
        std::unique_ptr<MhsInst> copy = CopyInstance(static_cast<const MhsInst*>(instances[i]));
        target->AddPsfComp(Mhs::NODE_INSTANCE, copy.get());
        copy.release();
    }
}

} // namespace KestHardwareTestUtils
