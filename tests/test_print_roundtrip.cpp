// The statement syntax printer against the parser: printing a description
// and populating the print again gives an equal description, one that
// includes the original, is included by it and prints the same.
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <random>
#include <string>

namespace {

using namespace kest_test;

class PrintRoundTrip : public MhsFixture {
protected:
    // Sub-properties everywhere need the variable.
    void SetUp() override
    {
        MhsFixture::SetUp();
        AllowAnyProperty();
    }

    // The print with ';' for its line breaks, as the parser reads it.
    static std::string OneLine(const Mhs& mhs)
    {
        std::string text = Str(MhsInclusion::PrintMhs(&mhs));
        for (char& c : text)
            if (c == '\n') c = ';';
        return text;
    }

    // Populate, print, populate the print: the second description must
    // print as the first and, where instance names are unique, include it
    // both ways (with two instances of one name a description does not
    // include itself: the lookup finds the first for both). A text that
    // populated cleanly must give a print that populates cleanly.
    void ExpectRoundTrip(const std::string& text, bool unique_names = true)
    {
        SCOPED_TRACE(text);
        const Population original = PopulateFresh(text);
        const std::string printed = Str(MhsInclusion::PrintMhs(original.mhs.get()));

        const Population again = PopulateFresh(OneLine(*original.mhs));
        EXPECT_EQ(Str(MhsInclusion::PrintMhs(again.mhs.get())), printed);
        if (unique_names) {
            EXPECT_EQ(MhsTestUtil::DoesMhsIncludeMhs(original.mhs.get(), again.mhs.get()), 1);
            EXPECT_EQ(MhsTestUtil::DoesMhsIncludeMhs(again.mhs.get(), original.mhs.get()), 1);
        }
        if (original.errors == 0) {
            EXPECT_EQ(again.errors, 0);
        }
    }
};

TEST_F(PrintRoundTrip, PrintsOneStatementALineInModelOrder)
{
    // System level first (parameters, IO interfaces, ports), whatever order
    // the text used; then each instance with its parameters, bus interfaces,
    // IO interfaces and ports.
    ASSERT_EQ(
        Populate(
            "BEGIN cpu; PORT clk = sys_clk; IO_INTERFACE io = x, POSITION = 1;"
            "BUS_INTERFACE DBUS = bus, POSITION = 0; PARAMETER C_W = 32; PARAMETER INSTANCE = cpu_0; END;"
            "PORT rst = sys_rst, DIR = I; IO_INTERFACE pins = p; PARAMETER VERSION = 2.1.0"),
        0);
    EXPECT_EQ(Str(MhsInclusion::PrintMhs(mhs.get())), "PARAMETER VERSION = 2.1.0\n"
                                                      "IO_INTERFACE pins = p\n"
                                                      "PORT rst = sys_rst, DIR = I\n"
                                                      "BEGIN cpu\n"
                                                      "  PARAMETER C_W = 32\n"
                                                      "  PARAMETER INSTANCE = cpu_0\n"
                                                      "  BUS_INTERFACE DBUS = bus, POSITION = 0\n"
                                                      "  IO_INTERFACE io = x, POSITION = 1\n"
                                                      "  PORT clk = sys_clk\n"
                                                      "END\n");
}

// Texts whose population leaves something the printer could get wrong.
TEST_F(PrintRoundTrip, KeepsWhatTheParserLeftInTrickyTexts)
{
    const char* const texts[] = {
        "",
        "PARAMETER VERSION = 2.1.0",
        // Empty values, printed as "name =".
        "PORT p; IO_INTERFACE i =; PARAMETER X",
        "BEGIN cpu; PARAMETER INSTANCE = c0; PARAMETER EMPTY; PORT open; END",
        "PORT p = q, DIR =, SIGIS = CLK",
        // An empty IP name, and one that lost its first character.
        "BEGIN; PARAMETER INSTANCE = u0; END; BEGINcpu; PARAMETER INSTANCE = u1; END",
        // An IP name with blanks inside, values with '=' and blanks inside.
        "BEGIN my cpu; PARAMETER INSTANCE = c0; PARAMETER EXPR = a = b; PARAMETER S = x  y; END",
        "PORT p = q, RANGE = 1 = 2; IO_INTERFACE i = v, A = b c",
        // Names that came from prefix keywords.
        "BEGIN c; PARAMETER INSTANCE = c0; PORTS a = b; PARAMETERX = 1; END; PORTX = 1",
        // The instance name written after other parameters, and written twice.
        "BEGIN c; PARAMETER A = 1; PARAMETER INSTANCE = first; PARAMETER INSTANCE = second; END",
        // An instance without a name, one left open.
        "BEGIN anonymous; PORT x = 1; END",
        "BEGIN a; PARAMETER INSTANCE = u; END; BEGIN open; PARAMETER INSTANCE = v",
        // Repeated system entries, and sub-properties on every kind.
        "PORT p = 1; PORT p = 1; PORT p = 2, DIR = O",
        ("BEGIN c; PARAMETER INSTANCE = c0, NOTE = n; PARAMETER P = 1, A = x, B = y; PORT q = r, DIR = IO;"
         "BUS_INTERFACE B = bus, POSITION = 0, OTHER = 1; IO_INTERFACE I = io, POSITION = 2; END"),
        "PARAMETER SYS = 1, A = 2",
        // Quotes and comments are gone after population.
        "PARAMETER VERSION = \"2.1.0\"  # the version; PORT p = \"q\" # end",
    };
    for (const char* text : texts) ExpectRoundTrip(text);
    // Instances that share a name print back both, in order.
    ExpectRoundTrip(
        "BEGIN a; PARAMETER INSTANCE = u; PORT x = 1; END; BEGIN b; PARAMETER INSTANCE = u; PORT x = 2; END",
        false);
}

// Descriptions made up from a fixed seed, so that a failure repeats. Entry
// names and values come from small pools: repeated names exercise the
// duplicate rules, and empty values the printer's "name =" form. Instance
// names are unique, some instances have none.
std::string MakeDescription(std::mt19937& random)
{
    auto pick = [&random](std::size_t n) { return static_cast<std::size_t>(random() % n); };
    const char* const names[] = {"A", "B", "C_WIDTH", "clk", "DIR", "POSITION", "x y"};
    const char* const values[] = {"", "0", "1", "32", "0x10", "sys_clk", "a b", "I", "O"};
    const char* const instance_keywords[] = {"PARAMETER", "PORT", "BUS_INTERFACE", "IO_INTERFACE"};
    const char* const system_keywords[] = {"PARAMETER", "PORT", "IO_INTERFACE"};

    auto entry = [&](const char* keyword) {
        std::string s = std::string(keyword) + " " + names[pick(7)] + " = " + values[pick(9)];
        for (std::size_t n = pick(3); n > 0; --n)
            s += std::string(", ") + names[pick(6)] + " = " + values[pick(9)];
        return s + ";";
    };

    std::string text;
    if (pick(2) == 0) text += "PARAMETER VERSION = 2.1.0;";
    for (std::size_t n = pick(4); n > 0; --n) text += entry(system_keywords[pick(3)]);
    for (std::size_t i = pick(5); i > 0; --i) {
        text += "BEGIN ip" + std::to_string(pick(3)) + ";";
        if (pick(4) != 0) text += "PARAMETER INSTANCE = u" + std::to_string(i) + ";";
        for (std::size_t n = pick(6); n > 0; --n) text += entry(instance_keywords[pick(4)]);
        text += "END;";
    }
    return text;
}

TEST_F(PrintRoundTrip, HoldsForGeneratedDescriptions)
{
    std::mt19937 random(20261222u);
    for (int i = 0; i < 300; ++i) {
        ExpectRoundTrip(MakeDescription(random));
        if (HasFailure()) break; // one failing description tells enough
    }
}

} // namespace
