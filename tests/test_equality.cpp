// Whether two descriptions are equal, what differs between them, and the
// explanation of the differences.
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

namespace {

using namespace kest_test;
using KestHardwareTestUtils::MhsCheckOptions;
using KestHardwareTestUtils::MhsDifference;
using KestHardwareTestUtils::MhsDifferenceList;

// Parses pairs of short statement texts into descriptions and checks that MhsInclusion's verdict
// of equality, its list of differences and its worded explanation agree with each other. A table
// holds the pairs with the differences expected of them, and each pair is compared in both
// directions. Differences are flattened to one-line strings first, so that a mismatch prints as
// readable text and a reversed list can be compared after mirroring. The later tests fix the
// wording of the explanation, the bound on how many differences are described, and that copying or
// printing and rereading a description leaves it equal.
class Equality : public AnyPropertyFixture {};

// A difference on one line: "-", "+" or "~" (changed), where, the keyword
// and name, then the two sides.
std::string Line(const MhsDifference& d)
{
    // The enumerator is compared twice and whatever is left prints as "~", so a new kind of
    // difference would show up here as a change.
    const char* what = d.what == MhsDifference::ONLY_IN_FIRST    ? "-"
                       : d.what == MhsDifference::ONLY_IN_SECOND ? "+"
                                                                 : "~";
    // The system level is tested before the instance name because an empty name alone does not
    // tell the two apart: an unnamed instance has an empty name as well. An unnamed instance
    // therefore prints as "- unnamed BEGIN : BEGIN c | ", with nothing between the keyword and the
    // colon.
    const std::string where = d.system_level ? "system" : d.instance.IsEmpty() ? "unnamed" : Str(d.instance);
    // A side that is absent prints as empty text but keeps its separators. That is why the
    // expected strings hold two spaces after the colon for "+" and end in "| " for "-"; trimming
    // either would break the comparison.
    return std::string(what) + " " + where + " " + Str(d.keyword) + " " + Str(d.name) + ": " + Str(d.first) +
           " | " + Str(d.second);
}

// Takes only the differences that are described. A list cut by a bound gives fewer lines here than
// its total says, so tests of the bound check total separately.
std::vector<std::string> Lines(const MhsDifferenceList& list)
{
    // The list's own order is kept, which lets a caller check the order as well as the content.
    std::vector<std::string> out;
    for (const MhsDifference& d : list.differences) out.push_back(Line(d));
    return out;
}

// The same difference seen from the other side.
std::string Mirrored(MhsDifference d)
{
    // A change stays a change from either side, so only the two one-sided kinds trade places. The
    // argument is a copy, and the caller's list is left as it was.
    if (d.what != MhsDifference::CHANGED)
        d.what = d.what == MhsDifference::ONLY_IN_FIRST ? MhsDifference::ONLY_IN_SECOND
                                                        : MhsDifference::ONLY_IN_FIRST;
    // Only the two texts are swapped, not the source pointers, which is enough because Line reads
    // no pointer. The result must not be used to check first_source or second_source.
    std::swap(d.first, d.second);
    return Line(d);
}

// One row of the table: what labels a failure, first and second are statement texts, and
// differences holds the strings Line gives when first is compared with second, in the order they
// are listed.
struct Case {
    const char* what;
    const char* first;
    const char* second;
    std::vector<std::string> differences; // none: the two are equal
};

// Entries that match exactly are taken out before the rest are paired. With ports a = 1, 2, 4
// against 4, 3 the two 4s cancel, 1 pairs with 3 as one change, and 2 is left as only in the
// first. Instances pair by position instead, among those of one name or, when unnamed, of one IP
// name: two that are swapped give two changes, not none. An instance that finds no partner is one
// difference, whatever entries it holds.
const Case kCases[] = {
    {"empty and empty", "", "", {}},
    {"the same text",
     "PARAMETER VERSION = 2.1.0; PORT clk = c, DIR = I, SIGIS = CLK; "
     "BEGIN cpu; PARAMETER INSTANCE = cpu_0; BUS_INTERFACE B = b, POSITION = 1; PORT p = 1; END",
     "PARAMETER VERSION = 2.1.0; PORT clk = c, DIR = I, SIGIS = CLK; "
     "BEGIN cpu; PARAMETER INSTANCE = cpu_0; BUS_INTERFACE B = b, POSITION = 1; PORT p = 1; END",
     {}},
    {"order of instances, entries and sub-properties never matters",
     "PORT a = 1; PORT b = 2, DIR = I, SIGIS = CLK; IO_INTERFACE io = x; "
     "BEGIN cpu; PARAMETER INSTANCE = cpu_0; PARAMETER C = 1; PORT p = 1; PORT q = 2; END; "
     "BEGIN uart; PARAMETER INSTANCE = uart_0; END",
     "BEGIN uart; PARAMETER INSTANCE = uart_0; END; "
     "BEGIN cpu; PORT q = 2; PORT p = 1; PARAMETER C = 1; PARAMETER INSTANCE = cpu_0; END; "
     "IO_INTERFACE io = x; PORT b = 2, SIGIS = CLK, DIR = I; PORT a = 1",
     {}},

    // The lax rules of inclusion do not apply: each side includes the other
    // in these two (see LaxPairsIncludeEachOther).
    {"a kind the first lacks altogether, at both levels",
     "BEGIN c; PARAMETER INSTANCE = c0; END",
     "PARAMETER VERSION = 2.1.0; PORT sys = s; BEGIN c; PARAMETER INSTANCE = c0; PORT p = q; END",
     {"+ c0 PORT p:  | PORT p = q", "+ system PARAMETER VERSION:  | PARAMETER VERSION = 2.1.0",
      "+ system PORT sys:  | PORT sys = s"}},
    {"a sub-property list one side lacks",
     "PORT p = 1",
     "PORT p = 1, DIR = I",
     {"~ system PORT p: PORT p = 1 | PORT p = 1, DIR = I"}},

    // One entry of a name on each side is one change.
    {"a value",
     "BEGIN c; PARAMETER INSTANCE = c0; PARAMETER C_W = 32; PORT p = 1; END",
     "BEGIN c; PARAMETER INSTANCE = c0; PARAMETER C_W = 16; PORT p = 1; END",
     {"~ c0 PARAMETER C_W: PARAMETER C_W = 32 | PARAMETER C_W = 16"}},
    {"a sub-property's value",
     "PORT p = 1, DIR = I",
     "PORT p = 1, DIR = O",
     {"~ system PORT p: PORT p = 1, DIR = I | PORT p = 1, DIR = O"}},
    {"a sub-property more",
     "BEGIN c; PARAMETER INSTANCE = c0; BUS_INTERFACE B = b, POSITION = 1; END",
     "BEGIN c; PARAMETER INSTANCE = c0; BUS_INTERFACE B = b; END",
     {"~ c0 BUS_INTERFACE B: BUS_INTERFACE B = b, POSITION = 1 | BUS_INTERFACE B = b"}},
    {"a named instance's IP name",
     "BEGIN cpu; PARAMETER INSTANCE = x; PORT p = 1; END",
     "BEGIN uart; PARAMETER INSTANCE = x; PORT p = 2; END",
     {"~ x BEGIN x: BEGIN cpu | BEGIN uart", "~ x PORT p: PORT p = 1 | PORT p = 2"}},

    // Names and values compare byte for byte.
    {"names differing in letter case are two entries",
     "BEGIN c; PARAMETER INSTANCE = c0; PARAMETER C_WIDTH = 16; END",
     "BEGIN c; PARAMETER INSTANCE = c0; PARAMETER c_width = 16; END",
     {"- c0 PARAMETER C_WIDTH: PARAMETER C_WIDTH = 16 | ",
      "+ c0 PARAMETER c_width:  | PARAMETER c_width = 16"}},
    {"values are not read as numbers",
     "PORT p = 16",
     "PORT p = 0x10",
     {"~ system PORT p: PORT p = 16 | PORT p = 0x10"}},
    {"instance names differing in letter case are two instances",
     "BEGIN c; PARAMETER INSTANCE = x_0; END",
     "BEGIN c; PARAMETER INSTANCE = X_0; END",
     {"- x_0 BEGIN x_0: BEGIN c | ", "+ X_0 BEGIN X_0:  | BEGIN c"}},

    // Instances.
    {"an instance only the first holds, whatever it holds",
     "BEGIN c; PARAMETER INSTANCE = c0; END; BEGIN uart; PARAMETER INSTANCE = u0; PORT p = 1; END",
     "BEGIN c; PARAMETER INSTANCE = c0; END",
     {"- u0 BEGIN u0: BEGIN uart | "}},
    {"instances are compared whole",
     "BEGIN c; PARAMETER INSTANCE = c0; PORT p = 1; END; BEGIN c; PARAMETER INSTANCE = c1; PORT p = 1; END",
     "BEGIN c; PARAMETER INSTANCE = c0; PORT p = 1; END; BEGIN c; PARAMETER INSTANCE = c1; END",
     {"- c1 PORT p: PORT p = 1 | "}},
    {"two instances of one name are matched in order",
     "BEGIN c; PARAMETER INSTANCE = x; PORT p = 1; END; BEGIN c; PARAMETER INSTANCE = x; PORT p = 2; END",
     "BEGIN c; PARAMETER INSTANCE = x; PORT p = 2; END; BEGIN c; PARAMETER INSTANCE = x; PORT p = 1; END",
     {"~ x PORT p: PORT p = 1 | PORT p = 2", "~ x PORT p: PORT p = 2 | PORT p = 1"}},
    {"a second instance of one name",
     "BEGIN c; PARAMETER INSTANCE = x; END; BEGIN d; PARAMETER INSTANCE = x; END",
     "BEGIN c; PARAMETER INSTANCE = x; END",
     {"- x BEGIN x: BEGIN d | "}},
    {"unnamed instances are matched by IP name, and order within it",
     "BEGIN c; PORT p = 1; END; BEGIN d; PORT p = 2; END; BEGIN c; PORT p = 3; END",
     "BEGIN d; PORT p = 2; END; BEGIN c; PORT p = 1; END; BEGIN c; PORT p = 3; END",
     {}},
    {"unnamed instances of one IP out of order",
     "BEGIN c; PORT p = 1; END; BEGIN c; PORT p = 2; END",
     "BEGIN c; PORT p = 2; END; BEGIN c; PORT p = 1; END",
     {"~ unnamed PORT p: PORT p = 1 | PORT p = 2", "~ unnamed PORT p: PORT p = 2 | PORT p = 1"}},
    {"an unnamed instance is not a named one",
     "BEGIN c; END",
     "BEGIN c; PARAMETER INSTANCE = c0; END",
     {"- unnamed BEGIN : BEGIN c | ", "+ c0 BEGIN c0:  | BEGIN c"}},

    // Entries of one kind are a multiset.
    {"a repeated entry counts", "PORT a = 1; PORT a = 1", "PORT a = 1", {"- system PORT a: PORT a = 1 | "}},
    {"repeated entries in another order",
     "PORT a = 1; PORT a = 2; PORT a = 1",
     "PORT a = 2; PORT a = 1; PORT a = 1",
     {}},
    {"what is left of a name pairs in order",
     "PORT a = 1; PORT a = 2; PORT a = 4",
     "PORT a = 4; PORT a = 3",
     {"~ system PORT a: PORT a = 1 | PORT a = 3", "- system PORT a: PORT a = 2 | "}},

    // Kinds and levels never mix.
    {"a port is not an IO interface",
     "PORT a = 1",
     "IO_INTERFACE a = 1",
     {"+ system IO_INTERFACE a:  | IO_INTERFACE a = 1", "- system PORT a: PORT a = 1 | "}},
    {"a system port is not an instance's",
     "PORT a = 1; BEGIN c; PARAMETER INSTANCE = c0; END",
     "BEGIN c; PARAMETER INSTANCE = c0; PORT a = 1; END",
     {"+ c0 PORT a:  | PORT a = 1", "- system PORT a: PORT a = 1 | "}},
};

// Every row is checked through the verdict, the explanation and the list, then once more with the
// sides exchanged, so a rule that treats the two sides differently fails even where the forward
// list is right.
TEST_F(Equality, Cases)
{
    for (const Case& c : kCases) {
        // Adds the row's label to each failure inside the loop body; without it a failing line
        // would not tell which row it came from.
        SCOPED_TRACE(c.what);
        const std::unique_ptr<Mhs> first = Parse(c.first);
        const std::unique_ptr<Mhs> second = Parse(c.second);
        // The expected verdict is derived from the expected list, so a row cannot contradict
        // itself: no differences means equal, in both directions, with an empty explanation.
        const bool equal = c.differences.empty();
        EXPECT_EQ(MhsInclusion::Equals(first.get(), second.get()), equal);
        EXPECT_EQ(MhsInclusion::Equals(second.get(), first.get()), equal);
        EXPECT_EQ(MhsInclusion::ExplainDifferences(first.get(), second.get()).IsEmpty(), equal);

        const MhsDifferenceList list = MhsInclusion::Differences(first.get(), second.get());
        // No row expects more than three differences, and both the total and the described lines
        // must match the row. The default bound must therefore not cut a list this short.
        EXPECT_EQ(list.total, c.differences.size());
        // Compared without sorting, so the order of the strings in a row is part of what is
        // expected.
        EXPECT_EQ(Lines(list), c.differences);

        // The other way round, every difference is there mirrored.
        std::vector<std::string> mirrored;
        // The range binds to a data member of the returned list, which keeps a list returned by
        // value alive for the whole loop. Reaching the differences through a function call on that
        // temporary would not.
        for (const MhsDifference& d : MhsInclusion::Differences(second.get(), first.get()).differences)
            mirrored.push_back(Mirrored(d));
        // A copy is sorted because the table is const and its order was already checked above.
        // Sorting is needed since the reversed call may list the same differences in another
        // order: what only the first side holds can come before what only the second holds, and
        // the sides have changed places.
        std::vector<std::string> expected = c.differences;
        std::sort(mirrored.begin(), mirrored.end());
        std::sort(expected.begin(), expected.end());
        EXPECT_EQ(mirrored, expected);

        // Each side's entry or instance is there exactly when it is printed.
        for (const MhsDifference& d : list.differences) {
            // Comparing the two conditions catches both mistakes: text printed with no source
            // behind it, and a source given for a side that prints nothing. The streamed line
            // names the difference that failed.
            EXPECT_EQ(d.first.IsEmpty(), d.first_source == nullptr) << Line(d);
            EXPECT_EQ(d.second.IsEmpty(), d.second_source == nullptr) << Line(d);
        }
    }
}

// Why equality is asked for: inclusion by the lax rules holds both ways
// for these.
TEST_F(Equality, LaxPairsIncludeEachOther)
{
    // Turning strict off selects the rules under which a side may lack a whole kind of entry, or a
    // whole list of sub-properties, and still include the other.
    MhsCheckOptions lax;
    lax.strict = false;
    // The same texts as the two rows of the table that refer to this test. Change them together,
    // or the table's claim about those rows is no longer checked.
    const char* const pairs[][2] = {
        {"BEGIN c; PARAMETER INSTANCE = c0; END",
         "PARAMETER VERSION = 2.1.0; PORT sys = s; BEGIN c; PARAMETER INSTANCE = c0; PORT p = q; END"},
        {"PORT p = 1", "PORT p = 1, DIR = I"},
    };
    for (const auto& pair : pairs) {
        SCOPED_TRACE(pair[1]);
        const std::unique_ptr<Mhs> first = Parse(pair[0]);
        const std::unique_ptr<Mhs> second = Parse(pair[1]);
        // The first argument is the container. Here c0 has no port at all, yet it includes a c0
        // with PORT p = q, because the kind is missing altogether.
        EXPECT_TRUE(MhsInclusion::Includes(first.get(), second.get(), lax));
        EXPECT_TRUE(MhsInclusion::Includes(second.get(), first.get(), lax));
        EXPECT_FALSE(MhsInclusion::Equals(first.get(), second.get()));
    }
}

TEST_F(Equality, ExplanationGroupsByPlace)
{
    const std::unique_ptr<Mhs> first =
        Parse("PORT sys_clk = sys_clk, DIR = I; BEGIN kest_cpu; PARAMETER INSTANCE = cpu_0; "
              "PARAMETER C_DATA_WIDTH = 32; PORT clk = sys_clk; END");
    const std::unique_ptr<Mhs> second =
        Parse("BEGIN kest_cpu; PARAMETER INSTANCE = cpu_0; PARAMETER C_DATA_WIDTH = 16; "
              "PORT clk = sys_clk; PORT clock = sys_clk; END");
    // The changed width is one entry but prints as two lines, "-" with 32 and "+" with 16.
    // Together with the added port clock that makes 2 in cpu_0, and the system port makes 3 in
    // all. The port clk is equal on both sides and is not mentioned.
    EXPECT_EQ(Str(MhsInclusion::ExplainDifferences(first.get(), second.get())),
              "differs in 3 entries: 2 in instance cpu_0, 1 at system level\n"
              "  in instance cpu_0:\n"
              "    - PARAMETER C_DATA_WIDTH = 32\n"
              "    + PARAMETER C_DATA_WIDTH = 16\n"
              "    + PORT clock = sys_clk\n"
              "  at system level:\n"
              "    - PORT sys_clk = sys_clk, DIR = I");
}

TEST_F(Equality, ExplanationNamesInstancesAsWholes)
{
    const std::unique_ptr<Mhs> first =
        Parse("BEGIN c; PORT p = 1; END; BEGIN c; PORT p = 2; END; BEGIN u; PARAMETER INSTANCE = u0; END; "
              "BEGIN d; END");
    // Each side holds something the other lacks: d is only in the first, while v0 and a block with
    // neither IP name nor instance name are only in the second.
    const std::unique_ptr<Mhs> second =
        Parse("BEGIN c; PORT p = 1; END; BEGIN c; PORT p = 3; END; BEGIN u2; PARAMETER INSTANCE = u0; END; "
              "BEGIN v; PARAMETER INSTANCE = v0; END; BEGIN; END");
    // An unnamed instance is numbered among those of its own IP name, so the second c is "2 of c"
    // and d is "1 of d". A place that differs inside carries a count, while an instance held by
    // one side only is named without one and counts as one entry: 1 + 1 + 1 + 1 + 1 = 5. Places of
    // the first side come before those only the second has.
    EXPECT_EQ(
        Str(MhsInclusion::ExplainDifferences(first.get(), second.get())),
        "differs in 5 entries: 1 in unnamed instance 2 of c, 1 in instance u0, unnamed instance 1 of d, "
        "instance v0, unnamed instance 1 without an IP name\n"
        "  in unnamed instance 2 of c:\n"
        "    - PORT p = 2\n"
        "    + PORT p = 3\n"
        "  in instance u0:\n"
        "    - BEGIN u\n"
        "    + BEGIN u2\n"
        "  unnamed instance 1 of d:\n"
        "    - BEGIN d\n"
        "  instance v0:\n"
        "    + BEGIN v\n"
        "  unnamed instance 1 without an IP name:\n"
        "    + BEGIN");
}

// A named instance and an unnamed one are never paired, even where the
// name of the one is the IP name of the other and the lists are in step:
// each is a place of its own, whichever side it stands on.
TEST_F(Equality, ANamedInstanceIsNeverPairedWithAnUnnamedOne)
{
    // Hides the Case of the enclosing namespace within this test, since these rows expect a whole
    // explanation instead of a list of lines.
    struct Case {
        const char* first;
        const char* second;
        const char* explanation;
    };
    // The second row is the first with its sides exchanged. The third gives both blocks the IP
    // name x as well, so that only the presence of an INSTANCE parameter keeps them apart.
    const Case cases[] = {
        {"BEGIN x; PORT p = 1; END", "BEGIN y; PARAMETER INSTANCE = x; PORT p = 1; END",
         "differs in 2 entries: unnamed instance 1 of x, instance x\n"
         "  unnamed instance 1 of x:\n"
         "    - BEGIN x\n"
         "  instance x:\n"
         "    + BEGIN y"},
        {"BEGIN y; PARAMETER INSTANCE = x; PORT p = 1; END", "BEGIN x; PORT p = 1; END",
         "differs in 2 entries: instance x, unnamed instance 1 of x\n"
         "  instance x:\n"
         "    - BEGIN y\n"
         "  unnamed instance 1 of x:\n"
         "    + BEGIN x"},
        {"BEGIN x; END", "BEGIN x; PARAMETER INSTANCE = x; END",
         "differs in 2 entries: unnamed instance 1 of x, instance x\n"
         "  unnamed instance 1 of x:\n"
         "    - BEGIN x\n"
         "  instance x:\n"
         "    + BEGIN x"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.first) + " | " + c.second);
        const std::unique_ptr<Mhs> first = Parse(c.first);
        const std::unique_ptr<Mhs> second = Parse(c.second);
        EXPECT_FALSE(MhsInclusion::Equals(first.get(), second.get()));
        EXPECT_EQ(c.explanation, Str(MhsInclusion::ExplainDifferences(first.get(), second.get())));
        const MhsDifferenceList list = MhsInclusion::Differences(first.get(), second.get());
        // Must stop the test on failure, because the next two lines index the list and would read
        // past its end if it were shorter.
        ASSERT_EQ(list.differences.size(), 2u);
        // The order follows the side, not the naming: the first side's instance is listed first
        // whether it is the named or the unnamed one.
        EXPECT_EQ(list.differences[0].what, MhsDifference::ONLY_IN_FIRST);
        EXPECT_EQ(list.differences[1].what, MhsDifference::ONLY_IN_SECOND);
    }
}

TEST_F(Equality, OneDifferenceReadsInTheSameForm)
{
    const std::unique_ptr<Mhs> first = Parse("PORT p = 1");
    const std::unique_ptr<Mhs> second = Parse("");
    // A single difference keeps the heading and the indented place, unlike the explanation of
    // inclusion, which puts a lone shortfall on one line. Only the noun changes, from "entries" to
    // "entry".
    EXPECT_EQ(Str(MhsInclusion::ExplainDifferences(first.get(), second.get())),
              "differs in 1 entry: 1 at system level\n"
              "  at system level:\n"
              "    - PORT p = 1");
}

// Every difference is counted; only the first few are described.
TEST_F(Equality, AtMostMaxDifferences)
{
    // Four differences in all, two at system level and two in c0. The system ports are written
    // first on purpose, since the list puts instances ahead of them.
    const std::unique_ptr<Mhs> first =
        Parse("PORT a = 1; PORT b = 1; BEGIN c; PARAMETER INSTANCE = c0; PORT p = 1; PORT q = 1; END");
    const std::unique_ptr<Mhs> second = Parse("BEGIN c; PARAMETER INSTANCE = c0; END");

    // The bound takes the front of the list, so both described differences come from c0 and the
    // system level gets none, while total still says 4.
    const MhsDifferenceList two = MhsInclusion::Differences(first.get(), second.get(), 2);
    EXPECT_EQ(two.total, 4u);
    EXPECT_EQ(Lines(two),
              (std::vector<std::string>{"- c0 PORT p: PORT p = 1 | ", "- c0 PORT q: PORT q = 1 | "}));
    // With room for three, the cut falls inside the system level: a is shown and b is not. The
    // heading still counts 2 there, and the last line gives the remainder, 4 - 3 = 1.
    EXPECT_EQ(Str(MhsInclusion::ExplainDifferences(first.get(), second.get(), 3)),
              "differs in 4 entries: 2 in instance c0, 2 at system level\n"
              "  in instance c0:\n"
              "    - PORT p = 1\n"
              "    - PORT q = 1\n"
              "  at system level:\n"
              "    - PORT a = 1\n"
              "  and 1 more");
    // 0 is no limit, with a bound or with the options.
    const std::string all = "differs in 4 entries: 2 in instance c0, 2 at system level\n"
                            "  in instance c0:\n"
                            "    - PORT p = 1\n"
                            "    - PORT q = 1\n"
                            "  at system level:\n"
                            "    - PORT a = 1\n"
                            "    - PORT b = 1";
    EXPECT_EQ(Str(MhsInclusion::ExplainDifferences(first.get(), second.get(), 0)), all);
    EXPECT_EQ(MhsInclusion::Differences(first.get(), second.get(), 0).total, 4u);
    EXPECT_EQ(MhsInclusion::Differences(first.get(), second.get(), 0).differences.size(), 4u);
    MhsCheckOptions unbounded;
    // The options carry the bound in the same field that limits the shortfalls of an inclusion
    // check, and 0 lifts it here too.
    unbounded.max_shortfalls = 0;
    EXPECT_EQ(Str(MhsInclusion::ExplainDifferences(first.get(), second.get(), unbounded)), all);
    EXPECT_EQ(MhsInclusion::Differences(first.get(), second.get(), unbounded).differences.size(), 4u);
    MhsCheckOptions two_only;
    two_only.max_shortfalls = 2;
    two_only.strict = false; // read by no equality
    EXPECT_EQ(Lines(MhsInclusion::Differences(first.get(), second.get(), two_only)), Lines(two));
    // The bound limits what is described and has no say in the verdict: a description equals
    // itself under a bound of 2 as well.
    EXPECT_TRUE(MhsInclusion::Equals(first.get(), first.get(), two_only));
    EXPECT_FALSE(MhsInclusion::Equals(first.get(), second.get(), MhsCheckOptions{}));
}

TEST_F(Equality, ManyPlacesAreCountedOnTheFirstLine)
{
    std::string text;
    // Each block ends in a semicolon, so the next BEGIN starts a statement of its own when the
    // pieces are joined.
    for (int i = 0; i < 10; ++i) text += "BEGIN c; PARAMETER INSTANCE = c" + std::to_string(i) + "; END;";
    const std::unique_ptr<Mhs> first = Parse(text);
    const std::unique_ptr<Mhs> second = Parse("");
    // Two limits act separately. The first line names eight places and counts the other 10 - 8 =
    // 2, whatever the bound; the bound of 1 describes a single entry and leaves 10 - 1 = 9 for the
    // last line.
    const std::string why = Str(MhsInclusion::ExplainDifferences(first.get(), second.get(), 1));
    EXPECT_EQ(why, "differs in 10 entries: instance c0, instance c1, instance c2, instance c3, instance c4, "
                   "instance c5, instance c6, instance c7 and 2 more places\n"
                   "  instance c0:\n"
                   "    - BEGIN c\n"
                   "  and 9 more");
}

// A copy holds what the original holds, and the print populates into an
// equal description, in the Lines form as a golden file is read.
TEST_F(Equality, CopiesAndPrintsAreEqual)
{
    // Holds entries with sub-properties at both levels, one of them on the INSTANCE parameter
    // itself, and writes a port ahead of that parameter, so that a copy or print which drops or
    // depends on any of this is noticed.
    const char* const text = "PARAMETER VERSION = 2.1.0; PORT clk = c, DIR = I; IO_INTERFACE io = x, A = 1; "
                             "BEGIN cpu; PORT p = 1, DIR = O; PARAMETER INSTANCE = cpu_0, S = 1; "
                             "BUS_INTERFACE B = b, POSITION = 2; IO_INTERFACE i = j, POSITION = 0; END";
    const std::unique_ptr<Mhs> original = Parse(text);
    Mhs copy;
    MhsInclusion::CopyMhs(original.get(), &copy);
    EXPECT_TRUE(MhsInclusion::Equals(original.get(), &copy));

    Mhs reread;
    // The print puts one statement on each line without semicolons, hence the Lines form. It also
    // groups entries by kind, so the reread description may hold them in another order than the
    // original, which equality ignores.
    const MhsPopulation record = MhsPopulation::Populate(MhsInclusion::PrintMhs(original.get()), &reread,
                                                         KestHardwareTestUtils::MhsTextForm::Lines);
    // Checked before equality so that a statement the parser refused is reported as such, and not
    // merely as a description that differs.
    EXPECT_EQ(record.ErrorCount(), 0);
    EXPECT_TRUE(MhsInclusion::Equals(original.get(), &reread));
}

} // namespace
