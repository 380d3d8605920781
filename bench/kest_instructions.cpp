// Instruction counts of population and of the direct build at their steady
// state, for bench/instructions.sh to run under callgrind: each measured call
// is one dump of its own (zeroed before it, dumped after it), on a heap that
// the calls before it have used, as a test program's would be.
//
//   kest_instructions small|<megabytes> [bench|one-sub] [calls]
//
// First a check that the direct build makes what population makes, entry
// for entry (MhsInclusion::Equals), then one population and one direct build
// not measured, then `calls` pairs of them, each population dumped as
// "population" and each direct build as "direct".
#include <KestHardwareTestUtils/MhsInclusion.h>
#include <KestHardwareTestUtils/MhsPopulation.h>
#include <KestHardwareTestUtils/MhsTestUtil.h>

#include "descriptions.h"

#include <malloc.h>
#include <valgrind/callgrind.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

namespace {

using KestBase::BaseParser;
using KestHardware::Mhs;
using KestHardwareTestUtils::MhsInclusion;
using KestHardwareTestUtils::MhsTestUtil;
typedef Port::StringBase<char> StringBase;

void ClearLogs()
{
    BaseParser::ResetState();
    Port_MsgManData::ClearDebugLines();
}

int PopulateMeasured(const StringBase& text, Mhs& mhs, bool measured)
{
    if (measured) CALLGRIND_ZERO_STATS;
    const int errors = MhsTestUtil::PopulateMhsFromString(text, &mhs);
    if (measured) CALLGRIND_DUMP_STATS_AT("population");
    return errors;
}

void BuildMeasured(const kest_bench::DescriptionData& data, Mhs& mhs, bool measured)
{
    if (measured) CALLGRIND_ZERO_STATS;
    kest_bench::BuildDirect(data, mhs);
    if (measured) CALLGRIND_DUMP_STATS_AT("direct");
}

// One population and one direct build, each description destroyed and the
// logs cleared after it, as between the rows of a test program.
bool Pair(const StringBase& text, const kest_bench::DescriptionData& data, bool measured)
{
    bool clean = true;
    {
        std::unique_ptr<Mhs> mhs(new Mhs());
        clean = PopulateMeasured(text, *mhs, measured) == 0;
    }
    ClearLogs();
    {
        std::unique_ptr<Mhs> mhs(new Mhs());
        BuildMeasured(data, *mhs, measured);
    }
    ClearLogs();
    return clean;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s small|<megabytes> [bench|one-sub] [calls]\n", argv[0]);
        return 2;
    }
    const bool small = std::strcmp(argv[1], "small") == 0;
    const kest_bench::Shape shape = argc > 2 && std::strcmp(argv[2], "one-sub") == 0
                                        ? kest_bench::SHAPE_ONE_SUB_PER_PORT
                                        : kest_bench::SHAPE_BENCH;
    const int calls = argc > 3 ? std::atoi(argv[3]) : 5;
    // Sub-properties of ports and parameters are part of every generated
    // text; the variable is set last, after the environment it is run in.
    Port_Env::SetEnv(KestHardwareTestUtils::kAllowAnyPropertyVariable, "1");
    // As in kest_bench: memory kept, no mapping below 32 MB.
    mallopt(M_MMAP_THRESHOLD, 32 << 20);
    mallopt(M_TRIM_THRESHOLD, -1);

    kest_bench::Description generated;
    if (small) {
        generated.data = kest_bench::SmallData();
        generated.text = kest_bench::kSmallText;
    } else {
        generated = kest_bench::Generate(std::strtoul(argv[1], nullptr, 10) << 20, shape);
    }
    const StringBase text(generated.text.data(), generated.text.size());
    {
        Mhs populated;
        Mhs built;
        const int errors = MhsTestUtil::PopulateMhsFromString(text, &populated);
        kest_bench::BuildDirect(generated.data, built);
        ClearLogs();
        if (errors != 0 || !MhsInclusion::Equals(&populated, &built)) {
            std::fprintf(stderr, "the direct build differs from the population (%d errors)\n", errors);
            return 1;
        }
    }
    if (!Pair(text, generated.data, false)) return 1;
    for (int i = 0; i < calls; ++i)
        if (!Pair(text, generated.data, true)) return 1;
    std::printf("bytes %zu statements %ld instances %zu\n", generated.text.size(),
                static_cast<long>(std::count(generated.text.begin(), generated.text.end(), ';') +
                                  (generated.text.empty() || generated.text.back() == ';' ? 0 : 1)),
                generated.data.instances.size());
    return 0;
}
