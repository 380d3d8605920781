// The matchers that compose over a description's structure: their answers,
// what they ask for and the words of their failures.
#include <KestHardwareTestUtils/MhsGTestStructure.h>

#include <KestHardwareTestUtils/MhsGTest.h>

#include "TestSupport.h"

#include <gmock/gmock.h>
#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <type_traits>
#include <vector>

namespace {

namespace kh = KestHardwareTestUtils;
using kest_test::Parse;
using KestHardware::Mhs;
using KestHardware::MhsInst;
using ::testing::_;
using ::testing::AnyOf;
using ::testing::Contains;
using ::testing::ElementsAre;
using ::testing::Matcher;
using ::testing::Not;
using ::testing::ResultOf;
using ::testing::SizeIs;
using ::testing::StartsWith;

// The board is shared by the tests below, and they depend on its order: cpu_0 at index 0, the two
// timers at 1 and 2, uart0 at 3, and a kest_debug at 4 that has no INSTANCE and so stays unnamed.
// Expected messages quote these names and count 5 instances and 3 system-level entries (VERSION
// and two ports), so an entry added here changes many of the texts.
const char* const kBoard =
    "PARAMETER VERSION = 2.1.0; PORT sys_clk = sys_clk, DIR = I, SIGIS = CLK; PORT sys_rst = rst, DIR = I;"
    "BEGIN kest_cpu; PARAMETER INSTANCE = cpu_0; PARAMETER C_DATA_WIDTH = 32;"
    " PARAMETER C_BASEADDR = 0x40000000; BUS_INTERFACE DPLB = plb_0;"
    " BUS_INTERFACE IPLB = plb_1, POSITION = 2; PORT clk = sys_clk; END;"
    "BEGIN kest_timer; PARAMETER INSTANCE = timer_0; PORT irq = t0_irq; END;"
    "BEGIN kest_timer; PARAMETER INSTANCE = timer_1; PORT irq = t1_irq; END;"
    "BEGIN kest_uart; PARAMETER INSTANCE = uart0; END;"
    "BEGIN kest_debug; PORT tck = jtag_tck; END";

// Base 16 takes the value with or without its 0x, so "0x40000000" and "40000000" compare equal as
// numbers. A text with no hex digits at its start gives 0 and reports no error.
unsigned long ParseHex(const std::string& s)
{
    return std::strtoul(s.c_str(), nullptr, 16);
}

// One row of a table of cases. T is a reference such as const Mhs&, and what the kh functions
// return is converted to Matcher<T> when the row is built, so a matcher that does not fit T stops
// the compilation.
template <class T> struct Answer {
    const char* what;
    Matcher<T> matcher;
    // The answer of the whole matcher: a row with Not around an entry that is there expects false.
    bool matches;
    std::string explanation; // exactly, as a failure (or a failing negation) shows it
};

// Callers name T outright: the kh matchers are not yet a Matcher<T>, and T could not be deduced
// through the conversion. The answer goes out through matched, which must not be null, and the
// listener's text is returned unaltered, line breaks included.
template <class T> std::string Explained(const Matcher<T>& m, T x, bool* matched)
{
    ::testing::StringMatchResultListener listener;
    *matched = m.MatchAndExplain(x, &listener);
    return listener.str();
}

// Gives the words GoogleMock would print after "Expected:". For a matcher wrapped in Not these are
// the words of the inner matcher's negation, so both wordings can be read through this one
// function.
template <class T> std::string Described(const Matcher<T>& m)
{
    return ::testing::DescribeMatcher<T>(m);
}

// Each test gets a fixture of its own, so the board is parsed anew for every test and nothing done
// to it carries over to the next.
class StructureMatchers : public kest_test::MhsFixture {
protected:
    void SetUp() override
    {
        // This override hides the base's SetUp, so the base's preparation takes place only because
        // it is called here, ahead of the parse.
        MhsFixture::SetUp();
        board = Parse(kBoard);
        // A fatal failure in SetUp keeps GoogleTest from running the test's body, so neither the
        // index on the next line nor a test that dereferences cpu is reached with a list of
        // another size.
        ASSERT_EQ(5u, board->GetPsfCompSeqRef(Mhs::NODE_INSTANCE).size());
        // The cast is unchecked. It relies on the list asked for under NODE_INSTANCE holding
        // instances only.
        cpu = static_cast<const MhsInst*>(board->GetPsfCompSeqRef(Mhs::NODE_INSTANCE)[0]);
    }

    // Owns the whole description. cpu points into it, so replacing or resetting board leaves cpu
    // dangling.
    std::unique_ptr<Mhs> board;
    const MhsInst* cpu = nullptr;
};

// Explanations are compared whole, down to the two blanks before a bracketed reason and the order
// of the names listed, so any change of wording in the matchers shows up here.
TEST_F(StructureMatchers, AnswersAndExplanationsOnADescription)
{
    // The pairs of near rows mark where a suggestion starts: sys_clock is close enough to sys_clk
    // to be offered it, clock is not. Likewise SIGSI brings up SIGIS on sys_clk, while SIGI on
    // sys_rst brings up nothing, because the only sub-property there is DIR. Element numbers in
    // the explanations count from 0, so the timers are 1 and 2.
    const std::vector<Answer<const Mhs&>> cases = {
        {"system-level port", kh::HasPort("sys_clk", "sys_clk"), true,
         "the description has PORT sys_clk = sys_clk, DIR = I, SIGIS = CLK"},
        {"with its subs", kh::HasPort("sys_clk", _, kh::HasSub("DIR", "I"), kh::HasSub("SIGIS", "CLK")), true,
         "the description has PORT sys_clk = sys_clk, DIR = I, SIGIS = CLK"},
        {"value differs", kh::HasPort("sys_rst", "reset"), false,
         "the description has PORT sys_rst = rst, DIR = I  (value differs)"},
        {"sub lacked, with the nearest sub-name", kh::HasPort("sys_rst", "rst", kh::HasSub("SIGI", "RST")),
         false, "the description has PORT sys_rst = rst, DIR = I  (lacks SIGI = RST)"},
        {"sub of another value", kh::HasPort("sys_clk", "sys_clk", kh::HasSub("DIR", "O")), false,
         "the description has PORT sys_clk = sys_clk, DIR = I, SIGIS = CLK  (lacks DIR = O)"},
        {"sub lacked, a near name", kh::HasPort("sys_clk", "sys_clk", kh::HasSub("SIGSI", "CLK")), false,
         "the description has PORT sys_clk = sys_clk, DIR = I, SIGIS = CLK  (lacks SIGSI = CLK; did you mean "
         "SIGIS?)"},
        {"no such name: the names there are", kh::HasPort("sys_clock", _), false,
         "the description has no PORT named sys_clock, only sys_clk, sys_rst; did you mean sys_clk?"},
        {"nothing close", kh::HasPort("clock", _), false,
         "the description has no PORT named clock, only sys_clk, sys_rst"},
        {"did you mean", kh::HasPort("sys_rts", _), false,
         "the description has no PORT named sys_rts, only sys_clk, sys_rst; did you mean sys_rst?"},
        {"no kind at all", kh::HasIoInterface("io", _), false, "the description has no IO_INTERFACE at all"},
        {"a name matcher: no did you mean", kh::HasParameter(StartsWith("C_"), _), false,
         "the description has no PARAMETER whose name starts with \"C_\", only VERSION"},
        {"a value matcher", kh::HasParameter("VERSION", StartsWith("2.")), true,
         "the description has PARAMETER VERSION = 2.1.0"},
        {"instance by name", kh::HasInstance("cpu_0"), true, "the description has cpu_0 (BEGIN kest_cpu)"},
        {"instance and its IP", kh::HasInstance("cpu_0", kh::IsInstanceOf("kest_cpu")), true,
         "the description has cpu_0 (BEGIN kest_cpu)"},
        {"instance of another IP", kh::HasInstance("uart0", kh::IsInstanceOf("kest_uart16550")), false,
         "the description has 1 instance named uart0, which does not match:\n  uart0 is a kest_uart"},
        {"a failing inner entry",
         kh::HasInstance("cpu_0", kh::HasParameter("C_DATA_WIDTH", AnyOf("16", "0x10"))), false,
         "the description has 1 instance named cpu_0, which does not match:\n"
         "  cpu_0 has PARAMETER C_DATA_WIDTH = 32  (value differs)"},
        {"every inner failure",
         kh::HasInstance("cpu_0", kh::IsInstanceOf("kest_cpu"), kh::IsInstanceOf("x"),
                         kh::HasPort("clkk", _)),
         false,
         "the description has 1 instance named cpu_0, which does not match:\n  cpu_0 is a kest_cpu\n"
         "  cpu_0 has no PORT named clkk, only clk; did you mean clk?"},
        {"several candidates, none matches",
         kh::HasInstance(StartsWith("timer_"), kh::HasPort("irq", "t2_irq")), false,
         "the description has 2 instances whose name starts with \"timer_\", and none matches:\n"
         "  timer_0 has PORT irq = t0_irq  (value differs)\n  timer_1 has PORT irq = t1_irq  (value "
         "differs)"},
        {"one of several matches", kh::HasInstance(StartsWith("timer_"), kh::HasPort("irq", "t1_irq")), true,
         "the description has timer_1 (BEGIN kest_timer)"},
        {"missing instance, did you mean", kh::HasInstance("uart_0"), false,
         "the description has no instance named uart_0, only cpu_0, timer_0, timer_1, uart0; did you mean "
         "uart0?"},
        {"the unnamed instance has the empty name", kh::HasInstance("", kh::IsInstanceOf("kest_debug")), true,
         "the description has an unnamed instance (BEGIN kest_debug)"},
        {"an unnamed instance's holder", kh::HasInstance("", kh::HasPort("tck", "tdi")), false,
         "the description has 1 instance named , which does not match:\n"
         "  an unnamed instance of kest_debug has PORT tck = jtag_tck  (value differs)"},
        {"a general inner matcher without explanation",
         kh::HasInstance("cpu_0", ::testing::Truly([](const MhsInst&) { return false; })), false,
         "the description has 1 instance named cpu_0, which does not match:\n"
         "  didn't satisfy the given predicate"},
        {"instances with a count", kh::Instances(Contains(kh::IsInstanceOf("kest_timer")).Times(2)), true,
         "whose elements (1, 2) match and whose match quantity of 2 matches"},
        {"instances with a wrong count", kh::Instances(Contains(kh::IsInstanceOf("kest_timer")).Times(3)),
         false, "whose elements (1, 2) match but whose match quantity of 2 does not match"},
        {"instances' size", kh::Instances(SizeIs(5)), true, "whose size 5 matches"},
        {"value through ResultOf",
         kh::HasInstance("cpu_0",
                         kh::HasParameter("C_BASEADDR", ResultOf(ParseHex, ::testing::Ge(0x40000000ul)))),
         true, "the description has cpu_0 (BEGIN kest_cpu)"},
        {"negation explains the match", Not(kh::HasPort("sys_clk", _)), false,
         "the description has PORT sys_clk = sys_clk, DIR = I, SIGIS = CLK"},
    };
    // The checks in the loop are non-fatal, so one wrong row does not hide the ones after it, and
    // the trace names the row by its what.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        bool matched = false;
        // The call comes before both checks because it also sets matched.
        const std::string why = Explained<const Mhs&>(c.matcher, *board, &matched);
        EXPECT_EQ(c.matches, matched);
        EXPECT_EQ(c.explanation, why);
    }
}

TEST_F(StructureMatchers, AnswersOnAnInstanceAndThroughAPointer)
{
    // The last HasBusInterface row lets any name through, so both interfaces are tried and each
    // gets a line with the first sub-property it lacks. DPLB has no POSITION and stops there; IPLB
    // has POSITION = 2, passes the first demand and fails on the misspelt second.
    const std::vector<Answer<const MhsInst&>> cases = {
        {"parameter", kh::HasParameter("C_DATA_WIDTH", AnyOf("32", "0x20")), true,
         "cpu_0 has PARAMETER C_DATA_WIDTH = 32"},
        {"instance parameter is a parameter", kh::HasParameter("INSTANCE", "cpu_0"), true,
         "cpu_0 has PARAMETER INSTANCE = cpu_0"},
        {"bus interface", kh::HasBusInterface("DPLB", "plb_0"), true, "cpu_0 has BUS_INTERFACE DPLB = plb_0"},
        {"bus interface, did you mean", kh::HasBusInterface("DPBL", _), false,
         "cpu_0 has no BUS_INTERFACE named DPBL, only DPLB, IPLB; did you mean DPLB?"},
        // No lax rule: an entry without sub-properties has none of them.
        {"no lax rule for subs", kh::HasBusInterface("DPLB", "plb_0", kh::HasSub("POSITION", "1")), false,
         "cpu_0 has BUS_INTERFACE DPLB = plb_0  (lacks POSITION = 1)"},
        {"no kind at all is no pass", kh::HasIoInterface(_, _), false, "cpu_0 has no IO_INTERFACE at all"},
        {"sub matcher", kh::HasBusInterface("IPLB", _, kh::HasSub(_, AnyOf("1", "2"))), true,
         "cpu_0 has BUS_INTERFACE IPLB = plb_1, POSITION = 2"},
        {"sub of another value", kh::HasBusInterface("IPLB", _, kh::HasSub("POSITION", "1")), false,
         "cpu_0 has BUS_INTERFACE IPLB = plb_1, POSITION = 2  (lacks POSITION = 1)"},
        {"the first sub lacked of several",
         kh::HasBusInterface(_, _, kh::HasSub("POSITION", "2"), kh::HasSub("POSITON", "2")), false,
         "cpu_0 has BUS_INTERFACE DPLB = plb_0  (lacks POSITION = 2)\n"
         "cpu_0 has BUS_INTERFACE IPLB = plb_1, POSITION = 2  (lacks POSITON = 2; did you mean POSITION?)"},
        {"ip", kh::IsInstanceOf(StartsWith("kest_")), true, "cpu_0 is a kest_cpu"},
        {"ip negated", Not(kh::IsInstanceOf("kest_cpu")), false, "cpu_0 is a kest_cpu"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        bool matched = false;
        // matched is set while this statement runs, so the check of the answer has to stay below
        // it.
        EXPECT_EQ(c.explanation, Explained<const MhsInst&>(c.matcher, *cpu, &matched));
        EXPECT_EQ(c.matches, matched);
    }
    // Through a pointer, the same answers; a null one matches nothing.
    EXPECT_TRUE(Matcher<const MhsInst*>(kh::IsInstanceOf("kest_cpu")).Matches(cpu));
    EXPECT_FALSE(Matcher<const MhsInst*>(kh::IsInstanceOf("kest_uart")).Matches(cpu));
    // The cast only supplies an argument of type MhsInst*, to show that the matcher converts for
    // pointers to non-const instances too.
    EXPECT_TRUE(Matcher<MhsInst*>(kh::HasBusInterface("DPLB", _)).Matches(const_cast<MhsInst*>(cpu)));
    EXPECT_FALSE(Matcher<const MhsInst*>(kh::HasPort("clk", "x")).Matches(cpu));
    // These matchers would accept cpu, so the false answers here come from the null pointer alone.
    EXPECT_FALSE(Matcher<const MhsInst*>(kh::IsInstanceOf("kest_cpu")).Matches(nullptr));
    EXPECT_FALSE(Matcher<const MhsInst*>(kh::HasPort("clk", _)).Matches(nullptr));
    EXPECT_TRUE(Matcher<const Mhs*>(kh::HasInstance("cpu_0")).Matches(board.get()));
    EXPECT_TRUE(Matcher<const Mhs*>(kh::Instances(SizeIs(5))).Matches(board.get()));
    // A null description is not treated as one with an empty list: the size matcher is not
    // satisfied, and nothing is dereferenced.
    EXPECT_FALSE(Matcher<const Mhs*>(kh::Instances(SizeIs(5))).Matches(nullptr));
    EXPECT_FALSE(Matcher<const Mhs*>(kh::HasInstance("cpu_0")).Matches(nullptr));
    EXPECT_TRUE(Matcher<const Mhs*>(kh::HasPort("sys_clk", _)).Matches(board.get()));
    EXPECT_FALSE(Matcher<const Mhs*>(kh::HasPort("sys_clk", _)).Matches(nullptr));
}

// A bus interface exists only in instances: its matcher does not convert to
// one of descriptions, so that EXPECT_THAT(mhs, HasBusInterface(...)) does
// not compile; the other entry matchers convert to both.
TEST_F(StructureMatchers, BusInterfaceMatchesInstancesOnly)
{
    using Bus = decltype(kh::HasBusInterface("a", "b"));
    using Port = decltype(kh::HasPort("a", "b"));
    using Instance = decltype(kh::HasInstance("a"));
    // is_convertible looks only at how the conversion is declared. The refusal therefore has to
    // take the conversion out of overload resolution; an assertion inside the conversion's body
    // would still count as convertible here.
    static_assert(!std::is_convertible<Bus, Matcher<const Mhs&>>::value, "no system-level bus interface");
    static_assert(!std::is_convertible<Bus, Matcher<const Mhs*>>::value, "no system-level bus interface");
    static_assert(std::is_convertible<Bus, Matcher<const MhsInst&>>::value, "an instance has them");
    static_assert(std::is_convertible<Bus, Matcher<const MhsInst*>>::value, "an instance has them");
    static_assert(std::is_convertible<Port, Matcher<const Mhs&>>::value, "system-level ports");
    static_assert(std::is_convertible<Port, Matcher<const MhsInst&>>::value, "instance ports");
    // The refusal works the other way round as well: HasInstance fits a description, not an
    // instance.
    static_assert(!std::is_convertible<Instance, Matcher<const MhsInst&>>::value, "instances hold none");
    // All the checks above are made when the test is compiled, and decltype builds no matcher, so
    // there is nothing left to do at run time.
    SUCCEED();
}

TEST_F(StructureMatchers, DescriptionsSayWhatIsAskedFor)
{
    // A name or value given as plain text is printed bare, as it would stand in the description.
    EXPECT_EQ("has PORT sys_clk = sys_clk, DIR = I",
              Described<const Mhs&>(kh::HasPort("sys_clk", "sys_clk", kh::HasSub("DIR", "I"))));
    // A name or value given as a matcher is printed in brackets in that matcher's own words, so _
    // reads "(is anything)". Not turns "has" into "has no".
    EXPECT_EQ("has no PARAMETER (starts with \"C_\") = (is anything)",
              Described<const Mhs&>(Not(kh::HasParameter(StartsWith("C_"), _))));
    // The first inner matcher is joined on with "that", the following ones with "and".
    EXPECT_EQ(
        "has an instance named cpu_0 that is an instance of kest_cpu and has PARAMETER C_DATA_WIDTH = 32",
        Described<const Mhs&>(
            kh::HasInstance("cpu_0", kh::IsInstanceOf("kest_cpu"), kh::HasParameter("C_DATA_WIDTH", "32"))));
    EXPECT_EQ("has an instance whose name starts with \"t\"",
              Described<const Mhs&>(kh::HasInstance(StartsWith("t"))));
    EXPECT_EQ("is not an instance of kest_uart",
              Described<const MhsInst&>(Not(kh::IsInstanceOf("kest_uart"))));
}

TEST_F(StructureMatchers, EmptyDescriptionsAndNamelessOnes)
{
    // Built without parsing, so it has no entries of any kind.
    Mhs empty;
    // Starts as true, so that the first false can only have been written by the call.
    bool matched = true;
    EXPECT_EQ("the description has no instance at all",
              Explained<const Mhs&>(kh::HasInstance("cpu_0"), empty, &matched));
    EXPECT_FALSE(matched);
    EXPECT_EQ("the description has no PORT at all",
              Explained<const Mhs&>(kh::HasPort(_, _), empty, &matched));
    EXPECT_FALSE(matched);
    // An instance is there but has no name to list, so the message differs both from "no instance
    // at all" and from the usual "only" followed by names.
    const std::unique_ptr<Mhs> nameless = Parse("BEGIN kest_debug; PORT tck = t; END");
    EXPECT_EQ("the description has no instance named cpu_0, and no named instance",
              Explained<const Mhs&>(kh::HasInstance("cpu_0"), *nameless, &matched));
    EXPECT_FALSE(matched);
}

// In a test as one writes it: the failure message as GoogleMock prints it,
// with the instance printed by name and IP.
TEST_F(StructureMatchers, FailureAsATestShowsIt)
{
    const Mhs& dut = *board;
    // The macro catches the failure raised inside it and passes if there is exactly one,
    // non-fatal, whose message contains the given text. It looks for one piece of text, which is
    // why the same assertion is repeated below for the explanation.
    EXPECT_NONFATAL_FAILURE(
        EXPECT_THAT(
            dut, kh::HasInstance("cpu_0", kh::HasBusInterface("IPLB", "plb_1", kh::HasSub("POSITION", "1")))),
        "Expected: has an instance named cpu_0 that has BUS_INTERFACE IPLB = plb_1, POSITION = 1\n"
        "  Actual: a description of 5 instances and 3 system-level entries");
    EXPECT_NONFATAL_FAILURE(
        EXPECT_THAT(
            dut, kh::HasInstance("cpu_0", kh::HasBusInterface("IPLB", "plb_1", kh::HasSub("POSITION", "1")))),
        "the description has 1 instance named cpu_0, which does not match:\n"
        "  cpu_0 has BUS_INTERFACE IPLB = plb_1, POSITION = 2  (lacks POSITION = 1)");
    // The type in brackets is GoogleMock's own addition and needs run-time type information in the
    // build.
    EXPECT_NONFATAL_FAILURE(
        EXPECT_THAT(*cpu, kh::IsInstanceOf("kest_uart")),
        "Actual: cpu_0 (BEGIN kest_cpu) (of type KestHardware::MhsInst), cpu_0 is a kest_cpu");
    // ElementsAre wants exactly five elements in the board's order. The _ stands for timer_1, and
    // the last matcher holds because the kest_debug has no INSTANCE parameter.
    EXPECT_THAT(dut, kh::Instances(ElementsAre(kh::IsInstanceOf("kest_cpu"), kh::HasPort("irq", "t0_irq"), _,
                                               kh::HasParameter("INSTANCE", "uart0"),
                                               Not(kh::HasParameter("INSTANCE", _)))));
    // uart0 at index 3 is the only match where two are asked for; the text checked is just the
    // part naming that element.
    EXPECT_NONFATAL_FAILURE(EXPECT_THAT(dut, kh::Instances(Contains(kh::IsInstanceOf("kest_uart")).Times(2))),
                            "whose element #3 matches");
    // The list holds plain pointers into the board. The same matcher that takes instances by
    // reference is converted to the pointer form for each element, and the two timers give the
    // count of 2.
    std::vector<const MhsInst*> pointers = kest_test::Instances(dut);
    EXPECT_THAT(pointers, Contains(kh::IsInstanceOf("kest_timer")).Times(2));
}

} // namespace
