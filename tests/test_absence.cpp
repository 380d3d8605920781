// Absence: Excludes, the presences as data and their explanation, in the
// walk's order and in the order of the absent text.
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace kest_test {
namespace {

using KestHardwareTestUtils::MhsCheckOptions;
using KestHardwareTestUtils::MhsCheckReport;
using KestHardwareTestUtils::MhsShortfall;
using KestHardwareTestUtils::MhsShortfallList;
using KestHardwareTestUtils::MhsTextForm;

// Checks that a container description holds nothing of an absent one, and that the different ways
// of asking agree. Small texts are parsed into a container and an absent side. The yes-or-no
// answer, the list of presences and the written explanation are then compared for the same pair.
// Later tests look inside single presences, cap how many are named, and give the check the
// population record of the absent text so that presences carry line numbers. An exclusion that
// holds yields no presences and an empty explanation.
class Absence : public AnyPropertyFixture {};

// The cases lean on details of this text. uart_1 stands before cpu_0, so an absent text naming
// them the other way round shows whose order the output follows. The system port p has no
// sub-property, while sys_clk and the clk of cpu_0 carry DIR = I, which gives both a lacking and a
// matching sub-property to test.
const char* const kBoard = "PORT sys_clk = sys_clk, DIR = I; PORT p = 1; "
                           "BEGIN kest_uart; PARAMETER INSTANCE = uart_1; PORT tx = t; END; "
                           "BEGIN kest_cpu; PARAMETER INSTANCE = cpu_0; PARAMETER C_W = 32; "
                           "PORT dbg_clk = clk; PORT clk = sys_clk, DIR = I; END";

// An absent block with only its INSTANCE line claims that the whole instance is gone. Once it has
// other entries, only those are looked for: with C_W = 16 against the board's 32 nothing is
// present, although cpu_0 itself exists.
TEST_F(Absence, NothingOfTheAbsentSideIsPresent)
{
    struct Case {
        const char* what;
        const char* container;
        const char* absent;
        // Expected kinds in output order. Empty means that the exclusion must hold, so the
        // expected answer of Excludes is derived from this field and not stored apart.
        std::vector<MhsShortfall::What> presences;
        const char* explanation;
    };
    // In the case with several presences, the absent text writes p, cpu_0, uart_1, but the walk
    // gives dbg_clk of cpu_0, then uart_1, then p: instances in the order of the absent text,
    // system level last. PORT gone matches nothing, so the total is 3. When both sides are empty,
    // the empty expectation is the one reported.
    const Case cases[] = {
        {"an instance removed", kBoard, "BEGIN kest_uart; PARAMETER INSTANCE = uart_0; END", {}, ""},
        {"an instance present",
         kBoard,
         "BEGIN kest_uart; PARAMETER INSTANCE = uart_1; END",
         {MhsShortfall::PRESENT},
         "does not exclude, instance uart_1 is present (BEGIN kest_uart)"},
        {"present whatever its IP name",
         kBoard,
         "BEGIN kest_timer; PARAMETER INSTANCE = uart_1; END",
         {MhsShortfall::PRESENT},
         "does not exclude, instance uart_1 is present (BEGIN kest_uart)"},
        {"an entry present",
         kBoard,
         "BEGIN kest_cpu; PARAMETER INSTANCE = cpu_0; PORT dbg_clk = clk; END",
         {MhsShortfall::PRESENT},
         "does not exclude, in instance cpu_0: PORT dbg_clk = clk is present"},
        {"an entry of another value",
         kBoard,
         "BEGIN kest_cpu; PARAMETER INSTANCE = cpu_0; PORT dbg_clk = other; END",
         {},
         ""},
        {"an entry of another kind",
         kBoard,
         "BEGIN kest_cpu; PARAMETER INSTANCE = cpu_0; PARAMETER dbg_clk = clk; END",
         {},
         ""},
        {"an entry at the other level", kBoard, "PORT dbg_clk = clk", {}, ""},
        {"an instance the container lacks holds none of its entries",
         kBoard,
         "BEGIN kest_cpu; PARAMETER INSTANCE = cpu_1; PORT dbg_clk = clk; END",
         {},
         ""},
        {"the instance's own name is no entry of it",
         kBoard,
         "BEGIN kest_cpu; PARAMETER INSTANCE = cpu_0; PARAMETER C_W = 16; END",
         {},
         ""},
        {"its IP name plays no part in its entries",
         kBoard,
         "BEGIN kest_timer; PARAMETER INSTANCE = cpu_0; PARAMETER C_W = 32; END",
         {MhsShortfall::PRESENT},
         "does not exclude, in instance cpu_0: PARAMETER C_W = 32 is present"},
        // Sub-properties narrow an absence: the container entry must hold
        // every one of them.
        {"a sub-property the container entry lacks", kBoard, "PORT p = 1, DIR = I", {}, ""},
        {"a sub-property of another value",
         kBoard,
         "BEGIN kest_cpu; PARAMETER INSTANCE = cpu_0; PORT clk = sys_clk, DIR = O; END",
         {},
         ""},
        {"sub-properties the container entry has",
         kBoard,
         "BEGIN kest_cpu; PARAMETER INSTANCE = cpu_0; PORT clk = sys_clk, DIR = I; END",
         {MhsShortfall::PRESENT},
         "does not exclude, in instance cpu_0: PORT clk = sys_clk, DIR = I is present"},
        {"fewer sub-properties than the container entry",
         kBoard,
         "PORT sys_clk = sys_clk",
         {MhsShortfall::PRESENT},
         "does not exclude, at system level: PORT sys_clk = sys_clk is present"},
        {"several, in the walk's order",
         kBoard,
         "PORT p = 1; BEGIN kest_cpu; PARAMETER INSTANCE = cpu_0; PORT dbg_clk = clk; PORT gone = 1; END; "
         "BEGIN kest_uart; PARAMETER INSTANCE = uart_1; END",
         {MhsShortfall::PRESENT, MhsShortfall::PRESENT, MhsShortfall::PRESENT},
         "does not exclude 3 absent entries: 1 in instance cpu_0, instance uart_1, 1 at system level\n"
         "  in instance cpu_0:\n"
         "    PORT dbg_clk = clk is present\n"
         "  instance uart_1 is present (BEGIN kest_uart)\n"
         "  at system level:\n"
         "    PORT p = 1 is present"},
        // A broken absence fails.
        {"an unnamed absent instance",
         kBoard,
         "BEGIN kest_uart; PORT tx = t; END",
         {MhsShortfall::UNNAMED_INSTANCE},
         "does not exclude, BEGIN kest_uart: takes no part in the check: it has no PARAMETER INSTANCE"},
        {"an absent side that describes nothing",
         kBoard,
         "",
         {MhsShortfall::EMPTY_EXPECTATION},
         "the expected description is empty: it checks nothing"},
        {"an empty container",
         "",
         "BEGIN kest_uart; PARAMETER INSTANCE = uart_1; END",
         {MhsShortfall::EMPTY_CONTAINER},
         "the container describes nothing: no instance and no entry"},
        {"both empty",
         "",
         "",
         {MhsShortfall::EMPTY_EXPECTATION},
         "the expected description is empty: it checks nothing"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::unique_ptr<Mhs> container = Parse(c.container);
        const std::unique_ptr<Mhs> absent = Parse(c.absent);
        // Every case must come out the same with strict off. An unnamed absent instance or an
        // empty side therefore still fails the exclusion under the lax options.
        MhsCheckOptions lax;
        lax.strict = false;
        for (const MhsCheckOptions& options : {MhsCheckOptions{}, lax}) {
            EXPECT_EQ(c.presences.empty(), MhsInclusion::Excludes(container.get(), absent.get(), options));
            EXPECT_EQ(c.explanation,
                      Str(MhsInclusion::ExplainPresences(container.get(), absent.get(), options)));
            const MhsShortfallList list = MhsInclusion::Presences(container.get(), absent.get(), options);
            // The total counts what was found and the list holds what is named. They agree here
            // because no case has more than three presences and the default options are expected
            // to name them all.
            EXPECT_EQ(c.presences.size(), list.total);
            std::vector<MhsShortfall::What> kinds;
            for (const MhsShortfall& s : list.shortfalls) kinds.push_back(s.what);
            EXPECT_EQ(c.presences, kinds);
        }
    }
}

// A presence as data: what the absent side wrote, where, and what the
// container holds of it.
TEST_F(Absence, PresencesAsData)
{
    const std::unique_ptr<Mhs> container = Parse(kBoard);
    const std::unique_ptr<Mhs> absent =
        Parse("BEGIN kest_timer; PARAMETER INSTANCE = uart_1; END; "
              "BEGIN kest_cpu; PARAMETER INSTANCE = cpu_0; PORT clk = sys_clk; END");
    const MhsShortfallList list = MhsInclusion::Presences(container.get(), absent.get());
    // Stops the test here if the count is wrong, since both elements are indexed below.
    ASSERT_EQ(2u, list.shortfalls.size());
    const MhsShortfall& instance = list.shortfalls[0];
    EXPECT_EQ(MhsShortfall::PRESENT, instance.what);
    EXPECT_FALSE(instance.system_level);
    EXPECT_EQ("uart_1", Str(instance.instance));
    EXPECT_EQ("BEGIN", Str(instance.keyword));
    // The two sides differ because an instance is matched by its name alone: expected quotes the
    // absent text's BEGIN, found the container's.
    EXPECT_EQ("BEGIN kest_timer", Str(instance.expected));
    EXPECT_EQ("BEGIN kest_uart", Str(instance.found));
    // The source is the instance inside the absent description, compared by identity, so that
    // description has to outlive any use of the pointer.
    EXPECT_EQ(Instances(*absent)[0], instance.source);
    const MhsShortfall& entry = list.shortfalls[1];
    EXPECT_EQ("cpu_0", Str(entry.instance));
    EXPECT_EQ("PORT", Str(entry.keyword));
    EXPECT_EQ("clk", Str(entry.name));
    EXPECT_EQ("PORT clk = sys_clk", Str(entry.expected));
    EXPECT_EQ("PORT clk = sys_clk, DIR = I", Str(entry.found));
    EXPECT_EQ("in instance cpu_0: PORT clk = sys_clk is present",
              Str(MhsInclusion::DescribeShortfall(entry)));
    // 1 named: the rest counted.
    MhsCheckOptions one;
    // The cap shortens the list but not the count: total stays 2, one presence is listed, and the
    // explanation ends with the remaining 2 - 1 = 1. Its heading still sums up both places.
    one.max_shortfalls = 1;
    const MhsShortfallList first = MhsInclusion::Presences(container.get(), absent.get(), one);
    EXPECT_EQ(2u, first.total);
    EXPECT_EQ(1u, first.shortfalls.size());
    EXPECT_EQ("does not exclude 2 absent entries: instance uart_1, 1 in instance cpu_0\n"
              "  instance uart_1 is present (BEGIN kest_uart)\n"
              "  and 1 more",
              Str(MhsInclusion::ExplainPresences(container.get(), absent.get(), one)));
}

// The report of an absent text: the presences where they were written,
// each after its line, from one walk; the same data as the explanation.
TEST_F(Absence, AReportFollowsTheAbsentText)
{
    const std::unique_ptr<Mhs> container = Parse(kBoard);
    Mhs absent;
    const MhsPopulation record = MhsPopulation::Populate(
        "PORT p = 1\nBEGIN kest_uart\nPARAMETER INSTANCE = uart_1\nEND\n", &absent, MhsTextForm::Lines);
    ASSERT_EQ(0, record.ErrorCount());
    const MhsCheckReport report = MhsInclusion::ExcludesReport(container.get(), &absent, record);
    // Ordered by line, the system-level port comes first, where the plain walk would put it last.
    EXPECT_EQ("does not exclude 2 absent entries: 1 at system level, instance uart_1\n"
              "  at system level:\n"
              "    line 1: PORT p = 1 is present\n"
              "  line 2: instance uart_1 is present (BEGIN kest_uart)",
              Str(report.explanation));
    ASSERT_EQ(2u, report.shortfalls.shortfalls.size());
    EXPECT_EQ(1, report.shortfalls.shortfalls[0].line);
    EXPECT_EQ(2, report.shortfalls.shortfalls[1].line);
    // Without the record the same two presences come back in the walk's order and with no line
    // numbers.
    EXPECT_EQ("does not exclude 2 absent entries: instance uart_1, 1 at system level\n"
              "  instance uart_1 is present (BEGIN kest_uart)\n"
              "  at system level:\n"
              "    PORT p = 1 is present",
              Str(MhsInclusion::ExplainPresences(container.get(), &absent)));

    // The board has no uart_9, so a report on an exclusion that holds must have a zero total and
    // no text at all, not even a heading.
    Mhs gone;
    const MhsPopulation removed = MhsPopulation::Populate(
        "BEGIN kest_uart\nPARAMETER INSTANCE = uart_9\nEND\n", &gone, MhsTextForm::Lines);
    const MhsCheckReport none = MhsInclusion::ExcludesReport(container.get(), &gone, removed);
    EXPECT_EQ(0u, none.shortfalls.total);
    EXPECT_TRUE(none.explanation.IsEmpty());
}

} // namespace
} // namespace kest_test
