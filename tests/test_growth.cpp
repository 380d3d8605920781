// Costs that must grow with the work and no faster, checked by counting
// rather than timing: instance look-ups of the inclusion check, words taken
// off the front of a statement, and the index that serves the look-ups,
// which must answer exactly as the scan of the list does.
#include "TestSupport.h"

#include <cstdio>
#include <cstring>
#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace kest_test {
namespace {

using KestHardware::MhsInstUtil;
using KestHardware::Param;

// `count` instances with parameters, ports and interfaces (sub-properties
// included), after a fixed system level. `last_port` is the value of the
// last instance's last port, so two texts can differ in that alone.
std::string GeneratedText(int count, const char* last_port = "irq")
{
    std::string text =
        "PARAMETER VERSION = 2.1.0;PORT sys_clk = clk, DIR = I, SIGIS = CLK;IO_INTERFACE uart = uart_0;";
    char block[400];
    for (int i = 0; i < count; ++i) {
        std::snprintf(block, sizeof block,
                      "BEGIN ip_%d;PARAMETER INSTANCE = inst_%d;PARAMETER C_A = %d, SUB = x;"
                      "BUS_INTERFACE S = bus_%d;PORT clk = sys_clk, DIR = I;"
                      "PORT data = net_%d, DIR = O, VEC = [7:0];PORT irq = %s;END;",
                      i % 5, i, i, i % 3, i, i + 1 == count ? last_port : "irq");
        text += block;
    }
    return text;
}

class GrowthTest : public MhsFixture {
protected:
    void PopulateInto(Mhs& target, const std::string& text)
    {
        AllowAnyProperty();
        ASSERT_EQ(MhsTestUtil::PopulateMhsFromString(StringBase(text.c_str()), &target), 0)
            << ::testing::PrintToString(ReportTexts());
    }
};

// Each contained instance is looked up among the container's instances; a
// scan per look-up made the check grow with the square of the instances.
TEST_F(GrowthTest, InclusionLooksUpInstancesWithoutScanning)
{
    for (int count : {50, 400}) {
        SCOPED_TRACE(count);
        Mhs container;
        Mhs same;
        Mhs last_differs;
        PopulateInto(container, GeneratedText(count));
        PopulateInto(same, GeneratedText(count));
        PopulateInto(last_differs, GeneratedText(count, "other"));

        const unsigned long before = MhsInstUtil::ScanCount();
        EXPECT_EQ(MhsTestUtil::DoesMhsIncludeMhs(&container, &same), 1);
        EXPECT_EQ(MhsTestUtil::DoesMhsIncludeMhs(&container, &last_differs), 0);
        EXPECT_EQ(MhsTestUtil::DoesMhsIncludeMhs(&last_differs, &container), 0);
        EXPECT_EQ(MhsInstUtil::ScanCount() - before, 0u);
    }
}

// The counter is no vacuous zero: a list that is no description's own is
// scanned, one name per instance passed over.
TEST_F(GrowthTest, ListsOfNoDescriptionAreScanned)
{
    Mhs mhs;
    PopulateInto(mhs, GeneratedText(20));
    const std::vector<PsfComp*> copy = mhs.GetPsfCompSeqRef(Mhs::NODE_INSTANCE);

    const unsigned long before = MhsInstUtil::ScanCount();
    EXPECT_EQ(MhsInstUtil::GetMhsInstByName(copy, "inst_9"), copy[9]);
    EXPECT_EQ(MhsInstUtil::ScanCount() - before, 10u);
    EXPECT_EQ(MhsInstUtil::GetMhsInstByName(copy, "inst_20"), nullptr);
    EXPECT_EQ(MhsInstUtil::ScanCount() - before, 30u);
}

// ---------------------------------------------------------------------------
// The index answers as the scan

// Names as MhsInst reports them, for a differently named instance class.
class RenamedInst : public MhsInst {
public:
    StringBase GetName() const override { return StringBase("renamed"); }
};

class InstanceIndexTest : public MhsFixture {
protected:
    MhsInst* Add(const char* name)
    {
        MhsInst* inst = new MhsInst();
        inst->SetValue("ip");
        if (name != nullptr) inst->SetName(name);
        mhs->AddPsfComp(Mhs::NODE_INSTANCE, inst);
        return inst;
    }

    const std::vector<PsfComp*>& Own() const { return mhs->GetPsfCompSeqRef(Mhs::NODE_INSTANCE); }

    // Every name of the pool gives the instance that the scan of the list
    // gives, and `name` gives `expected`.
    void ExpectLookup(const char* name, const MhsInst* expected)
    {
        for (const char* probe : {"a", "b", "c", "", "new", "late", "renamed", "zz"}) {
            SCOPED_TRACE(probe);
            EXPECT_EQ(MhsInstUtil::GetMhsInstByName(Own(), probe), MhsInstUtil::ScanForMhsInst(Own(), probe));
        }
        EXPECT_EQ(MhsInstUtil::GetMhsInstByName(Own(), name), expected) << name;
    }
};

TEST_F(InstanceIndexTest, FirstInstanceOfANameInListOrder)
{
    MhsInst* a = Add("a");
    MhsInst* b = Add("b");
    Add("a");
    MhsInst* unnamed = Add(nullptr);
    ExpectLookup("a", a);
    ExpectLookup("b", b);
    ExpectLookup("", unnamed);
    ExpectLookup("zz", nullptr);
    EXPECT_EQ(MhsInstUtil::GetMhsInstByName(Own(), nullptr), nullptr);
}

TEST_F(InstanceIndexTest, NamesChangedAfterTheFirstLookUp)
{
    MhsInst* a = Add("a");
    MhsInst* b = Add("b");
    MhsInst* second_a = Add("a");
    MhsInst* unnamed = Add(nullptr);
    MhsInst* c = Add("c");
    ExpectLookup("a", a);

    a->SetName("c"); // now before the other "c"
    ExpectLookup("c", a);
    ExpectLookup("a", second_a);

    // Through the INSTANCE parameter itself rather than SetName.
    b->GetPropertyByName(MhsInst::NODE_PARAMETER, "INSTANCE")->SetValue("zz");
    ExpectLookup("zz", b);
    ExpectLookup("b", nullptr);

    unnamed->SetName("new");
    ExpectLookup("new", unnamed);
    ExpectLookup("", nullptr);

    a->SetName("a");
    ExpectLookup("c", c);
    ExpectLookup("a", a);
}

TEST_F(InstanceIndexTest, InstancesAddedAfterTheFirstLookUp)
{
    MhsInst* a = Add("a");
    ExpectLookup("late", nullptr);
    MhsInst* late = Add("late");
    Add("a");
    ExpectLookup("late", late);
    ExpectLookup("a", a);

    // An INSTANCE entry added by hand to an instance the index holds
    // already names it at once, and its later values follow.
    MhsInst* by_hand = Add(nullptr);
    ExpectLookup("b", nullptr);
    Param* param = new Param("INSTANCE");
    param->SetValue("b");
    ASSERT_EQ(by_hand->AddProperty(MhsInst::NODE_PARAMETER, param), 0);
    ExpectLookup("b", by_hand);
    ExpectLookup("", nullptr);
    param->SetValue("new");
    ExpectLookup("new", by_hand);
    ExpectLookup("b", nullptr);
    by_hand->SetName("c");
    ExpectLookup("c", by_hand);
    EXPECT_STREQ(param->GetValueStr(), "c");

    // Valued only after it joined an instance that joined the description
    // after the last look-up.
    MhsInst* valued_late = Add(nullptr);
    Param* late_param = new Param("INSTANCE");
    ASSERT_EQ(valued_late->AddProperty(MhsInst::NODE_PARAMETER, late_param), 0);
    ExpectLookup("", valued_late);
    late_param->SetValue("zz");
    ExpectLookup("zz", valued_late);
    ExpectLookup("", nullptr);
}

TEST_F(InstanceIndexTest, InstanceClassesThatNameThemselves)
{
    Add("a");
    ExpectLookup("renamed", nullptr);
    RenamedInst* renamed = new RenamedInst();
    renamed->SetName("b");
    mhs->AddPsfComp(Mhs::NODE_INSTANCE, renamed);
    ExpectLookup("renamed", renamed);
    ExpectLookup("b", nullptr);
}

// Two descriptions keep apart: a look-up in one never answers from the
// other, whatever changed in that other one in between.
TEST_F(InstanceIndexTest, EachDescriptionItsOwnIndex)
{
    Mhs other;
    MhsInst* mine = Add("a");
    MhsInst* theirs = new MhsInst();
    theirs->SetName("a");
    other.AddPsfComp(Mhs::NODE_INSTANCE, theirs);
    EXPECT_EQ(MhsInstUtil::GetMhsInstByName(Own(), "a"), mine);
    EXPECT_EQ(MhsInstUtil::GetMhsInstByName(other.GetPsfCompSeqRef(Mhs::NODE_INSTANCE), "a"), theirs);
    theirs->SetName("b");
    EXPECT_EQ(MhsInstUtil::GetMhsInstByName(Own(), "a"), mine);
    EXPECT_EQ(MhsInstUtil::GetMhsInstByName(other.GetPsfCompSeqRef(Mhs::NODE_INSTANCE), "b"), theirs);
}

// ---------------------------------------------------------------------------
// Words off the front

// A statement of many pairs was quadratic while each word shifted the rest
// down; the rest now stays where it is.
TEST(GrowthWordsTest, WordsComeOffTheFrontWithoutMovingTheRest)
{
    const int pairs = 2000;
    std::string text;
    for (int i = 0; i < pairs; ++i) text += " n" + std::to_string(i) + " = v" + std::to_string(i) + " ,";
    StringBase statement(text.c_str());
    const StringBase context("while parsing");

    int taken = 0;
    while (!statement.IsEmpty()) {
        const char* before = statement.GetString();
        const std::size_t length = statement.GetLength();
        const StringBase name = KestBase::BaseParser::GetWordTillChar(statement, '=', context);
        const StringBase value = KestBase::BaseParser::GetTokenTillChar(statement, ',', context);
        if (statement.IsEmpty()) break;
        ASSERT_EQ(statement.GetString(), before + (length - statement.GetLength())) << "pair " << taken;
        ASSERT_EQ(Str(name), "n" + std::to_string(taken));
        ASSERT_EQ(Str(value), "v" + std::to_string(taken));
        ++taken;
    }
    EXPECT_EQ(taken, pairs - 1); // the last pair empties the statement
}

// A string that had its front dropped reads and changes exactly as one made
// from what is left.
TEST(GrowthWordsTest, DroppedFrontLeavesAnOrdinaryString)
{
    struct Case {
        const char* what;
        std::function<void(StringBase&)> change;
    };
    const Case cases[] = {
        {"nothing", [](StringBase&) {}},
        {"trim both", [](StringBase& s) { s.Trim(" x", 2); }},
        {"trim start", [](StringBase& s) { s.Trim(" x", 0); }},
        {"trim all", [](StringBase& s) { s.Trim(" xabcdefgh", 2); }},
        {"remove front", [](StringBase& s) { s.Remove(KestBase::RANGE3); }},
        {"remove middle", [](StringBase& s) { s.Remove(Port_Range(2, 4)); }},
        {"remove past end", [](StringBase& s) { s.Remove(Port_Range(5, 100)); }},
        {"reduce", [](StringBase& s) { s.Reduce(Port_Range(1, 3)); }},
        {"reduce past end", [](StringBase& s) { s.Reduce(Port_Range(50, 60)); }},
        {"append self", [](StringBase& s) { s += s; }},
        {"append text", [](StringBase& s) { s += "tail"; }},
        {"append own text", [](StringBase& s) { s += s.GetString() + 1; }},
        {"append char", [](StringBase& s) { s += 'z'; }},
        {"replace", [](StringBase& s) { s.ReplaceChars('b', 'B'); }},
        {"assign own text", [](StringBase& s) { s = s.GetString() + 2; }},
        {"copy",
         [](StringBase& s) {
             const StringBase copy(s);
             s = copy;
         }},
        {"move",
         [](StringBase& s) {
             StringBase moved(std::move(s));
             s = std::move(moved);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        StringBase fresh(" xabcdefgh x");
        StringBase dropped("0123 xabcdefgh x");
        dropped.Remove(KestBase::RANGE4);
        ASSERT_EQ(Str(dropped), Str(fresh));
        c.change(fresh);
        c.change(dropped);
        EXPECT_EQ(Str(dropped), Str(fresh));
        EXPECT_EQ(dropped.GetLength(), std::strlen(dropped.GetString()));
        EXPECT_TRUE(dropped == fresh);
        EXPECT_EQ(dropped.GetCharCount('x'), fresh.GetCharCount('x'));
        EXPECT_EQ(dropped.Compare(KestBase::RANGE3, StringBase(" xa"), 1),
                  fresh.Compare(KestBase::RANGE3, StringBase(" xa"), 1));
        EXPECT_EQ(dropped.Compare(fresh.GetString(), 0), 0);
    }
}

} // namespace
} // namespace kest_test
