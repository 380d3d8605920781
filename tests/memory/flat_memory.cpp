// A process that checks texts for ever keeps a bounded record of what the
// parser reported and traced: resident memory stays flat over 300,000 text
// checks of a text with an error, with no reset between them. A program of
// its own, so that nothing else the suite does moves its memory, and so that
// the valgrind stage, which runs the main suite, does not spend minutes here.
#include <KestHardwareTestUtils/MhsPopulation.h>
#include <KestHardwareTestUtils/MhsTestUtil.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

// The sanitizers keep freed memory aside for a while by design; resident
// memory says nothing about the program then.
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
#define KEST_MEASURES_MEMORY 0
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer) || __has_feature(memory_sanitizer)
#define KEST_MEASURES_MEMORY 0
#endif
#endif
#ifndef KEST_MEASURES_MEMORY
#define KEST_MEASURES_MEMORY 1
#endif

namespace {

using KestBase::BaseParser;
using KestHardware::Mhs;
using KestHardwareTestUtils::MhsTestUtil;
using KestHardwareTestUtils::StringBase;

// Resident set size in bytes, from /proc/self/statm (in pages).
long ResidentBytes()
{
    std::FILE* statm = std::fopen("/proc/self/statm", "r");
    if (statm == nullptr) return -1;
    long size = 0;
    long resident = -1;
    if (std::fscanf(statm, "%ld %ld", &size, &resident) != 2) resident = -1;
    std::fclose(statm);
    return resident < 0 ? -1 : resident * 4096;
}

TEST(FlatMemory, TextChecksDoNotGrowTheProcess)
{
    // One report and two traces a check: the variable is read and traced
    // for the port's sub-property, and an unknown keyword is reported.
    const char* const text = "BEGIN c; PARAMETER INSTANCE = c0; PORT p = q, DIR = I; END; FOO";
    Port_Env::UnsetEnv(KestHardwareTestUtils::kAllowAnyPropertyVariable);
    Port_MsgManData::KeepDebugLines(true); // what a test hook that reads them would do
    Mhs board;
    MhsTestUtil::PopulateMhsFromString("BEGIN c; PARAMETER INSTANCE = c0; PORT p = q; END", &board);

    const int kWarmUp = 30000;
    const int kChecks = 300000;
    long after_warm_up = 0;
    for (int i = 0; i < kChecks; ++i) {
        if (i == kWarmUp) after_warm_up = ResidentBytes();
        ASSERT_EQ(MhsTestUtil::DoesMhsIncludeStr(&board, text), 0);
    }
    const long at_end = ResidentBytes();

    // Every report and trace was made; the logs keep the latest only.
    EXPECT_GE(BaseParser::s_numerr, 2 * kChecks);
    EXPECT_LE(BaseParser::GetReports().size(), BaseParser::kReportLogLimit);
    EXPECT_LE(Port_MsgManData::GetDebugLines().size(), Port_MsgManData::kDebugLogLimit);
    EXPECT_EQ(BaseParser::GetReports().back().text, "Syntax error. Unsupported keyword.");

#if KEST_MEASURES_MEMORY
    ASSERT_GT(after_warm_up, 0) << "no /proc/self/statm";
    // Unbounded logs grew by about 75 MB over these checks.
    EXPECT_LT(at_end - after_warm_up, 2L << 20)
        << "resident memory grew from " << after_warm_up << " to " << at_end << " bytes";
#else
    (void)after_warm_up;
    (void)at_end;
    GTEST_SKIP() << "resident memory is not measured under a sanitizer";
#endif
}

} // namespace
