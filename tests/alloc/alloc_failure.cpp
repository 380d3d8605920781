// Allocation failures: each allocation of a population, of an inclusion
// check and of an equality check, fails in turn, once, with std::bad_alloc. The exception reaches the
// caller; every block of the failed call has been returned once its
// description is gone; the next call behaves as if nothing had happened. A
// program of its own, since it replaces the global operator new and delete.
#include <KestHardwareTestUtils/MhsInclusion.h>
#include <KestHardwareTestUtils/MhsPopulation.h>
#include <KestHardwareTestUtils/MhsTestUtil.h>

#include <gtest/gtest.h>

#include "../ReplacedAllocator.h"

#include <cstdlib>
#include <memory>
#include <new>
#include <string>

namespace {

// While armed: the allocations made (through this program's operator new),
// the one that is to fail (0: none), and the blocks handed out and not yet
// returned. The table is fixed, so keeping it allocates nothing; the calls
// under test make a few hundred blocks at most.
bool g_armed = false;
unsigned long g_made = 0;
unsigned long g_failing = 0;
std::size_t g_live_count = 0;
bool g_live_overflow = false;

#if KEST_REPLACE_ALLOCATOR
const std::size_t kMostLive = 4096;
void* g_live[kMostLive];

void Remember(void* block)
{
    if (g_live_count == kMostLive) {
        g_live_overflow = true;
        return;
    }
    g_live[g_live_count++] = block;
}

// A block made before the arming is returned unremarked.
void Forget(void* block)
{
    for (std::size_t i = g_live_count; i-- > 0;) {
        if (g_live[i] == block) {
            g_live[i] = g_live[--g_live_count];
            return;
        }
    }
}

void* Take(std::size_t size, bool array)
{
    if (g_armed && ++g_made == g_failing) throw std::bad_alloc();
    void* block = kest_test::NextNew(array)(size);
    if (g_armed) Remember(block);
    return block;
}

void Give(void* block, bool array)
{
    if (block == nullptr) return;
    if (g_armed) Forget(block);
    kest_test::NextDelete(array)(block);
}
#endif

} // namespace

#if KEST_REPLACE_ALLOCATOR
void* operator new(std::size_t size)
{
    return Take(size, false);
}
void* operator new[](std::size_t size)
{
    return Take(size, true);
}
void operator delete(void* block) noexcept
{
    Give(block, false);
}
void operator delete[](void* block) noexcept
{
    Give(block, true);
}
void operator delete(void* block, std::size_t) noexcept
{
    Give(block, false);
}
void operator delete[](void* block, std::size_t) noexcept
{
    Give(block, true);
}
#endif

namespace {

using KestBase::BaseParser;
using KestHardware::HwPort;
using KestHardware::Mhs;
using KestHardwareTestUtils::MhsCheckOptions;
using KestHardwareTestUtils::MhsInclusion;
using KestHardwareTestUtils::MhsPopulation;
using KestHardwareTestUtils::MhsTestUtil;
using KestHardwareTestUtils::MhsTextForm;
typedef Port::StringBase<char> StringBase;

// Every statement kind, comments before, inside and after, pairs of
// sub-properties, and a block left open at the end.
const char* const kText =
    "# the board;;PARAMETER VERSION = 2.1.0;PORT sys_clk = clk, DIR = I, SIGIS = CLK;"
    "IO_INTERFACE IO_IF = io_0, IO_TYPE = uart;PARAMETER C_FAMILY = k7, SUB = x;"
    "BEGIN cpu # the processor;PARAMETER INSTANCE = a_rather_long_instance_name_cpu_0;"
    "PARAMETER C_WIDTH = 32, SUB = y;BUS_INTERFACE S = a_rather_long_bus_name_0;"
    "IO_INTERFACE IO_IF = io_1, POSITION = 2;PORT clk = sys_clk, DIR = I, SIGIS = CLK;END;"
    "BEGIN uart;PARAMETER INSTANCE = uart_0;PORT tx = txd # not ended";
const int kTextErrors = 1;

class AllocationFailure : public ::testing::Test {
protected:
    void SetUp() override
    {
        ResetLogs();
        Port_MsgManData::KeepDebugLines(true);
        Port_Env::SetEnv(KestHardwareTestUtils::kAllowAnyPropertyVariable, "1");
        // What a process makes once, on first use, is made before any
        // counting starts.
        Mhs warm;
        ASSERT_EQ(kTextErrors, MhsTestUtil::PopulateMhsFromString(kText, &warm));
        expected_ = Str(MhsInclusion::PrintMhs(&warm));
        ASSERT_EQ(1, MhsTestUtil::DoesMhsIncludeMhs(&warm, &warm));
        ResetLogs();
    }
    void TearDown() override
    {
        g_armed = false;
        Port_Env::UnsetEnv(KestHardwareTestUtils::kAllowAnyPropertyVariable);
        ResetLogs();
        Port_MsgManData::KeepDebugLines(false);
    }

    // The reports and traces kept by the services, and the counters.
    static void ResetLogs()
    {
        BaseParser::ResetState();
        Port_MsgManData::ClearDebugLines();
    }

    static void Arm(unsigned long failing)
    {
        g_made = 0;
        g_failing = failing;
        g_live_count = 0;
        g_live_overflow = false;
        g_armed = true;
    }

    // The blocks made while armed and still held.
    static std::size_t Disarm()
    {
        g_armed = false;
        return g_live_count;
    }

    static std::string Str(const StringBase& text) { return std::string(text.GetString(), text.GetLength()); }

    std::string expected_;
};

TEST_F(AllocationFailure, APopulationCutShortLeavesNothingBehind)
{
    unsigned long failing = 1;
    for (;; ++failing) {
        SCOPED_TRACE("failing allocation " + std::to_string(failing));
        bool threw = false;
        Arm(failing);
        {
            Mhs mhs;
            try {
                MhsTestUtil::PopulateMhsFromString(kText, &mhs);
            } catch (const std::bad_alloc&) {
                threw = true;
            }
        }
        ResetLogs();
        const unsigned long made = g_made;
        const std::size_t held = Disarm();
        if (made == 0) GTEST_SKIP() << "allocations are not seen: the allocator is replaced";
        ASSERT_FALSE(g_live_overflow);
        EXPECT_EQ(0u, held) << "blocks of the failed population still held";
        if (!threw) break;

        // No open instance, pending comment or block state of the failed
        // parse reaches the next one.
        Mhs next;
        EXPECT_EQ(0, MhsTestUtil::PopulateMhsFromString("PORT p = q", &next));
        const auto& ports = next.GetPsfCompSeqRef(Mhs::NODE_PORT);
        ASSERT_EQ(1u, ports.size());
        EXPECT_EQ(nullptr, ports[0]->GetComment());
        EXPECT_EQ(nullptr, next.GetEndComment());
        EXPECT_TRUE(next.GetComments().empty());
        EXPECT_TRUE(next.GetPsfCompSeqRef(Mhs::NODE_INSTANCE).empty());
        ResetLogs();
        if (HasFailure()) break;
    }
    EXPECT_GT(failing, 1u);

    // Past the last allocation the population is whole.
    Mhs whole;
    EXPECT_EQ(kTextErrors, MhsTestUtil::PopulateMhsFromString(kText, &whole));
    EXPECT_EQ(expected_, Str(MhsInclusion::PrintMhs(&whole)));
}

TEST_F(AllocationFailure, AnInclusionCheckOrExplanationCutShortChangesNoAnswer)
{
    const StringBase text(
        "BEGIN cpu; PARAMETER INSTANCE = a_rather_long_instance_name_cpu_0; PORT clk = sys_clk; END");
    // Explained by its reports.
    const StringBase bad_text("PORT sys_clk = clk; FOO; BEGIN cpu");
    unsigned long failing = 1;
    for (;; ++failing) {
        SCOPED_TRACE("failing allocation " + std::to_string(failing));
        std::unique_ptr<Mhs> container(new Mhs());
        std::unique_ptr<Mhs> contained(new Mhs());
        MhsTestUtil::PopulateMhsFromString(kText, container.get());
        MhsTestUtil::PopulateMhsFromString(kText, contained.get());
        container->AddPsfComp(Mhs::NODE_PORT, new HwPort("extra", "e"));
        const std::string why = Str(MhsInclusion::Explain(contained.get(), container.get()));
        const std::string why_text = Str(MhsInclusion::ExplainStr(container.get(), bad_text));
        ResetLogs();

        bool threw = false;
        Arm(failing);
        try {
            // The first look-up in each description builds its instance
            // index, which may thus be cut short too.
            EXPECT_EQ(1, MhsTestUtil::DoesMhsIncludeMhs(container.get(), contained.get()));
            EXPECT_EQ(0, MhsTestUtil::DoesMhsIncludeMhs(contained.get(), container.get()));
            EXPECT_EQ(1, MhsTestUtil::DoesMhsIncludeStr(container.get(), text));
            EXPECT_EQ(why, Str(MhsInclusion::Explain(contained.get(), container.get())));
            EXPECT_EQ(why_text, Str(MhsInclusion::ExplainStr(container.get(), bad_text)));
        } catch (const std::bad_alloc&) {
            threw = true;
        }
        // The rest of the round allocates normally, still watched.
        g_failing = 0;
        if (threw) {
            EXPECT_EQ(1, MhsTestUtil::DoesMhsIncludeMhs(container.get(), contained.get()));
            EXPECT_EQ(0, MhsTestUtil::DoesMhsIncludeMhs(contained.get(), container.get()));
            EXPECT_EQ(1, MhsTestUtil::DoesMhsIncludeStr(container.get(), text));
            EXPECT_EQ("", Str(MhsInclusion::Explain(container.get(), contained.get())));
            EXPECT_EQ(why, Str(MhsInclusion::Explain(contained.get(), container.get())));
            EXPECT_EQ(why_text, Str(MhsInclusion::ExplainStr(container.get(), bad_text)));
        }
        container.reset();
        contained.reset();
        ResetLogs();
        const unsigned long made = g_made;
        const std::size_t held = Disarm();
        if (made == 0) GTEST_SKIP() << "allocations are not seen: the allocator is replaced";
        ASSERT_FALSE(g_live_overflow);
        EXPECT_EQ(0u, held) << "blocks of the failed check still held";
        if (!threw || HasFailure()) break;
    }
    EXPECT_GT(failing, 1u);
}

// A record cut short lets go of its listener and of everything it held: the
// next population reports to nobody stale, and its own record counts right.
TEST_F(AllocationFailure, ARecordOrAnExplanationOfEveryShortfallCutShortLeavesNothingBehind)
{
    std::unique_ptr<Mhs> container(new Mhs());
    MhsTestUtil::PopulateMhsFromString("PORT clk = a; BEGIN cpu; PARAMETER INSTANCE = cpu_0; END",
                                       container.get());
    const StringBase lines(
        "BEGIN cpu\nPARAMETER INSTANCE = cpu_0\nPORT clck = a\nPORT q = 1\nFOO\nEND\nPORT clk = b");
    std::unique_ptr<Mhs> contained(new Mhs());
    MhsTestUtil::PopulateMhsFromString(
        "BEGIN c; PARAMETER INSTANCE = cpu_1; END; BEGIN cpu; PARAMETER INSTANCE = "
        "cpu_0; PORT clck = a; BUS_INTERFACE b = 1; END; PORT clk = b",
        contained.get());
    MhsCheckOptions strict;
    strict.strict = true;
    const std::string why = Str(MhsInclusion::Explain(container.get(), contained.get(), strict));
    {
        // The logs take their room once, at the first reports.
        Mhs warm;
        MhsPopulation::Populate(lines, &warm, MhsTextForm::Lines);
        MhsTestUtil::PopulateMhsFromString("FOO; BAR", &warm);
    }
    ResetLogs();
    unsigned long failing = 1;
    for (;; ++failing) {
        SCOPED_TRACE("failing allocation " + std::to_string(failing));
        bool threw = false;
        Arm(failing);
        try {
            Mhs mhs;
            const MhsPopulation record = MhsPopulation::Populate(lines, &mhs, MhsTextForm::Lines);
            EXPECT_EQ(1, record.ErrorCount());
            EXPECT_EQ(why, Str(MhsInclusion::Explain(container.get(), contained.get(), strict)));
        } catch (const std::bad_alloc&) {
            threw = true;
        }
        g_failing = 0;
        ResetLogs();
        {
            Mhs next;
            EXPECT_EQ(1, MhsTestUtil::PopulateMhsFromString("FOO", &next));
            EXPECT_EQ(1, MhsPopulation::Populate("BAR", &next).ErrorCount());
        }
        ResetLogs();
        const unsigned long made = g_made;
        const std::size_t held = Disarm();
        if (made == 0) GTEST_SKIP() << "allocations are not seen: the allocator is replaced";
        ASSERT_FALSE(g_live_overflow);
        EXPECT_EQ(0u, held) << "blocks of the failed record or explanation still held";
        if (!threw || HasFailure()) break;
    }
    EXPECT_GT(failing, 1u);
}

// An equality check, its differences or their explanation cut short change
// no answer and hold nothing afterwards. The second description has an
// instance more and one less, so that the pairing is not in step and looks
// instances and entries up by name.
TEST_F(AllocationFailure, AnEqualityCheckOrItsDifferencesCutShortChangeNoAnswer)
{
    unsigned long failing = 1;
    for (;; ++failing) {
        SCOPED_TRACE("failing allocation " + std::to_string(failing));
        std::unique_ptr<Mhs> first(new Mhs());
        std::unique_ptr<Mhs> second(new Mhs());
        MhsTestUtil::PopulateMhsFromString(kText, first.get());
        MhsTestUtil::PopulateMhsFromString("BEGIN uart; PARAMETER INSTANCE = uart_1; PORT tx = txd; END",
                                           second.get());
        MhsTestUtil::PopulateMhsFromString(kText, second.get());
        second->AddPsfComp(Mhs::NODE_PORT, new HwPort("sys_clk", "other"));
        const std::string why = Str(MhsInclusion::ExplainDifferences(first.get(), second.get()));
        const std::size_t total = MhsInclusion::Differences(second.get(), first.get()).total;
        ResetLogs();

        bool threw = false;
        Arm(failing);
        try {
            EXPECT_TRUE(MhsInclusion::Equals(first.get(), first.get()));
            EXPECT_FALSE(MhsInclusion::Equals(first.get(), second.get()));
            EXPECT_EQ(total, MhsInclusion::Differences(second.get(), first.get()).total);
            EXPECT_EQ(why, Str(MhsInclusion::ExplainDifferences(first.get(), second.get())));
        } catch (const std::bad_alloc&) {
            threw = true;
        }
        g_failing = 0;
        if (threw) {
            EXPECT_TRUE(MhsInclusion::Equals(first.get(), first.get()));
            EXPECT_FALSE(MhsInclusion::Equals(first.get(), second.get()));
            EXPECT_EQ(total, MhsInclusion::Differences(second.get(), first.get()).total);
            EXPECT_EQ(why, Str(MhsInclusion::ExplainDifferences(first.get(), second.get())));
        }
        first.reset();
        second.reset();
        ResetLogs();
        const unsigned long made = g_made;
        const std::size_t held = Disarm();
        if (made == 0) GTEST_SKIP() << "allocations are not seen: the allocator is replaced";
        ASSERT_FALSE(g_live_overflow);
        EXPECT_EQ(0u, held) << "blocks of the failed comparison still held";
        if (!threw || HasFailure()) break;
    }
    EXPECT_GT(failing, 1u);
}

} // namespace
