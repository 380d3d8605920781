// Inclusion of one description in another: DoesMhsIncludeMhs and
// DoesMhsIncludeStr, and what the error counter does to the text form.
#include "TestSupport.h"

#include <KestHardwareTestUtils/MhsGTest.h>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace {

using namespace kest_test;
using KestHardwareTestUtils::IncludesMhsStr;
using KestHardwareTestUtils::MhsIncludesStr;

// Adds nothing to its base; it gives the tests below a suite name of their own. Tests either build
// both sides with Parse or check texts against the model that Populate fills.
class Inclusion : public AnyPropertyFixture {};

// container includes contained (forward), and the other way round
// (backward, when it tells something).
struct Case {
    // Goes into the failure trace, so that a failing row can be told from the others.
    const char* what;
    // Parsed into a model for both directions, and passed again as plain text in the backward text
    // check.
    const char* container;
    const char* contained;
    // The exact answer expected, 1 or 0. The text form is held to it as well, provided the
    // contained text populates without errors.
    int forward;
    // Every row of the table states 0 or 1, so at present each one runs in both directions.
    int backward; // -1: not stated
};

// Each row is best read as two questions, since the answers may differ. In "missing instance in
// the middle" a_0 is found but g_0 is not, so forward is 0; swapped, a_0 and b_0 are both found,
// so backward is 1. In "the INSTANCE parameter alone" the container has one parameter, INSTANCE,
// so parameters are compared and the missing C_W gives 0, whereas a container instance with no
// port at all lets the contained port pass. Among several same-named entries a later one may
// match: clk = a fails by value, the second by DIR, the third fits.
const Case kCases[] = {
    // Empty and unnamed contained sides.
    {"empty in empty", "", "", 1, 1},
    {"empty in a full description", "PORT clk = c; BEGIN cpu; PARAMETER INSTANCE = cpu_0; PORT p = 1; END",
     "", 1, 0},
    {"blanks, empty statements and a comment add nothing", "", " ; \t;;# only a comment", 1, 1},
    {"an unnamed contained instance is ignored, entries and all",
     "BEGIN cpu; PARAMETER INSTANCE = cpu_0; PORT clk = a; END", "BEGIN cpu; PORT clk = other; END", 1, 0},
    {"an unnamed container instance is never found", "BEGIN cpu; PORT clk = a; END",
     "BEGIN cpu; PARAMETER INSTANCE = cpu_0; END", 0, 1},

    // A missing instance anywhere in the contained list.
    {"missing instance first",
     "BEGIN a; PARAMETER INSTANCE = a_0; END; BEGIN b; PARAMETER INSTANCE = b_0; END",
     "BEGIN g; PARAMETER INSTANCE = g_0; END; BEGIN a; PARAMETER INSTANCE = a_0; END", 0, 0},
    {"missing instance in the middle",
     "BEGIN a; PARAMETER INSTANCE = a_0; END; BEGIN b; PARAMETER INSTANCE = b_0; END",
     "BEGIN a; PARAMETER INSTANCE = a_0; END; BEGIN g; PARAMETER INSTANCE = g_0; END; "
     "BEGIN b; PARAMETER INSTANCE = b_0; END",
     0, 1},
    {"missing instance last, every system entry matching",
     "PORT clk = c; BEGIN a; PARAMETER INSTANCE = a_0; END; BEGIN b; PARAMETER INSTANCE = b_0; END",
     "PORT clk = c; BEGIN a; PARAMETER INSTANCE = a_0; END; BEGIN b; PARAMETER INSTANCE = b_0; END; "
     "BEGIN g; PARAMETER INSTANCE = g_0; END",
     0, 1},
    {"the first of two instances fails a kind check",
     "BEGIN a; PARAMETER INSTANCE = a_0; PORT p = 1; END; BEGIN b; PARAMETER INSTANCE = b_0; END",
     "BEGIN a; PARAMETER INSTANCE = a_0; PORT p = 2; END; BEGIN b; PARAMETER INSTANCE = b_0; END", 0, 0},
    {"the last of two instances fails a kind check",
     "BEGIN a; PARAMETER INSTANCE = a_0; END; BEGIN b; PARAMETER INSTANCE = b_0; BUS_INTERFACE SPLB = plb; "
     "END",
     "BEGIN a; PARAMETER INSTANCE = a_0; END; BEGIN b; PARAMETER INSTANCE = b_0; BUS_INTERFACE SPLB = opb; "
     "END",
     0, 0},

    // Instances are matched by instance name alone.
    {"IP names take no part", "BEGIN cpu; PARAMETER INSTANCE = x_0; PORT p = 1; END",
     "BEGIN uart; PARAMETER INSTANCE = x_0; PORT p = 1; END", 1, 1},
    {"two contained instances of one name both pass against the one container instance",
     "BEGIN cpu; PARAMETER INSTANCE = cpu_0; PORT a = 1; PORT b = 2; END",
     "BEGIN cpu; PARAMETER INSTANCE = cpu_0; PORT a = 1; END; BEGIN cpu; PARAMETER INSTANCE = cpu_0; PORT b "
     "= 2; END",
     1, 0},
    {"two contained instances of one name, the second failing",
     "BEGIN cpu; PARAMETER INSTANCE = cpu_0; PORT a = 1; END",
     "BEGIN cpu; PARAMETER INSTANCE = cpu_0; PORT a = 1; END; BEGIN cpu; PARAMETER INSTANCE = cpu_0; PORT b "
     "= 2; END",
     0, 1},
    {"only the first of two same-named container instances is compared",
     "BEGIN cpu; PARAMETER INSTANCE = cpu_0; PORT clk = a; END; BEGIN cpu; PARAMETER INSTANCE = cpu_0; PORT "
     "clk = b; END",
     "BEGIN cpu; PARAMETER INSTANCE = cpu_0; PORT clk = b; END", 0, 0},
    {"the first of two same-named container instances matching",
     "BEGIN cpu; PARAMETER INSTANCE = cpu_0; PORT clk = a; END; BEGIN cpu; PARAMETER INSTANCE = cpu_0; PORT "
     "clk = b; END",
     "BEGIN cpu; PARAMETER INSTANCE = cpu_0; PORT clk = a; END", 1, 0},

    // A kind of which the container has no entry is not compared.
    {"no system-level port in the container", "PARAMETER VERSION = 2.1.0",
     "PORT clk = c; PARAMETER VERSION = 2.1.0", 1, 1},
    {"one system-level port of another name", "PORT rst = r", "PORT clk = c", 0, 0},
    {"no system-level IO interface in the container", "", "IO_INTERFACE uart = u, IO_TYPE = UART", 1, 1},
    {"no port in the matched instance", "BEGIN cpu; PARAMETER INSTANCE = cpu_0; PARAMETER C_W = 32; END",
     "BEGIN cpu; PARAMETER INSTANCE = cpu_0; PORT clk = c; BUS_INTERFACE SPLB = plb; IO_INTERFACE io = x; "
     "END",
     1, 0},
    {"one port of another name in the matched instance",
     "BEGIN cpu; PARAMETER INSTANCE = cpu_0; PORT rst = r; END",
     "BEGIN cpu; PARAMETER INSTANCE = cpu_0; PORT clk = c; END", 0, 0},
    {"the INSTANCE parameter alone makes the parameters compared",
     "BEGIN cpu; PARAMETER INSTANCE = cpu_0; END",
     "BEGIN cpu; PARAMETER INSTANCE = cpu_0; PARAMETER C_W = 32; END", 0, 1},

    // Kinds and levels are never mixed.
    {"a system-level port does not serve an instance port",
     "PORT clk = c; BEGIN cpu; PARAMETER INSTANCE = cpu_0; PORT rst = r; END",
     "BEGIN cpu; PARAMETER INSTANCE = cpu_0; PORT clk = c; END", 0, 0},
    {"an instance port does not serve a system-level port",
     "PORT rst = r; BEGIN cpu; PARAMETER INSTANCE = cpu_0; PORT clk = c; END", "PORT clk = c", 0, 0},
    {"a bus interface does not serve a port",
     "BEGIN cpu; PARAMETER INSTANCE = cpu_0; PORT rst = r; BUS_INTERFACE clk = c; END",
     "BEGIN cpu; PARAMETER INSTANCE = cpu_0; PORT clk = c; END", 0, 0},
    {"a system-level IO interface does not serve a port", "PORT rst = r; IO_INTERFACE clk = c",
     "PORT clk = c", 0, 0},
    {"another instance's entry does not serve",
     "BEGIN a; PARAMETER INSTANCE = a_0; PORT rst = r; END; BEGIN b; PARAMETER INSTANCE = b_0; PORT clk = c; "
     "END",
     "BEGIN a; PARAMETER INSTANCE = a_0; PORT clk = c; END", 0, 0},

    // Entries and their sub-properties.
    {"extra container entries and sub-properties",
     "PORT clk = c, DIR = I, SIGIS = CLK; PORT rst = r; BEGIN cpu; PARAMETER INSTANCE = cpu_0; PARAMETER C_W "
     "= 32; "
     "PORT p = 1, SIGIS = CLK, DIR = O; END; BEGIN uart; PARAMETER INSTANCE = uart_0; END",
     "PORT clk = c, DIR = I; BEGIN cpu; PARAMETER INSTANCE = cpu_0; PORT p = 1, DIR = O; END", 1, 0},
    {"a container entry without sub-properties matches whatever the contained entry has",
     "BEGIN cpu; PARAMETER INSTANCE = cpu_0; PORT clk = c; END",
     "BEGIN cpu; PARAMETER INSTANCE = cpu_0; PORT clk = c, SIGIS = CLK, DIR = I; END", 1, 1},
    {"same name, another value", "BEGIN cpu; PARAMETER INSTANCE = cpu_0; PARAMETER C_W = 32; END",
     "BEGIN cpu; PARAMETER INSTANCE = cpu_0; PARAMETER C_W = 16; END", 0, 0},
    {"a sub-property with another value", "PORT clk = c, DIR = I", "PORT clk = c, DIR = O", 0, 0},
    {"a sub-property that the container entry lacks", "PORT clk = c, DIR = I", "PORT clk = c, SIGIS = CLK", 0,
     0},
    {"of several same-named entries the last matches",
     "PORT clk = a; PORT clk = b, DIR = O; PORT clk = b, DIR = I, SIGIS = CLK", "PORT clk = b, DIR = I", 1,
     0},
    {"one container entry serves two equal contained entries", "PORT clk = c", "PORT clk = c; PORT clk = c",
     1, 1},
    {"a sub-property of the INSTANCE parameter is compared",
     "BEGIN cpu; PARAMETER INSTANCE = cpu_0, S = 1; END", "BEGIN cpu; PARAMETER INSTANCE = cpu_0, S = 2; END",
     0, 0},

    // Equality is exact.
    {"16 is not 0x10", "BEGIN cpu; PARAMETER INSTANCE = cpu_0; PARAMETER C_W = 16; END",
     "BEGIN cpu; PARAMETER INSTANCE = cpu_0; PARAMETER C_W = 0x10; END", 0, 0},
    {"entry names in another case", "PORT Clk = c", "PORT clk = c", 0, 0},
    {"values in another case", "PORT clk = sys_clk", "PORT clk = SYS_CLK", 0, 0},
    {"sub-property names in another case",
     "BEGIN cpu; PARAMETER INSTANCE = cpu_0; PORT p = 1, SIGIS = CLK; END",
     "BEGIN cpu; PARAMETER INSTANCE = cpu_0; PORT p = 1, sigis = CLK; END", 0, 0},
    {"instance names in another case", "BEGIN cpu; PARAMETER INSTANCE = cpu_0; END",
     "BEGIN cpu; PARAMETER INSTANCE = CPU_0; END", 0, 0},

    // Order never matters.
    {"instances, entries and sub-properties in another order",
     "PORT b = 2, DIR = O, SIGIS = CLK; PORT a = 1; BEGIN y; PARAMETER INSTANCE = y_0; PORT q = 2; PORT p = "
     "1; END; "
     "BEGIN x; PARAMETER INSTANCE = x_0; END",
     "BEGIN x; PARAMETER INSTANCE = x_0; END; PORT a = 1; BEGIN y; PORT p = 1; PORT q = 2; PARAMETER "
     "INSTANCE = y_0; "
     "END; PORT b = 2, SIGIS = CLK, DIR = O",
     1, 1},
};

// Asks four questions of a row: the model form and the text form, each in both directions.
// Expectations rather than assertions are used, so one failing row does not hide the rows after
// it.
TEST_F(Inclusion, EdgeCasesInBothDirections)
{
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.what);
        // These flags tell whether each text populated without errors. They decide below whether
        // the text form has to repeat the model's answer or has to answer 0.
        bool container_clean = false;
        bool contained_clean = false;
        const std::unique_ptr<Mhs> container = Parse(c.container, &container_clean);
        const std::unique_ptr<Mhs> contained = Parse(c.contained, &contained_clean);

        // The explanation is streamed into the expectation, so it is built only when the answer is
        // wrong.
        EXPECT_EQ(c.forward, MhsTestUtil::DoesMhsIncludeMhs(container.get(), contained.get()))
            << MhsInclusion::Explain(container.get(), contained.get());
        // The text form answers the same, unless the text reports errors of its own.
        EXPECT_EQ(contained_clean ? c.forward : 0,
                  MhsTestUtil::DoesMhsIncludeStr(container.get(), c.contained));
        // Stands after the forward checks, so a row with -1 still has its forward answers tested.
        if (c.backward < 0) continue;
        // Same models with the roles swapped. Inclusion is not symmetric: a full description
        // includes an empty one (1), but not the reverse (0).
        EXPECT_EQ(c.backward, MhsTestUtil::DoesMhsIncludeMhs(contained.get(), container.get()))
            << MhsInclusion::Explain(contained.get(), container.get());
        // Here the container's text is the one read again, so its own flag counts and not that of
        // the contained text.
        EXPECT_EQ(container_clean ? c.backward : 0,
                  MhsTestUtil::DoesMhsIncludeStr(contained.get(), c.container));
    }
}

// The two sides are only read: checking twice, and each way, gives what
// printing them showed before.
TEST_F(Inclusion, ChangesNeitherDescription)
{
    // The two sides disagree on the system-level port clk, c here and d in the other. Both have a
    // port at that level, so the kind is compared and neither side includes the other.
    const std::unique_ptr<Mhs> a =
        Parse("PORT clk = c, DIR = I; BEGIN cpu; PARAMETER INSTANCE = cpu_0; PORT p = 1; END");
    const std::unique_ptr<Mhs> b = Parse("PORT clk = d; BEGIN cpu; PARAMETER INSTANCE = cpu_0; END");
    // Both prints are taken before the first check, or a change made by that check would already
    // be in them.
    const std::string a_before = Str(MhsInclusion::PrintMhs(a.get()));
    const std::string b_before = Str(MhsInclusion::PrintMhs(b.get()));
    // A second round shows a change that the first one made and that alters an answer, even if the
    // print does not reveal it.
    for (int round = 0; round < 2; ++round) {
        EXPECT_EQ(0, MhsTestUtil::DoesMhsIncludeMhs(a.get(), b.get()));
        EXPECT_EQ(0, MhsTestUtil::DoesMhsIncludeMhs(b.get(), a.get()));
    }
    EXPECT_EQ(a_before, Str(MhsInclusion::PrintMhs(a.get())));
    EXPECT_EQ(b_before, Str(MhsInclusion::PrintMhs(b.get())));
}

// Names are what the model's GetName answers, which a model class may
// override; the text it keeps beside may differ.
TEST_F(Inclusion, ReadsNamesThroughTheModelsOwnAnswer)
{
    // Holds two names at once: it is constructed as "kept" and answers "answered", so a check that
    // used the stored text would give the opposite results below.
    class AnsweringPort : public KestHardware::HwPort {
    public:
        AnsweringPort() : HwPort("kept", "v") {}
        StringBase GetName() const override { return "answered"; }
    };
    Mhs container;
    // The port goes in as a pointer to the derived class, so the overriding GetName stays in
    // effect inside the container.
    container.AddPsfComp(Mhs::NODE_PORT, new AnsweringPort());

    EXPECT_EQ(1, MhsTestUtil::DoesMhsIncludeStr(&container, "PORT answered = v"));
    // The container does have a port, so ports are compared and the unmatched name gives 0 rather
    // than being skipped.
    EXPECT_EQ(0, MhsTestUtil::DoesMhsIncludeStr(&container, "PORT kept = v"));
    // The explanation has to list the container's port by its answered name too, or it would
    // contradict the check.
    EXPECT_THAT(Str(MhsInclusion::ExplainStr(&container, "PORT kept = v")),
                testing::HasSubstr("only answered"));
}

// A board built through the model's API, its instance named by an INSTANCE
// parameter added by hand and no SetName: the container side finds the
// instance by the name the contained side reads, so the board includes
// itself, and its copy, both ways.
TEST_F(Inclusion, AnInstanceNamedByHandIsFound)
{
    // Runs the same board with the INSTANCE value set before and after the parameter joins the
    // instance. A name picked up only at the moment of joining would be missed in the second
    // order.
    for (bool valued_before_it_joins : {true, false}) {
        SCOPED_TRACE(valued_before_it_joins ? "valued, then added" : "added, then valued");
        // Declared inside the loop, so each order starts from a fresh model.
        Mhs board;
        board.AddPsfComp(Mhs::NODE_PORT, new KestHardware::HwPort("clk", "sys_clk"));
        MhsInst* uart = new MhsInst();
        // This value is the IP name, printed after BEGIN; it is not the instance name that the
        // check looks up.
        uart->SetValue("opb_uart");
        // The pointer is kept because the parameter is given values again after it has joined, and
        // once more when the board is complete.
        KestHardware::Param* instance = new KestHardware::Param("INSTANCE");
        if (valued_before_it_joins) instance->SetValue("uart_0");
        // Asserted, not just expected: without this parameter the instance has no name and the
        // checks further down would mean nothing.
        ASSERT_EQ(uart->AddProperty(MhsInst::NODE_PARAMETER, instance), 0);
        if (!valued_before_it_joins) instance->SetValue("uart_0");
        KestHardware::Param* baud = new KestHardware::Param("C_BAUDRATE");
        baud->SetValue("9600");
        ASSERT_EQ(uart->AddProperty(MhsInst::NODE_PARAMETER, baud), 0);
        ASSERT_EQ(uart->AddProperty(MhsInst::NODE_PORT, new KestHardware::HwPort("tx", "uart_tx")), 0);
        board.AddPsfComp(Mhs::NODE_INSTANCE, uart);

        // Expected print of the board and, further down, of its copy: the system-level port first,
        // then the instance with its parameters ahead of its port.
        const char* const printed = "PORT clk = sys_clk\nBEGIN opb_uart\nPARAMETER INSTANCE = uart_0\n"
                                    "PARAMETER C_BAUDRATE = 9600\nPORT tx = uart_tx\nEND\n";
        EXPECT_EQ(printed, Str(MhsInclusion::PrintMhs(&board)));
        // Holds only if the container side finds uart_0 through the parameter, since an unnamed
        // container instance is not found.
        EXPECT_EQ(1, MhsTestUtil::DoesMhsIncludeMhs(&board, &board));
        EXPECT_EQ("", Str(MhsInclusion::Explain(&board, &board)));
        // The board has to include itself by the strict rules as well.
        KestHardwareTestUtils::MhsCheckOptions strict;
        strict.strict = true;
        EXPECT_TRUE(MhsInclusion::Includes(&board, &board, strict));

        Mhs copy;
        // The copy keeps values of its own; the renaming at the end of the loop relies on that to
        // make the two differ.
        MhsInclusion::CopyMhs(&board, &copy);
        EXPECT_EQ(printed, Str(MhsInclusion::PrintMhs(&copy)));
        EXPECT_EQ(1, MhsTestUtil::DoesMhsIncludeMhs(&copy, &board));
        EXPECT_EQ(1, MhsTestUtil::DoesMhsIncludeMhs(&board, &copy));
        EXPECT_EQ("", Str(MhsInclusion::Explain(&board, &copy)));
        // The IP name x differs from opb_uart on purpose, as the match goes by instance name
        // alone.
        EXPECT_EQ(1, MhsTestUtil::DoesMhsIncludeStr(&board, "BEGIN x; PARAMETER INSTANCE = uart_0; PORT tx = "
                                                            "uart_tx; END"));

        // A later value names it anew, on both sides of the check.
        instance->SetValue("uart_1");
        // The one parameter object is read on both sides, so each side sees uart_1 and they still
        // agree.
        EXPECT_EQ(1, MhsTestUtil::DoesMhsIncludeMhs(&board, &board));
        // The copy still says uart_0, a name the board no longer has.
        EXPECT_EQ(0, MhsTestUtil::DoesMhsIncludeMhs(&board, &copy));
        EXPECT_EQ(1, MhsTestUtil::DoesMhsIncludeStr(&board, "BEGIN x; PARAMETER INSTANCE = uart_1; END"));
        EXPECT_EQ(0, MhsTestUtil::DoesMhsIncludeStr(&board, "BEGIN x; PARAMETER INSTANCE = uart_0; END"));
    }
}

// ---------------------------------------------------------------------------
// The text form and the shared error counter

TEST_F(Inclusion, EarlierErrorsInTheProcessDoNotFailAValidText)
{
    // Populate returns the shared error counter, so 0 requires that it stood at zero when the test
    // began and that this text added nothing.
    ASSERT_EQ(0, Populate("PORT clk = c; BEGIN cpu; PARAMETER INSTANCE = cpu_0; PORT p = 1; END"));
    // A negative test elsewhere in the process leaves the counter at 2.
    Mhs scratch;
    // One error for FOO and one for an END with no open block, added to a counter at 0. The
    // scratch model takes the errors, so the one under test stays as populated.
    ASSERT_EQ(2, MhsTestUtil::PopulateMhsFromString("FOO; END", &scratch));

    // The counter stands at 2 before and after this text. The answer has to rest on what the text
    // itself adds, not on the counter being zero.
    EXPECT_EQ(1, MhsTestUtil::DoesMhsIncludeStr(mhs.get(),
                                                "BEGIN cpu; PARAMETER INSTANCE = cpu_0; PORT p = 1; END"));
    EXPECT_EQ(1, MhsTestUtil::DoesMhsIncludeStr(mhs.get(), ""));
    EXPECT_PRED_FORMAT2(MhsIncludesStr, *mhs, "PORT clk = c");
    // A plain mismatch, c against other, still answers 0, so the passes above do not come from a
    // check that accepts everything. It is no parse error and leaves the counter alone.
    EXPECT_EQ(0, MhsTestUtil::DoesMhsIncludeStr(mhs.get(), "PORT clk = other"));
    // Those checks reported nothing of their own.
    EXPECT_EQ(2, BaseParser::s_numerr);
}

// An error in the text decides the answer by itself, even where everything that could be read from
// it is in the container.
TEST_F(Inclusion, ATextWithErrorsOfItsOwnIsNeverIncluded)
{
    // There is no system-level parameter here, so the VERSION text below would not fail by
    // comparison; its 0 comes from the error it reports.
    ASSERT_EQ(0, Populate("PORT clk = c; BEGIN cpu; PARAMETER INSTANCE = cpu_0; END"));
    struct TextCase {
        const char* text;
        // How many errors the text adds to the counter, not the value the counter reaches.
        int errors;
    };
    // Each describes nothing that the container lacks.
    const TextCase cases[] = {
        {"PORT clk = c; FOO", 1},
        {"BEGIN cpu; PARAMETER INSTANCE = cpu_0; END; END", 1},
        {"BEGIN cpu; PARAMETER INSTANCE = cpu_0", 1},
        {"PORT clk = c; PARAMETER VERSION = 2.0.0", 1},
    };
    for (const TextCase& c : cases) {
        SCOPED_TRACE(c.text);
        // Read anew for each text, as the counter is not reset in between: it runs through 0, 1, 2
        // and 3 and ends at 4.
        const int before = BaseParser::s_numerr;
        EXPECT_EQ(0, MhsTestUtil::DoesMhsIncludeStr(mhs.get(), c.text));
        EXPECT_EQ(before + c.errors, BaseParser::s_numerr);
    }
}

// The counter keeps counting across populations, whatever the checks did.
TEST_F(Inclusion, PopulationStillReturnsTheCumulativeCounter)
{
    EXPECT_EQ(1, Populate("FOO"));
    // Two errors bring the counter from 1 to 3. The answer is 0 although the text describes
    // nothing, while the empty text on the next line passes because it reports no error.
    EXPECT_EQ(0, MhsTestUtil::DoesMhsIncludeStr(mhs.get(), "BAR; BAZ"));
    EXPECT_EQ(1, MhsTestUtil::DoesMhsIncludeStr(mhs.get(), ""));
    Mhs other;
    // The text is valid and the model is new, yet the return is 3, so a nonzero return does not by
    // itself mean that this call failed.
    EXPECT_EQ(3, MhsTestUtil::PopulateMhsFromString("PORT clk = c", &other));
    // An END with no open block adds the fourth error.
    EXPECT_EQ(4, MhsTestUtil::PopulateMhsFromString("END", &other));
    // The port from the first population is still there after the second one failed, and the
    // matcher accepts a valid text with the counter at 4.
    EXPECT_THAT(other, IncludesMhsStr("PORT clk = c"));
}

} // namespace
