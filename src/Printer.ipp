// The statement syntax printer.
#include "Printer.h"

#include "ModelKinds.h"

#include <KestHardwareTestUtils/MhsInclusion.h>

#include <string>

namespace KestHardwareTestUtils {

using KestBase::NameValue;
using KestBase::PsfComp;

namespace internal {

void AppendPair(StringBase& out, const StringBase& name, const StringBase& value)
{
    out += name;
    out += " =";
    if (!value.IsEmpty()) {
        out += ' ';
        out += value;
    }
}

void AppendEntry(StringBase& out, const char* keyword, const Property* entry)
{
    out += keyword;
    out += ' ';
    AppendPair(out, entry->GetName(), entry->GetValueStr());
    for (const NameValue* sub : entry->GetPsfCompSeqRef()) {
        out += ", ";
        AppendPair(out, sub->GetName(), sub->GetValueStr());
    }
}

StringBase BeginStatement(const MhsInst* inst)
{
    StringBase out("BEGIN");
    const StringBase ipname = inst->GetValueStr();
    if (!ipname.IsEmpty()) {
        out += ' ';
        out += ipname;
    }
    return out;
}

StringBase Number(std::size_t n)
{
    return StringBase(std::to_string(n).c_str());
}

} // namespace internal

namespace {

template <class List>
void AppendEntries(StringBase& out, const char* indent, const char* keyword, const List& entries)
{
    for (const auto* item : entries) {
        out += indent;
        internal::AppendEntry(out, keyword, internal::AsProperty(item));
        out += '\n';
    }
}

} // namespace

StringBase MhsInclusion::PrintEntry(const char* keyword, const Property* entry)
{
    StringBase out;
    internal::AppendEntry(out, keyword, entry);
    return out;
}

StringBase MhsInclusion::PrintMhs(const Mhs* mhs)
{
    StringBase out;
    for (Mhs::NodeType kind : internal::kSystemKinds)
        AppendEntries(out, "", internal::KindKeyword(kind), mhs->GetPsfCompSeqRef(kind));
    for (const PsfComp* comp : mhs->GetPsfCompSeqRef(Mhs::NODE_INSTANCE)) {
        const MhsInst* inst = static_cast<const MhsInst*>(comp);
        out += internal::BeginStatement(inst);
        out += '\n';
        for (MhsInst::NodeType kind : internal::kInstanceKinds)
            AppendEntries(out, internal::kBlockIndent, internal::KindKeyword(kind),
                          inst->GetPropSeqRef(kind));
        out += "END\n";
    }
    return out;
}

} // namespace KestHardwareTestUtils
