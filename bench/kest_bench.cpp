// Population and inclusion benchmarks over small texts and over generated
// descriptions of about 1, 4 and 16 MB, with the two baselines population is
// measured against (the same description built through the model's API, and
// the split-and-copy floor) and the peak memory of a populated description
// per byte of text.
#include <KestHardwareTestUtils/MhsInclusion.h>
#include <KestHardwareTestUtils/MhsPopulation.h>
#include <KestHardwareTestUtils/MhsTestUtil.h>

#include "descriptions.h"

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
#include <utility>
#include <vector>

namespace {

using kest_bench::BuildDirect;
using kest_bench::Description;
using kest_bench::DescriptionData;
using kest_bench::Generate;
using kest_bench::kSmallText;
using kest_bench::Printed;
using kest_bench::SmallData;
using KestBase::BaseParser;
using KestHardware::HwPort;
using KestHardware::Mhs;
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

// The generated descriptions, kept for the whole run.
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
// of `data` must be equal, entry for entry, before the build is timed
// against it.
bool SameAsPopulated(const std::string& text, const DescriptionData& data, benchmark::State& state)
{
    ClearLogs();
    Mhs populated;
    Mhs built;
    Populate(text, populated, state);
    BuildDirect(data, built);
    ClearLogs();
    const bool same = MhsInclusion::Equals(&populated, &built);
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
