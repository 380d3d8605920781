// Population and inclusion benchmarks over small texts and over generated
// descriptions of about 1, 4 and 16 MB, with the two baselines population is
// measured against (the same description built through the model's API, and
// the split-and-copy floor) and the peak memory of a populated description
// per byte of text.
#include <KestHardwareTestUtils/MhsInclusion.h>
#include <KestHardwareTestUtils/MhsPopulation.h>
#include <KestHardwareTestUtils/MhsTestUtil.h>

#include <benchmark/benchmark.h>
#include <malloc.h>

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <memory>
#include <new>
#include <string>
#include <utility>
#include <vector>

namespace {

using KestBase::BaseParser;
using KestBase::Property;
using KestHardware::BusIf;
using KestHardware::HwPort;
using KestHardware::HwPortUtil;
using KestHardware::IoIf;
using KestHardware::Mhs;
using KestHardware::MhsInst;
using KestHardware::Param;
using KestHardwareTestUtils::MhsInclusion;
using KestHardwareTestUtils::MhsPopulation;
using KestHardwareTestUtils::MhsTestUtil;
typedef Port::StringBase<char> StringBase;

// ---------------------------------------------------------------------------
// Heap accounting: every block the process takes or returns while the flag
// is set, at the size the allocator really handed out.

bool g_counting = false;
long long g_heap_now = 0;
long long g_heap_peak = 0;
long long g_heap_blocks = 0; // blocks taken

void CountTaken(void* block)
{
    if (!g_counting || block == nullptr) return;
    ++g_heap_blocks;
    g_heap_now += static_cast<long long>(malloc_usable_size(block));
    if (g_heap_now > g_heap_peak) g_heap_peak = g_heap_now;
}

void CountReturned(void* block)
{
    if (g_counting && block != nullptr) g_heap_now -= static_cast<long long>(malloc_usable_size(block));
}

void* Take(std::size_t size)
{
    void* block = std::malloc(size != 0 ? size : 1);
    if (block == nullptr) throw std::bad_alloc();
    CountTaken(block);
    return block;
}

void Return(void* block)
{
    CountReturned(block);
    std::free(block);
}

} // namespace

void* operator new(std::size_t size)
{
    return Take(size);
}
void* operator new[](std::size_t size)
{
    return Take(size);
}
void operator delete(void* block) noexcept
{
    Return(block);
}
void operator delete[](void* block) noexcept
{
    Return(block);
}
void operator delete(void* block, std::size_t) noexcept
{
    Return(block);
}
void operator delete[](void* block, std::size_t) noexcept
{
    Return(block);
}

namespace {

// ---------------------------------------------------------------------------
// Descriptions as data
//
// Every description is held as the texts of its entries, in statement order;
// the text that population reads and the direct build through the model's
// API are both made from that one source.

enum Kind { KIND_PARAMETER, KIND_PORT, KIND_BUS_INTERFACE, KIND_IO_INTERFACE };

struct EntryData {
    Kind kind;
    std::string name;
    std::string value;
    std::vector<std::pair<std::string, std::string>> subs;
};

struct InstanceData {
    std::string ipname;
    std::string name; // its INSTANCE parameter, the block's first statement
    std::vector<EntryData> entries;
};

struct DescriptionData {
    std::vector<EntryData> head; // system level, before the instances
    std::vector<InstanceData> instances;
    std::vector<EntryData> tail; // and after them
};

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

std::string TextOf(const DescriptionData& d)
{
    std::string out;
    for (const EntryData& e : d.head) AppendStatement(out, e);
    for (const InstanceData& inst : d.instances) AppendInstance(out, inst);
    for (const EntryData& e : d.tail) AppendStatement(out, e);
    return out;
}

std::string Printed(const char* format, ...) __attribute__((format(printf, 1, 2)));

std::string Printed(const char* format, ...)
{
    char line[200];
    va_list args;
    va_start(args, format);
    std::vsnprintf(line, sizeof line, format, args);
    va_end(args);
    return line;
}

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

struct Description {
    DescriptionData data;
    std::string text;
    std::string altered; // the same but for one port of the last instance
    int instances = 0;
};

Description Generate(std::size_t target_bytes)
{
    Description d;
    d.data.head.push_back({KIND_PARAMETER, "VERSION", "2.1.0", {}});
    AddSystemLevel(d.data.head, 0, 8);
    AddSystemLevel(d.data.tail, 8, 8);
    // Instances are added while the text before the last one is short of
    // the target.
    const std::size_t head = TextOf(DescriptionData{d.data.head, {}, {}}).size();
    std::size_t body = 0;
    std::size_t last = 0;
    for (int i = 0; head + body < target_bytes; ++i) {
        body += last;
        d.data.instances.push_back(MakeInstance(i, false));
        std::string text;
        AppendInstance(text, d.data.instances.back());
        last = text.size();
        ++d.instances;
    }
    d.text = TextOf(d.data);
    DescriptionData altered = d.data;
    altered.instances.back() = MakeInstance(d.instances - 1, true);
    d.altered = TextOf(altered);
    return d;
}

const Description& DescriptionOfSize(std::size_t megabytes)
{
    static std::map<std::size_t, std::unique_ptr<Description>> made;
    std::unique_ptr<Description>& slot = made[megabytes];
    if (!slot) slot.reset(new Description(Generate(megabytes << 20)));
    return *slot;
}

// The small text of the benchmarks, and the same description as data.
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
// The direct build: the objects population makes, made through the model's
// API as a test author who writes no text would make them. No line stamps
// and no comments, which only a text has.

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

// The parser's logs grow with every statement; an iteration starts clean.
void ClearLogs()
{
    BaseParser::ResetState();
    Port_MsgManData::ClearDebugLines();
}

// A generated text that does not populate cleanly would measure the error
// path, not the one the benchmark names.
void Populate(const std::string& text, Mhs& mhs, benchmark::State& state)
{
    if (MhsPopulation::Populate(StringBase(text.data(), text.size()), &mhs).ErrorCount() != 0)
        state.SkipWithError("the generated text reported errors");
}

// ---------------------------------------------------------------------------
// Benchmarks

void BM_PopulateSmallText(benchmark::State& state)
{
    const StringBase text(kSmallText);
    for (auto _ : state) {
        Mhs mhs;
        benchmark::DoNotOptimize(MhsTestUtil::PopulateMhsFromString(text, &mhs));
        ClearLogs();
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) *
                            static_cast<int64_t>(std::strlen(kSmallText)));
}
BENCHMARK(BM_PopulateSmallText);

// The description that the population of `text` makes and the direct build
// of `data` must include each other before the build is timed against it.
bool SameAsPopulated(const std::string& text, const DescriptionData& data, benchmark::State& state)
{
    ClearLogs();
    Mhs populated;
    Mhs built;
    Populate(text, populated, state);
    BuildDirect(data, built);
    ClearLogs();
    const bool same = MhsTestUtil::DoesMhsIncludeMhs(&populated, &built) == 1 &&
                      MhsTestUtil::DoesMhsIncludeMhs(&built, &populated) == 1 &&
                      populated.GetPsfCompSeqRef(Mhs::NODE_INSTANCE).size() ==
                          built.GetPsfCompSeqRef(Mhs::NODE_INSTANCE).size();
    if (!same) state.SkipWithError("the direct build differs from the population");
    return same;
}

void BM_DirectBuildSmallText(benchmark::State& state)
{
    if (!SameAsPopulated(kSmallText, SmallData(), state)) return;
    for (auto _ : state) {
        Mhs mhs;
        BuildDirect(SmallData(), mhs);
        benchmark::DoNotOptimize(&mhs);
        ClearLogs();
    }
}
BENCHMARK(BM_DirectBuildSmallText);

void BM_SmallTextIncludedByString(benchmark::State& state)
{
    ClearLogs();
    Mhs container;
    Populate(kSmallText, container, state);
    const StringBase text(kSmallText);
    for (auto _ : state) {
        benchmark::DoNotOptimize(MhsTestUtil::DoesMhsIncludeStr(&container, text));
        ClearLogs();
    }
}
BENCHMARK(BM_SmallTextIncludedByString);

void SetPerByte(benchmark::State& state, const Description& d)
{
    const int64_t bytes = static_cast<int64_t>(d.text.size());
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * bytes);
    state.counters["MB"] = static_cast<double>(bytes) / (1 << 20);
    state.counters["instances"] = d.instances;
    state.counters["ns_per_byte"] =
        benchmark::Counter(static_cast<double>(bytes) * 1e-9,
                           benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

void BM_SplitAndCopyFloor(benchmark::State& state)
{
    const Description& d = DescriptionOfSize(static_cast<std::size_t>(state.range(0)));
    for (auto _ : state) {
        std::vector<std::string> statements;
        const char* start = d.text.data();
        const char* const end = start + d.text.size();
        while (start != end) {
            const void* found = std::memchr(start, ';', static_cast<std::size_t>(end - start));
            const char* stop = found != nullptr ? static_cast<const char*>(found) : end;
            statements.emplace_back(start, static_cast<std::size_t>(stop - start));
            start = stop == end ? end : stop + 1;
        }
        benchmark::DoNotOptimize(statements.data());
    }
    SetPerByte(state, d);
}
BENCHMARK(BM_SplitAndCopyFloor)->Arg(1)->Arg(4)->Arg(16)->Unit(benchmark::kMillisecond);

void BM_PopulateGenerated(benchmark::State& state)
{
    const Description& d = DescriptionOfSize(static_cast<std::size_t>(state.range(0)));
    const StringBase text(d.text.data(), d.text.size());
    for (auto _ : state) {
        std::unique_ptr<Mhs> mhs(new Mhs());
        benchmark::DoNotOptimize(MhsTestUtil::PopulateMhsFromString(text, mhs.get()));
        state.PauseTiming();
        mhs.reset();
        ClearLogs();
        state.ResumeTiming();
    }
    SetPerByte(state, d);
}
BENCHMARK(BM_PopulateGenerated)->Arg(1)->Arg(4)->Arg(16)->Unit(benchmark::kMillisecond);

void BM_DirectBuildGenerated(benchmark::State& state)
{
    const Description& d = DescriptionOfSize(static_cast<std::size_t>(state.range(0)));
    if (!SameAsPopulated(d.text, d.data, state)) return;
    for (auto _ : state) {
        std::unique_ptr<Mhs> mhs(new Mhs());
        BuildDirect(d.data, *mhs);
        benchmark::DoNotOptimize(mhs.get());
        state.PauseTiming();
        mhs.reset();
        ClearLogs();
        state.ResumeTiming();
    }
    SetPerByte(state, d);
}
BENCHMARK(BM_DirectBuildGenerated)->Arg(1)->Arg(4)->Arg(16)->Unit(benchmark::kMillisecond);

void IncludeGenerated(benchmark::State& state, bool altered)
{
    const Description& d = DescriptionOfSize(static_cast<std::size_t>(state.range(0)));
    ClearLogs();
    Mhs container;
    Mhs contained;
    Populate(d.text, container, state);
    Populate(altered ? d.altered : d.text, contained, state);
    ClearLogs();
    const unsigned char expected = altered ? 0 : 1;
    // The logs just released are millions of small blocks that the allocator
    // folds together on the first large request after them, here the walk's
    // list of instances: that is the cost of the release, paid once, and not
    // the check's, so an untimed check comes first.
    benchmark::DoNotOptimize(MhsTestUtil::DoesMhsIncludeMhs(&container, &contained));
    for (auto _ : state) {
        if (MhsTestUtil::DoesMhsIncludeMhs(&container, &contained) != expected) {
            state.SkipWithError("unexpected inclusion result");
            break;
        }
    }
    SetPerByte(state, d);
    state.counters["ns_per_instance"] = benchmark::Counter(
        d.instances * 1e-9, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

void BM_IncludeItself(benchmark::State& state)
{
    IncludeGenerated(state, false);
}
BENCHMARK(BM_IncludeItself)->Arg(1)->Arg(4)->Arg(16)->Unit(benchmark::kMillisecond);

void BM_IncludeLastInstanceDiffers(benchmark::State& state)
{
    IncludeGenerated(state, true);
}
BENCHMARK(BM_IncludeLastInstanceDiffers)->Arg(1)->Arg(4)->Arg(16)->Unit(benchmark::kMillisecond);

// Long names that differ by one character: range(0) system-level ports with
// names of range(1) characters, each name its own, in the container, and the
// same ports with one character of each name changed in the contained
// description. Every contained port is a shortfall, and its nearest name is
// looked for among all of the container's names.
struct LongNames {
    Mhs container;
    Mhs contained;
};

void MakeLongNames(LongNames& names, std::size_t ports, std::size_t length)
{
    for (std::size_t i = 0; i < ports; ++i) {
        std::string name = Printed("port_%zu_", i);
        name.resize(std::max(length, name.size()), 'n');
        names.container.AddPsfComp(Mhs::NODE_PORT, new HwPort(name.c_str(), "1"));
        name[name.size() / 2] = 'm';
        names.contained.AddPsfComp(Mhs::NODE_PORT, new HwPort(name.c_str(), "1"));
    }
}

void SetLongNameCounters(benchmark::State& state)
{
    state.counters["ports"] = static_cast<double>(state.range(0));
    state.counters["name_length"] = static_cast<double>(state.range(1));
}

void BM_CheckLongNames(benchmark::State& state)
{
    LongNames names;
    MakeLongNames(names, static_cast<std::size_t>(state.range(0)), static_cast<std::size_t>(state.range(1)));
    for (auto _ : state) {
        if (MhsTestUtil::DoesMhsIncludeMhs(&names.container, &names.contained) != 0) {
            state.SkipWithError("unexpected inclusion result");
            break;
        }
    }
    SetLongNameCounters(state);
}
BENCHMARK(BM_CheckLongNames)->Args({1, 16000})->Args({60, 3000})->Unit(benchmark::kMicrosecond);

void BM_ExplainLongNames(benchmark::State& state)
{
    LongNames names;
    MakeLongNames(names, static_cast<std::size_t>(state.range(0)), static_cast<std::size_t>(state.range(1)));
    for (auto _ : state) {
        const StringBase why = MhsInclusion::Explain(&names.container, &names.contained);
        if (why.IsEmpty()) {
            state.SkipWithError("an explanation of a check that fails is empty");
            break;
        }
        benchmark::DoNotOptimize(why.GetString());
    }
    SetLongNameCounters(state);
}
BENCHMARK(BM_ExplainLongNames)->Args({1, 16000})->Args({60, 3000})->Unit(benchmark::kMicrosecond);
// 8,000 system ports in the container, and 8,000 others, one statement a
// line, in the contained text: every contained port is a shortfall, and the
// "did you mean" of each looks at all 8,000 names of the container. The
// explanation in the walk's order (range(0) = 0) or in the text's (1), at
// most range(1) shortfalls named: a walk that describes only what it shows
// costs about the same either way, whatever the bound.
struct MissingPorts {
    Mhs container;
    Mhs contained;
    std::unique_ptr<MhsPopulation> record;
};

void MakeMissingPorts(MissingPorts& ports, std::size_t count)
{
    std::string text;
    for (std::size_t i = 0; i < count; ++i) {
        const std::string name = Printed("port_%zu", i);
        ports.container.AddPsfComp(Mhs::NODE_PORT, new HwPort(name.c_str(), "1"));
        text += "PORT " + name + "_x = 1\n";
    }
    ports.record.reset(
        new MhsPopulation(MhsPopulation::Populate(StringBase(text.data(), text.size()), &ports.contained)));
    ClearLogs();
}

void BM_ExplainMissingPorts(benchmark::State& state)
{
    const std::size_t count = 8000;
    MissingPorts ports;
    MakeMissingPorts(ports, count);
    if (ports.record->ErrorCount() != 0) state.SkipWithError("the text of the ports reported errors");
    KestHardwareTestUtils::MhsCheckOptions options;
    options.max_shortfalls = static_cast<std::size_t>(state.range(1));
    const bool in_text_order = state.range(0) == 1;
    for (auto _ : state) {
        const StringBase why =
            in_text_order ? MhsInclusion::Explain(&ports.container, &ports.contained, *ports.record, options)
                          : MhsInclusion::Explain(&ports.container, &ports.contained, options);
        if (why.IsEmpty()) {
            state.SkipWithError("an explanation of a check that fails is empty");
            break;
        }
        benchmark::DoNotOptimize(why.GetString());
    }
    state.counters["ports"] = static_cast<double>(count);
    state.counters["text_order"] = in_text_order ? 1 : 0;
    state.counters["max_shortfalls"] = static_cast<double>(options.max_shortfalls);
}
BENCHMARK(BM_ExplainMissingPorts)->ArgsProduct({{0, 1}, {1, 20, 200}})->Unit(benchmark::kMillisecond);

// Equals of the N MB description and another populated from the same
// text, or from the text whose last instance differs, set up as the
// inclusion rows are, so that the two read side by side.
void EqualsGenerated(benchmark::State& state, bool altered)
{
    const Description& d = DescriptionOfSize(static_cast<std::size_t>(state.range(0)));
    ClearLogs();
    Mhs first;
    Mhs second;
    Populate(d.text, first, state);
    Populate(altered ? d.altered : d.text, second, state);
    ClearLogs();
    benchmark::DoNotOptimize(MhsInclusion::Equals(&first, &second));
    for (auto _ : state) {
        if (MhsInclusion::Equals(&first, &second) == altered) {
            state.SkipWithError("unexpected equality result");
            break;
        }
    }
    SetPerByte(state, d);
    state.counters["ns_per_instance"] = benchmark::Counter(
        d.instances * 1e-9, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

void BM_EqualsItself(benchmark::State& state)
{
    EqualsGenerated(state, false);
}
BENCHMARK(BM_EqualsItself)->Arg(1)->Arg(4)->Arg(16)->Unit(benchmark::kMillisecond);

void BM_EqualsLastInstanceDiffers(benchmark::State& state)
{
    EqualsGenerated(state, true);
}
BENCHMARK(BM_EqualsLastInstanceDiffers)->Arg(1)->Arg(4)->Arg(16)->Unit(benchmark::kMillisecond);

// The options that say what matters, on the 16 MB equality and inclusion
// of a description with another populated from the same text: 0, the call
// without options as before them; 1, the same with MhsCheckOptions{} (every
// option off); 2, ten ignore rules, each of which matches; 3, numbers by
// value and placeholders on. Row 1 against row 0 is the cost of options
// off; row 2 against row 1 the cost of the rules.
const std::vector<std::string> kTenIgnoreRules = {"PARAMETER HW_VER",
                                                  "PORT *, CLK_FREQ",
                                                  "block_1*: PORT IRQ",
                                                  "BEGIN axi_block_6",
                                                  "PARAMETER C_OPTION_7",
                                                  "PORT *, SENSITIVITY",
                                                  "block_2*: PARAMETER C_HIGHADDR",
                                                  "BUS_INTERFACE M_AXI, POSITION",
                                                  "IO_INTERFACE IO_IF_0",
                                                  "PORT DATA_8"};

KestHardwareTestUtils::MhsCheckOptions OptionsOfRow(int row)
{
    KestHardwareTestUtils::MhsCheckOptions options;
    if (row == 2) options.ignore = kTenIgnoreRules;
    options.numeric_values = row == 3;
    options.placeholders = row == 3;
    return options;
}

void BM_EqualsWithOptions(benchmark::State& state)
{
    const Description& d = DescriptionOfSize(static_cast<std::size_t>(state.range(0)));
    ClearLogs();
    Mhs first;
    Mhs second;
    Populate(d.text, first, state);
    Populate(d.text, second, state);
    ClearLogs();
    const int row = static_cast<int>(state.range(1));
    const KestHardwareTestUtils::MhsCheckOptions options = OptionsOfRow(row);
    const auto equal = [&] {
        return row == 0 ? MhsInclusion::Equals(&first, &second)
                        : MhsInclusion::Equals(&first, &second, options);
    };
    benchmark::DoNotOptimize(equal());
    for (auto _ : state) {
        if (!equal()) {
            state.SkipWithError("unexpected equality result");
            break;
        }
    }
    SetPerByte(state, d);
}
BENCHMARK(BM_EqualsWithOptions)->ArgsProduct({{16}, {0, 1, 2, 3}})->Unit(benchmark::kMillisecond);

void BM_IncludesWithOptions(benchmark::State& state)
{
    const Description& d = DescriptionOfSize(static_cast<std::size_t>(state.range(0)));
    ClearLogs();
    Mhs container;
    Mhs contained;
    Populate(d.text, container, state);
    Populate(d.text, contained, state);
    ClearLogs();
    const int row = static_cast<int>(state.range(1));
    const KestHardwareTestUtils::MhsCheckOptions options = OptionsOfRow(row);
    const auto includes = [&] {
        return row == 0 ? MhsInclusion::Includes(&container, &contained)
                        : MhsInclusion::Includes(&container, &contained, options);
    };
    benchmark::DoNotOptimize(includes());
    for (auto _ : state) {
        if (!includes()) {
            state.SkipWithError("unexpected inclusion result");
            break;
        }
    }
    SetPerByte(state, d);
}
BENCHMARK(BM_IncludesWithOptions)->ArgsProduct({{16}, {0, 1, 2, 3}})->Unit(benchmark::kMillisecond);

// One population with the heap accounted: the highest heap use above the
// starting point while populating (the statement list and the trace lines
// included), and what the populated description keeps once the logs are
// cleared, both per byte of text. A population before it, not accounted,
// grows the trace log's own list to size, so that what is kept is the
// description's alone whichever benchmarks ran before.
void BM_PeakMemoryPerByte(benchmark::State& state)
{
    const Description& d = DescriptionOfSize(static_cast<std::size_t>(state.range(0)));
    const StringBase text(d.text.data(), d.text.size());
    double peak = 0;
    double kept = 0;
    double blocks = 0;
    {
        Mhs warm_up;
        MhsTestUtil::PopulateMhsFromString(text, &warm_up);
    }
    for (auto _ : state) {
        ClearLogs();
        g_heap_now = 0;
        g_heap_peak = 0;
        g_heap_blocks = 0;
        g_counting = true;
        {
            std::unique_ptr<Mhs> mhs(new Mhs());
            MhsTestUtil::PopulateMhsFromString(text, mhs.get());
            peak = static_cast<double>(g_heap_peak);
            blocks = static_cast<double>(g_heap_blocks);
            ClearLogs();
            kept = static_cast<double>(g_heap_now);
        }
        g_counting = false;
        ClearLogs();
    }
    const double bytes = static_cast<double>(d.text.size());
    state.counters["peak_per_byte"] = peak / bytes;
    state.counters["kept_per_byte"] = kept / bytes;
    const double statements = static_cast<double>(std::count(d.text.begin(), d.text.end(), ';') + 1);
    state.counters["blocks_per_statement"] = blocks / statements;
    state.counters["MB"] = bytes / (1 << 20);
}
BENCHMARK(BM_PeakMemoryPerByte)->Arg(1)->Arg(4)->Arg(16)->Iterations(1)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    // Sub-properties of ports and parameters are part of every generated text.
    Port_Env::SetEnv(KestHardwareTestUtils::kAllowAnyPropertyVariable, "1");
    // Every iteration frees a description of megabytes. By default the
    // allocator then gives the top of its heap back to the system or not,
    // and maps large blocks of its own or not, as the blocks freed before
    // happened to lie, and an iteration pays for the pages it touches anew:
    // in one build and not in another, in one row and not in the next. Kept
    // memory and no mapping below 32 MB leave the rows the work they name.
    if (std::getenv("KEST_BENCH_DEFAULT_ALLOCATOR") == nullptr) {
        mallopt(M_MMAP_THRESHOLD, 32 << 20);
        mallopt(M_TRIM_THRESHOLD, -1);
    }
    // The stand-in's debug sink keeps no lines unless asked, as a sink
    // whose output is off; KEST_BENCH_KEEP_TRACES=1 measures it keeping
    // every line, as the tests run it.
    if (std::getenv("KEST_BENCH_KEEP_TRACES") != nullptr) Port_MsgManData::KeepDebugLines(true);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
