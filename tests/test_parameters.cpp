// Instance PARAMETER statements: the instance name, ordinary parameters, the
// sub-properties that the environment variable admits, the debug traces of
// each read, stamps and comments.
#include "TestSupport.h"

#include <string>
#include <vector>

namespace kest_test {
namespace {

// Expected messages are compared whole with the reports, so wording, letter case and a final full
// stop all count. These stand without a line break, while the report of a missing instance name,
// built in the Statements test, ends with one.
const char* const kNameMissing = "PARAMETER name is not specified";
const char* const kValueMissing = "PARAMETER value is not specified";
const char* const kNoSubProperties = "Can not overwrite any sub-property on PARAMETER in MHS file.";
const char* const kSubNameMissing = "property name is not specified";
const char* const kSubValueMissing = "property value is not specified";
const char* const kAlreadyAdded = "PARAMETER is already added.";

// The trace of one read of the variable, with its line break. An unset variable and an empty one
// leave the same trace, VariableTrace(""), so the trace cannot tell these two apart.
std::string VariableTrace(const std::string& value)
{
    return std::string(kAllowAnyPropertyVariable) + "=" + value + "\n";
}
// This trace has a line break at both ends. It is written even for an empty name: ", = 2" leaves
// SubTrace("") as well as the report kSubNameMissing.
std::string SubTrace(const std::string& name)
{
    return "\nDealing with IP param sub-attribute:" + name + "\n";
}

// The parameters as text, in the order they were added, with sub-properties after the value: "W =
// 1, S = 2". A parameter without a value reads "W =". One comparison of these texts so covers
// order, values and sub-properties together.
std::vector<std::string> Params(const MhsInst* inst)
{
    return EntryTexts(inst->GetPropSeqRef(MhsInst::NODE_PARAMETER));
}

class ParameterTest : public MhsFixture {};

// Each case is one block, "BEGIN ip; <statements>; END": the statements
// start at line 2.
TEST_F(ParameterTest, Statements)
{
    // The number in a report counts statements, not lines of text: BEGIN is 1, the first parameter
    // 2, and END comes last. The length of reports is also the expected number of errors, so a
    // case that lists two reports expects two errors.
    struct Case {
        const char* statements;
        const char* variable; // null: unset
        std::string name;     // instance name afterwards
        std::vector<std::string> params;
        std::vector<Report> reports;
        std::vector<std::string> traces;
    };
    // Reported at END, when the block closes without a name. In the case "PARAMETER = u1" the
    // parameter is statement 2 and END statement 3, hence its reports at 2 and 3.
    const std::string unnamed = "IP ip does not have instance name\n";
    // clang-format off
    const Case cases[] = {
        // the instance name
        {"PARAMETER INSTANCE = u1", nullptr, "u1", {"INSTANCE = u1"}, {}, {}},
        {"parameter Instance = u1", nullptr, "u1", {"INSTANCE = u1"}, {}, {}},
        {"PARAMETER INSTANCEX = u1", nullptr, "u1", {"INSTANCE = u1"}, {}, {}},
        {"PARAMETER INSTANCE_NAME = u1", nullptr, "u1", {"INSTANCE = u1"}, {}, {}},
        {"PARAMETER INSTANCE = a; PARAMETER INSTANCE = b", nullptr, "b", {"INSTANCE = b"}, {}, {}},
        {"PARAMETER INSTANCE = u 1", nullptr, "u 1", {"INSTANCE = u 1"},
         {{2, "INSTANCE name 'u 1' contains space"}}, {}},
        {"PARAMETER INSTANCE = u\t1", nullptr, "u\t1", {"INSTANCE = u\t1"},
         {{2, "INSTANCE name 'u\t1' contains space"}}, {}},
        {"PARAMETER INSTANCE = u 1\t2", nullptr, "u 1\t2", {"INSTANCE = u 1\t2"},
         {{2, "INSTANCE name 'u 1\t2' contains space"}}, {}},
        {"PARAMETER INSTANCE =", nullptr, "", {"INSTANCE ="}, {{2, kValueMissing}, {3, unnamed}}, {}},
        // ordinary parameters
        {"PARAMETER INSTANCE = u1; PARAMETER C_WIDTH = 32", nullptr, "u1",
         {"INSTANCE = u1", "C_WIDTH = 32"}, {}, {}},
        {"PARAMETER W = 1; PARAMETER INSTANCE = u1", nullptr, "u1", {"W = 1", "INSTANCE = u1"}, {}, {}},
        {"PARAMETER INSTANCE = u1; PARAMETER W = a=b", nullptr, "u1", {"INSTANCE = u1", "W = a=b"}, {}, {}},
        {"PARAMETER INSTANCE = u1; PARAMETER W = 1,", nullptr, "u1", {"INSTANCE = u1", "W = 1"}, {}, {}},
        {"PARAMETER INSTANCE = u1; PARAMETER W =", nullptr, "u1", {"INSTANCE = u1", "W ="},
         {{3, kValueMissing}}, {}},
        {"PARAMETER INSTANCE = u1; PARAMETER W", nullptr, "u1", {"INSTANCE = u1", "W ="},
         {{3, kValueMissing}}, {}},
        // no name: nothing made, nothing read
        {"PARAMETER INSTANCE = u1; PARAMETER", nullptr, "u1", {"INSTANCE = u1"}, {{3, kNameMissing}}, {}},
        {"PARAMETER INSTANCE = u1; PARAMETER = 5", nullptr, "u1", {"INSTANCE = u1"}, {{3, kNameMissing}}, {}},
        {"PARAMETER INSTANCE = u1; PARAMETER = 5, S = 1", "1", "u1", {"INSTANCE = u1"}, {{3, kNameMissing}},
         {}},
        {"PARAMETER = u1", nullptr, "", {}, {{2, kNameMissing}, {3, unnamed}}, {}},
        // duplicates, by exact name
        {"PARAMETER INSTANCE = u1; PARAMETER W = 1; PARAMETER W = 2", nullptr, "u1",
         {"INSTANCE = u1", "W = 1"}, {{4, kAlreadyAdded}}, {}},
        {"PARAMETER INSTANCE = u1; PARAMETER W = 1; PARAMETER w = 2", nullptr, "u1",
         {"INSTANCE = u1", "W = 1", "w = 2"}, {}, {}},
        // sub-properties without the variable: refused, the parameter kept
        {"PARAMETER INSTANCE = u1; PARAMETER W = 1, S = 2", nullptr, "u1", {"INSTANCE = u1", "W = 1"},
         {{3, kNoSubProperties}}, {VariableTrace("")}},
        {"PARAMETER INSTANCE = u1; PARAMETER W = 1, S = 2", "", "u1", {"INSTANCE = u1", "W = 1"},
         {{3, kNoSubProperties}}, {VariableTrace("")}},
        {"PARAMETER INSTANCE = u1, S = 2", nullptr, "u1", {"INSTANCE = u1"}, {{2, kNoSubProperties}},
         {VariableTrace("")}},
        {"PARAMETER INSTANCE = u1; PARAMETER W =, S = 2", nullptr, "u1", {"INSTANCE = u1", "W ="},
         {{3, kValueMissing}, {3, kNoSubProperties}}, {VariableTrace("")}},
        // sub-properties with the variable
        {"PARAMETER INSTANCE = u1; PARAMETER W = 1, S = 2, T = 3", "1", "u1",
         {"INSTANCE = u1", "W = 1, S = 2, T = 3"}, {}, {VariableTrace("1"), SubTrace("S"), SubTrace("T")}},
        {"PARAMETER INSTANCE = u1; PARAMETER W = 1 , S=2", "yes", "u1", {"INSTANCE = u1", "W = 1, S = 2"}, {},
         {VariableTrace("yes"), SubTrace("S")}},
        {"PARAMETER INSTANCE = u1, S = 2", "1", "u1", {"INSTANCE = u1, S = 2"}, {},
         {VariableTrace("1"), SubTrace("S")}},
        {"PARAMETER INSTANCE = u1; PARAMETER W = 1, = 2, T = 3", "1", "u1", {"INSTANCE = u1", "W = 1, T = 3"},
         {{3, kSubNameMissing}}, {VariableTrace("1"), SubTrace(""), SubTrace("T")}},
        {"PARAMETER INSTANCE = u1; PARAMETER W = 1, =", "1", "u1", {"INSTANCE = u1", "W = 1"},
         {{3, kSubNameMissing}}, {VariableTrace("1"), SubTrace("")}},
        {"PARAMETER INSTANCE = u1; PARAMETER W = 1, S =", "1", "u1", {"INSTANCE = u1", "W = 1, S ="},
         {{3, kSubValueMissing}}, {VariableTrace("1"), SubTrace("S")}},
        {"PARAMETER INSTANCE = u1; PARAMETER W = 1, S", "1", "u1", {"INSTANCE = u1", "W = 1, S ="},
         {{3, kSubValueMissing}}, {VariableTrace("1"), SubTrace("S")}},
        {"PARAMETER INSTANCE = u1; PARAMETER W = 1, S = 2, S = 3", "1", "u1",
         {"INSTANCE = u1", "W = 1, S = 3"}, {},
         {VariableTrace("1"), SubTrace("S"), SubTrace("S")}},
        {"PARAMETER INSTANCE = u1; PARAMETER W = 1, S = 2; PARAMETER W = 5, T = 6", "1", "u1",
         {"INSTANCE = u1", "W = 1, S = 2"}, {{4, kAlreadyAdded}},
         {VariableTrace("1"), SubTrace("S"), VariableTrace("1"), SubTrace("T")}},
        // without sub-properties the variable is never read
        {"PARAMETER INSTANCE = u1; PARAMETER W = 1", "1", "u1", {"INSTANCE = u1", "W = 1"}, {}, {}},
    };
    // clang-format on
    for (const Case& c : cases) {
        // A null variable needs its own branch, because adding a null pointer to a std::string is
        // undefined. A failure also shows an unset variable apart from one set to an empty text.
        SCOPED_TRACE(std::string(c.statements) + (c.variable != nullptr
                                                      ? std::string(" with the variable '") + c.variable + "'"
                                                      : std::string(" without the variable")));
        // Debug lines pile up over populations, and the traces are compared as a whole list, so
        // those of the case before must go first.
        Port_MsgManData::ClearDebugLines();
        // The unset is needed because an earlier case may have left a value: the one with "= 5, S
        // = 1" sets "1", and a later one with "W = 1, S = 2" must find the variable unset to be
        // refused. An empty value is set like any other, yet is refused too.
        if (c.variable != nullptr)
            AllowAnyProperty(c.variable);
        else
            Port_Env::UnsetEnv(kAllowAnyPropertyVariable);

        // The count starts at 1 for each case, which lets the table give fixed numbers. "PARAMETER
        // INSTANCE = u1; PARAMETER W =" becomes four statements, with the missing value reported
        // at 3.
        const Population p = PopulateFresh(std::string("BEGIN ip; ") + c.statements + "; END");
        EXPECT_EQ(p.reports, c.reports);
        // One report is one error, also when a single statement makes two: "PARAMETER W =, S = 2"
        // without the variable gives kValueMissing and kNoSubProperties, both at 3, and a count of
        // 2.
        EXPECT_EQ(p.errors, static_cast<int>(c.reports.size()));
        EXPECT_EQ(Port_MsgManData::GetDebugLines(), c.traces);
        const std::vector<const MhsInst*>& all = p.instances;
        // The test must stop here on a failure, since the checks below index all[0]. Errors in its
        // parameters do not drop the instance: a block whose one parameter has no name still
        // leaves one.
        ASSERT_EQ(all.size(), 1u);
        // A second INSTANCE replaces the first, where a second W is refused as a duplicate. A name
        // with blanks is reported but kept, and an empty value leaves the name empty.
        EXPECT_EQ(Str(all[0]->GetName()), c.name);
        EXPECT_EQ(Str(all[0]->GetValueStr()), "ip");
        EXPECT_EQ(Params(all[0]), c.params);
        // Parameters, accepted or refused, must not turn up in the instance's other lists, nor, in
        // the loop after this one, in those of the system level.
        for (MhsInst::NodeType kind :
             {MhsInst::NODE_PORT, MhsInst::NODE_BUS_INTERFACE, MhsInst::NODE_IO_INTERFACE})
            EXPECT_TRUE(all[0]->GetPropSeqRef(kind).empty()) << "kind " << kind;
        for (Mhs::NodeType kind : {Mhs::NODE_PARAMETER, Mhs::NODE_PORT, Mhs::NODE_IO_INTERFACE})
            EXPECT_TRUE(p.mhs->GetPsfCompSeqRef(kind).empty()) << "kind " << kind;
    }
}

// The variable is read afresh for every statement that has sub-properties.
TEST_F(ParameterTest, VariableIsReadAtEveryUse)
{
    // With the variable unset, S is refused at statement 3, which is the one error of this test; A
    // itself is kept.
    EXPECT_EQ(Populate("BEGIN ip; PARAMETER INSTANCE = u1; PARAMETER A = 1, S = 2; END"), 1);
    AllowAnyProperty("on");
    Mhs second;
    // Still 1, though this population makes no error: the return value is the running total, which
    // holds the error of the first population. The check of the reports below shows that no second
    // one came.
    EXPECT_EQ(MhsTestUtil::PopulateMhsFromString(
                  StringBase("BEGIN ip; PARAMETER INSTANCE = u2; PARAMETER A = 1, S = 2; END"), &second),
              1);
    EXPECT_EQ(Reports(), (std::vector<Report>{{3, kNoSubProperties}}));
    EXPECT_EQ(Params(Inst(0)), (std::vector<std::string>{"INSTANCE = u1", "A = 1"}));
    ASSERT_EQ(Instances(second).size(), 1u);
    EXPECT_EQ(Params(Instances(second)[0]), (std::vector<std::string>{"INSTANCE = u2", "A = 1, S = 2"}));
    // Two reads, one for each statement with sub-properties. The first finds no value, so S is
    // refused before it gets a trace of its own; the second admits it.
    EXPECT_EQ(Port_MsgManData::GetDebugLines(),
              (std::vector<std::string>{VariableTrace(""), VariableTrace("on"), SubTrace("S")}));
}

TEST_F(ParameterTest, StampsAndComments)
{
    // Without the variable S, T and Q would be refused, leaving no sub-property whose stamp could
    // be checked.
    AllowAnyProperty();
    // Comments and empty statements take numbers too: BEGIN is 1, "# first" 2, W 3, the empty one
    // between ";;" 4, X 5, "# name" 6, INSTANCE 7 and END 8.
    EXPECT_EQ(Populate("BEGIN ip; # first;PARAMETER W = 1, S = 2, T = 3 # on w;;"
                       "PARAMETER X = 1;  # name; PARAMETER INSTANCE = u1, Q = 4; END"),
              0);
    EXPECT_TRUE(Reports().empty());
    const MhsInst* inst = Inst(0);
    ASSERT_NE(inst, nullptr);
    EXPECT_EQ(Params(inst),
              (std::vector<std::string>{"W = 1, S = 2, T = 3", "X = 1", "INSTANCE = u1, Q = 4"}));

    const Property* w = inst->GetPropertyByName(MhsInst::NODE_PARAMETER, "W");
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->GetLineNo(), 3);
    EXPECT_EQ(w->GetPsfCompByName("S")->GetLineNo(), 3);
    EXPECT_EQ(w->GetPsfCompByName("T")->GetLineNo(), 3);
    // The pending comment of statement 2 comes first, then the one on W's own statement, joined by
    // a line break. The blank after "#" is kept.
    EXPECT_EQ(CommentOf(w), " first\n on w");

    const Property* x = inst->GetPropertyByName(MhsInst::NODE_PARAMETER, "X");
    ASSERT_NE(x, nullptr);
    EXPECT_EQ(x->GetLineNo(), 5);
    // W has already taken " first", and "# name" comes only after X, so nothing is pending here.
    EXPECT_EQ(CommentOf(x), "(none)");

    // The INSTANCE parameter takes the position and comment of its statement.
    const Property* instance = inst->GetPropertyByName(MhsInst::NODE_PARAMETER, "INSTANCE");
    ASSERT_NE(instance, nullptr);
    EXPECT_EQ(instance->GetLineNo(), 7);
    EXPECT_EQ(instance->GetPsfCompByName("Q")->GetLineNo(), 7);
    EXPECT_EQ(CommentOf(instance), " name");
}

// A statement that creates nothing leaves the pending comment for the next
// parameter; a refused duplicate takes its comment with it.
TEST_F(ParameterTest, CommentsOfStatementsThatAddNothing)
{
    // INSTANCE is statement 2, "# lost?" 3, the parameter without a name 4, W 5, "# dup" 6, the
    // second W 7 and Z 8. So " lost?" passes over statement 4 and lands on W, while " dup" goes
    // with the refused W and does not reach Z.
    EXPECT_EQ(Populate("BEGIN ip; PARAMETER INSTANCE = u1; # lost?; PARAMETER = 1; PARAMETER W = 1;"
                       "# dup; PARAMETER W = 2; PARAMETER Z = 3; END"),
              2);
    EXPECT_EQ(Reports(), (std::vector<Report>{{4, kNameMissing}, {7, kAlreadyAdded}}));
    const MhsInst* inst = Inst(0);
    ASSERT_NE(inst, nullptr);
    EXPECT_EQ(Params(inst), (std::vector<std::string>{"INSTANCE = u1", "W = 1", "Z = 3"}));
    EXPECT_EQ(CommentOf(inst->GetPropertyByName(MhsInst::NODE_PARAMETER, "W")), " lost?");
    // The number of the first W: the refused one at 7 changes neither its value, its comment nor
    // its stamp.
    EXPECT_EQ(inst->GetPropertyByName(MhsInst::NODE_PARAMETER, "W")->GetLineNo(), 5);
    EXPECT_EQ(CommentOf(inst->GetPropertyByName(MhsInst::NODE_PARAMETER, "Z")), "(none)");
}

} // namespace
} // namespace kest_test
