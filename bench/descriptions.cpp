// The generated descriptions, their texts and their direct build.
#include "descriptions.h"

#include <cstdarg>
#include <cstdio>
#include <memory>

namespace kest_bench {

using KestBase::Property;
using KestHardware::BusIf;
using KestHardware::HwPort;
using KestHardware::HwPortUtil;
using KestHardware::IoIf;
using KestHardware::Mhs;
using KestHardware::MhsInst;
using KestHardware::Param;

namespace {

// ---------------------------------------------------------------------------
// Descriptions as data
//
// Every description is held as the texts of its entries, in statement order;
// the text that population reads and the direct build through the model's
// API are both made from that one source.

const char* KeywordOf(Kind kind)
{
    switch (kind) {
    case KIND_PARAMETER: return "PARAMETER";
    case KIND_PORT: return "PORT";
    case KIND_BUS_INTERFACE: return "BUS_INTERFACE";
    case KIND_IO_INTERFACE: return "IO_INTERFACE";
    }
    return "";
}

void AppendStatement(std::string& out, const EntryData& e)
{
    out += KeywordOf(e.kind);
    out += ' ';
    out += e.name;
    out += " = ";
    out += e.value;
    for (const auto& sub : e.subs) {
        out += ", ";
        out += sub.first;
        out += " = ";
        out += sub.second;
    }
    out += ';';
}

void AppendInstance(std::string& out, const InstanceData& inst)
{
    out += "BEGIN " + inst.ipname + ";PARAMETER INSTANCE = " + inst.name + ";";
    for (const EntryData& e : inst.entries) AppendStatement(out, e);
    out += "END;";
}

} // namespace

std::string TextOf(const DescriptionData& d)
{
    std::string out;
    for (const EntryData& e : d.head) AppendStatement(out, e);
    for (const InstanceData& inst : d.instances) AppendInstance(out, inst);
    for (const EntryData& e : d.tail) AppendStatement(out, e);
    return out;
}

std::string Printed(const char* format, ...)
{
    char line[200];
    va_list args;
    va_start(args, format);
    std::vsnprintf(line, sizeof line, format, args);
    va_end(args);
    return line;
}

namespace {

void AddSystemLevel(std::vector<EntryData>& out, int first, int count)
{
    for (int i = first; i < first + count; ++i) {
        out.push_back({KIND_PORT,
                       Printed("ext_sig_%d", i),
                       Printed("ext_net_%d", i),
                       {{"DIR", (i % 3 == 0)   ? "I"
                                : (i % 3 == 1) ? "O"
                                               : "IO"},
                        {"SIGIS", "DATA"},
                        {"VEC", Printed("[%d:0]", i % 32)}}});
        out.push_back({KIND_IO_INTERFACE,
                       Printed("ext_io_%d", i),
                       Printed("ext_bus_%d", i),
                       {{"IO_STANDARD", "LVCMOS33"}}});
    }
}

// One instance block of about a kilobyte: parameters (some with
// sub-properties), bus and IO interfaces, and ports with sub-properties.
InstanceData MakeInstance(int index, bool altered)
{
    InstanceData inst;
    inst.ipname = Printed("axi_block_%d", index % 7);
    inst.name = Printed("block_%d", index);
    std::vector<EntryData>& e = inst.entries;
    e.push_back({KIND_PARAMETER, "HW_VER", "1.01.a", {}});
    e.push_back({KIND_PARAMETER,
                 "C_BASEADDR",
                 Printed("0x%08X", 0x40000000u + static_cast<unsigned>(index) * 0x10000u),
                 {{"ADDR_TYPE", "REGISTER"}, {"MIN_SIZE", "0x1000"}}});
    e.push_back({KIND_PARAMETER,
                 "C_HIGHADDR",
                 Printed("0x%08X", 0x4000FFFFu + static_cast<unsigned>(index) * 0x10000u),
                 {{"ADDR_TYPE", "REGISTER"}}});
    for (int k = 0; k < 8; ++k)
        e.push_back({KIND_PARAMETER, Printed("C_OPTION_%d", k), Printed("%d", (index * 31 + k) % 97), {}});
    e.push_back({KIND_BUS_INTERFACE, "S_AXI", Printed("axi_bus_%d", index % 8), {}});
    e.push_back({KIND_BUS_INTERFACE,
                 "M_AXI",
                 Printed("mem_bus_%d", index % 4),
                 {{"POSITION", Printed("%d", index % 3)}}});
    e.push_back({KIND_IO_INTERFACE, "IO_IF_0", Printed("block_%d_io", index), {}});
    e.push_back(
        {KIND_PORT, "S_AXI_ACLK", "clk_100", {{"DIR", "I"}, {"SIGIS", "CLK"}, {"CLK_FREQ", "100000000"}}});
    e.push_back({KIND_PORT, "S_AXI_ARESETN", "rst_n", {{"DIR", "I"}, {"SIGIS", "RST"}}});
    for (int k = 0; k < 9; ++k)
        e.push_back({KIND_PORT,
                     Printed("DATA_%d", k),
                     Printed("block_%d_data_%d", index, k),
                     {{"DIR", (k % 2 == 0) ? "I" : "O"}, {"VEC", Printed("[%d:0]", 7 + k)}}});
    e.push_back({KIND_PORT,
                 "IRQ",
                 Printed("block_%d_%s", index, altered ? "irq_changed" : "irq"),
                 {{"DIR", "O"}, {"SIGIS", "INTERRUPT"}, {"SENSITIVITY", "LEVEL_HIGH"}}});
    return inst;
}

// The entry as the shape has it: in SHAPE_ONE_SUB_PER_PORT a parameter
// keeps no sub-property and a port its first only, its DIR.
EntryData Shaped(EntryData e, Shape shape)
{
    if (shape == SHAPE_ONE_SUB_PER_PORT) {
        if (e.kind == KIND_PARAMETER) e.subs.clear();
        if (e.kind == KIND_PORT && e.subs.size() > 1) e.subs.resize(1);
    }
    return e;
}

std::vector<EntryData> Shaped(std::vector<EntryData> entries, Shape shape)
{
    for (EntryData& e : entries) e = Shaped(e, shape);
    return entries;
}

InstanceData MakeShapedInstance(int index, bool altered, Shape shape)
{
    InstanceData inst = MakeInstance(index, altered);
    inst.entries = Shaped(inst.entries, shape);
    return inst;
}

} // namespace

Description Generate(std::size_t target_bytes, Shape shape)
{
    Description d;
    d.data.head.push_back({KIND_PARAMETER, "VERSION", "2.1.0", {}});
    AddSystemLevel(d.data.head, 0, 8);
    AddSystemLevel(d.data.tail, 8, 8);
    d.data.head = Shaped(d.data.head, shape);
    d.data.tail = Shaped(d.data.tail, shape);
    // Instances are added while the text before the last one is short of
    // the target.
    const std::size_t head = TextOf(DescriptionData{d.data.head, {}, {}}).size();
    std::size_t body = 0;
    std::size_t last = 0;
    for (int i = 0; head + body < target_bytes; ++i) {
        body += last;
        d.data.instances.push_back(MakeShapedInstance(i, false, shape));
        std::string text;
        AppendInstance(text, d.data.instances.back());
        last = text.size();
        ++d.instances;
    }
    d.text = TextOf(d.data);
    DescriptionData altered = d.data;
    altered.instances.back() = MakeShapedInstance(d.instances - 1, true, shape);
    d.altered = TextOf(altered);
    return d;
}

const char* const kSmallText =
    "BEGIN cpu; PARAMETER INSTANCE = cpu_0; PARAMETER C_WIDTH = 32; PORT clk = sys_clk; END";

const DescriptionData& SmallData()
{
    static const DescriptionData data = {
        {},
        {{"cpu", "cpu_0", {{KIND_PARAMETER, "C_WIDTH", "32", {}}, {KIND_PORT, "clk", "sys_clk", {}}}}},
        {}};
    return data;
}

// ---------------------------------------------------------------------------
// The direct build

namespace {

void BuildInstanceEntry(MhsInst& inst, const EntryData& e)
{
    switch (e.kind) {
    case KIND_PARAMETER: {
        std::unique_ptr<Param> param(new Param(e.name.c_str()));
        param->SetValue(e.value.c_str());
        for (const auto& sub : e.subs) param->CreateAddPsfCompSetValue(sub.first.c_str(), sub.second.c_str());
        if (inst.AddProperty(MhsInst::NODE_PARAMETER, param.get()) == 0) param.release();
        return;
    }
    case KIND_PORT: {
        // Joins before its sub-properties, as population adds it.
        HwPort* port = new HwPort(e.name.c_str(), e.value.c_str());
        std::unique_ptr<HwPort> owner(port);
        if (inst.AddProperty(MhsInst::NODE_PORT, port) == 0) owner.release();
        for (const auto& sub : e.subs) port->CreateAddPsfCompSetValue(sub.first.c_str(), sub.second.c_str());
        return;
    }
    case KIND_BUS_INTERFACE:
    case KIND_IO_INTERFACE: {
        std::unique_ptr<Property> object(
            e.kind == KIND_BUS_INTERFACE ? static_cast<Property*>(new BusIf(e.name.c_str(), e.value.c_str()))
                                         : new IoIf(e.name.c_str(), e.value.c_str()));
        for (const auto& sub : e.subs)
            object->CreateAddPsfCompSetValue(sub.first.c_str(), sub.second.c_str());
        const MhsInst::NodeType kind =
            e.kind == KIND_BUS_INTERFACE ? MhsInst::NODE_BUS_INTERFACE : MhsInst::NODE_IO_INTERFACE;
        if (inst.AddProperty(kind, object.get()) == 0) object.release();
        return;
    }
    }
}

void BuildSystemEntry(Mhs& mhs, const EntryData& e)
{
    switch (e.kind) {
    case KIND_PARAMETER: {
        Param* param = new Param(e.name.c_str());
        param->SetValue(e.value.c_str());
        for (const auto& sub : e.subs) param->CreateAddPsfCompSetValue(sub.first.c_str(), sub.second.c_str());
        mhs.AddPsfComp(Mhs::NODE_PARAMETER, param);
        return;
    }
    case KIND_PORT: {
        HwPort* port = new HwPort(e.name.c_str(), e.value.c_str());
        mhs.AddPsfComp(Mhs::NODE_PORT, port);
        for (const auto& sub : e.subs) port->CreateAddPsfCompSetValue(sub.first.c_str(), sub.second.c_str());
        HwPortUtil::AssignDirectionDefaults(port);
        return;
    }
    case KIND_BUS_INTERFACE: // no system level of its own
    case KIND_IO_INTERFACE: {
        IoIf* io = new IoIf(e.name.c_str(), e.value.c_str());
        mhs.AddPsfComp(Mhs::NODE_IO_INTERFACE, io);
        for (const auto& sub : e.subs) io->CreateAddPsfCompSetValue(sub.first.c_str(), sub.second.c_str());
        return;
    }
    }
}

} // namespace

void BuildDirect(const DescriptionData& d, Mhs& mhs)
{
    for (const EntryData& e : d.head) BuildSystemEntry(mhs, e);
    for (const InstanceData& data : d.instances) {
        MhsInst* inst = new MhsInst();
        mhs.AddPsfComp(Mhs::NODE_INSTANCE, inst);
        inst->SetValue(data.ipname.c_str());
        inst->SetName(data.name.c_str());
        for (const EntryData& e : data.entries) BuildInstanceEntry(*inst, e);
    }
    for (const EntryData& e : d.tail) BuildSystemEntry(mhs, e);
}

} // namespace kest_bench
