// Population and inclusion benchmarks over small texts and over generated
// descriptions of about 1, 4 and 16 MB, with the split-and-copy floor that
// population is measured against and the peak memory of a populated
// description per byte of text.
#include <KestHardwareTestUtils/MhsTestUtil.h>

#include <benchmark/benchmark.h>
#include <malloc.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <memory>
#include <new>
#include <string>
#include <vector>

namespace {

using KestBase::BaseParser;
using KestHardware::Mhs;
using KestHardwareTestUtils::MhsTestUtil;
typedef Port::StringBase<char> StringBase;

// ---------------------------------------------------------------------------
// Heap accounting: every block the process takes or returns while the flag
// is set, at the size the allocator really handed out.

bool g_counting = false;
long long g_heap_now = 0;
long long g_heap_peak = 0;
long long g_heap_blocks = 0;  // blocks taken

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

}  // namespace

void* operator new(std::size_t size) { return Take(size); }
void* operator new[](std::size_t size) { return Take(size); }
void operator delete(void* block) noexcept { Return(block); }
void operator delete[](void* block) noexcept { Return(block); }
void operator delete(void* block, std::size_t) noexcept { Return(block); }
void operator delete[](void* block, std::size_t) noexcept { Return(block); }

namespace {

// ---------------------------------------------------------------------------
// Texts

const char* const kSmallText =
    "BEGIN cpu; PARAMETER INSTANCE = cpu_0; PARAMETER C_WIDTH = 32; PORT clk = sys_clk; END";

void AppendSystemLevel(std::string& out, int first, int count)
{
    char line[160];
    for (int i = first; i < first + count; ++i) {
        std::snprintf(line, sizeof line, "PORT ext_sig_%d = ext_net_%d, DIR = %s, SIGIS = DATA, VEC = [%d:0];",
                      i, i, (i % 3 == 0) ? "I" : (i % 3 == 1) ? "O" : "IO", i % 32);
        out += line;
        std::snprintf(line, sizeof line, "IO_INTERFACE ext_io_%d = ext_bus_%d, IO_STANDARD = LVCMOS33;", i, i);
        out += line;
    }
}

// One instance block of about a kilobyte: parameters (some with
// sub-properties), bus and IO interfaces, and ports with sub-properties.
void AppendInstance(std::string& out, int index, bool altered)
{
    char line[200];
    auto add = [&out](const char* text) { out += text; };
    std::snprintf(line, sizeof line, "BEGIN axi_block_%d;PARAMETER INSTANCE = block_%d;", index % 7, index);
    add(line);
    add("PARAMETER HW_VER = 1.01.a;");
    std::snprintf(line, sizeof line, "PARAMETER C_BASEADDR = 0x%08X, ADDR_TYPE = REGISTER, MIN_SIZE = 0x1000;",
                  0x40000000u + static_cast<unsigned>(index) * 0x10000u);
    add(line);
    std::snprintf(line, sizeof line, "PARAMETER C_HIGHADDR = 0x%08X, ADDR_TYPE = REGISTER;",
                  0x4000FFFFu + static_cast<unsigned>(index) * 0x10000u);
    add(line);
    for (int k = 0; k < 8; ++k) {
        std::snprintf(line, sizeof line, "PARAMETER C_OPTION_%d = %d;", k, (index * 31 + k) % 97);
        add(line);
    }
    std::snprintf(line, sizeof line, "BUS_INTERFACE S_AXI = axi_bus_%d;", index % 8);
    add(line);
    std::snprintf(line, sizeof line, "BUS_INTERFACE M_AXI = mem_bus_%d, POSITION = %d;", index % 4, index % 3);
    add(line);
    std::snprintf(line, sizeof line, "IO_INTERFACE IO_IF_0 = block_%d_io;", index);
    add(line);
    add("PORT S_AXI_ACLK = clk_100, DIR = I, SIGIS = CLK, CLK_FREQ = 100000000;");
    add("PORT S_AXI_ARESETN = rst_n, DIR = I, SIGIS = RST;");
    for (int k = 0; k < 9; ++k) {
        std::snprintf(line, sizeof line, "PORT DATA_%d = block_%d_data_%d, DIR = %s, VEC = [%d:0];", k, index, k,
                      (k % 2 == 0) ? "I" : "O", 7 + k);
        add(line);
    }
    std::snprintf(line, sizeof line, "PORT IRQ = block_%d_%s, DIR = O, SIGIS = INTERRUPT, SENSITIVITY = LEVEL_HIGH;",
                  index, altered ? "irq_changed" : "irq");
    add(line);
    add("END;");
}

struct Description {
    std::string text;
    std::string altered;  // the same but for one port of the last instance
    int instances = 0;
};

Description Generate(std::size_t target_bytes)
{
    Description d;
    std::string head = "PARAMETER VERSION = 2.1.0;";
    AppendSystemLevel(head, 0, 8);
    std::string body;
    std::string last;
    for (int i = 0; head.size() + body.size() < target_bytes; ++i) {
        body += last;
        last.clear();
        AppendInstance(last, i, false);
        ++d.instances;
    }
    std::string last_altered;
    AppendInstance(last_altered, d.instances - 1, true);
    std::string tail;
    AppendSystemLevel(tail, 8, 8);
    d.text = head + body + last + tail;
    d.altered = head + body + last_altered + tail;
    return d;
}

const Description& DescriptionOfSize(std::size_t megabytes)
{
    static std::map<std::size_t, std::unique_ptr<Description>> made;
    std::unique_ptr<Description>& slot = made[megabytes];
    if (!slot) slot.reset(new Description(Generate(megabytes << 20)));
    return *slot;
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
    const int before = BaseParser::s_numerr;
    if (MhsTestUtil::PopulateMhsFromString(StringBase(text.data(), text.size()), &mhs) != before)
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
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(std::strlen(kSmallText)));
}
BENCHMARK(BM_PopulateSmallText);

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
        benchmark::Counter(static_cast<double>(bytes) * 1e-9, benchmark::Counter::kIsIterationInvariantRate |
                                                                   benchmark::Counter::kInvert);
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
    state.counters["ns_per_instance"] =
        benchmark::Counter(d.instances * 1e-9, benchmark::Counter::kIsIterationInvariantRate |
                                                   benchmark::Counter::kInvert);
}

void BM_IncludeItself(benchmark::State& state) { IncludeGenerated(state, false); }
BENCHMARK(BM_IncludeItself)->Arg(1)->Arg(4)->Arg(16)->Unit(benchmark::kMillisecond);

void BM_IncludeLastInstanceDiffers(benchmark::State& state) { IncludeGenerated(state, true); }
BENCHMARK(BM_IncludeLastInstanceDiffers)->Arg(1)->Arg(4)->Arg(16)->Unit(benchmark::kMillisecond);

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

}  // namespace

int main(int argc, char** argv)
{
    // Sub-properties of ports and parameters are part of every generated text.
    Port_Env::SetEnv("QOR_VANT_ALLOW_ANY_MHS_PROPERTY", "1");
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
