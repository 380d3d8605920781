// The statement driver: preparing each statement, BEGIN and END blocks, the
// in-block keyword dispatch, the counters it shares with the parser services,
// line stamps and comments.
#include "TestSupport.h"

#include <climits>
#include <string>
#include <vector>

namespace kest_test {
namespace {

// The description's file comments, and its end comment or "(none)".
std::vector<std::string> FileComments(const Mhs& mhs)
{
    std::vector<std::string> out;
    for (const KestBase::Comment* comment : mhs.GetComments()) out.push_back(Str(comment->GetComment()));
    return out;
}

std::string EndComment(const Mhs& mhs)
{
    return mhs.GetEndComment() != nullptr ? Str(mhs.GetEndComment()->GetComment()) : "(none)";
}

std::vector<std::string> Params(const MhsInst* inst)
{
    return EntryTexts(inst->GetPropSeqRef(MhsInst::NODE_PARAMETER));
}

class DriverTest : public MhsFixture {};

TEST_F(DriverTest, OverviewExample)
{
    EXPECT_EQ(Populate("BEGIN cpu; PARAMETER INSTANCE = cpu_0; PARAMETER C_WIDTH = 32; END"), 0);
    EXPECT_TRUE(Reports().empty());
    ASSERT_EQ(Instances(*mhs).size(), 1u);
    const MhsInst* cpu = Inst(0);
    EXPECT_EQ(Str(cpu->GetValueStr()), "cpu");
    EXPECT_EQ(Str(cpu->GetName()), "cpu_0");
    EXPECT_EQ(Params(cpu), (std::vector<std::string>{"INSTANCE = cpu_0", "C_WIDTH = 32"}));
    for (MhsInst::NodeType kind :
         {MhsInst::NODE_PORT, MhsInst::NODE_BUS_INTERFACE, MhsInst::NODE_IO_INTERFACE})
        EXPECT_TRUE(cpu->GetPropSeqRef(kind).empty()) << "kind " << kind;
    for (Mhs::NodeType kind : {Mhs::NODE_PARAMETER, Mhs::NODE_PORT, Mhs::NODE_IO_INTERFACE})
        EXPECT_TRUE(mhs->GetPsfCompSeqRef(kind).empty()) << "kind " << kind;
    EXPECT_EQ(BaseParser::s_lineno, 4);
}

// Each row of the block states: what is reported, in order and at which
// statement, and which instances the description receives.
TEST_F(DriverTest, BlockStates)
{
    struct Case {
        const char* text;
        std::vector<Report> reports;
        std::vector<std::string> instances; // "IP name:instance name"
    };
    // clang-format off
    const Case cases[] = {
        // outside, END
        {"END", {{1, kEndWithoutBegin}}, {}},
        {"END of it", {{1, kEndWithoutBegin}}, {}},
        {"ENDIAN = 1", {{1, kEndWithoutBegin}}, {}},
        {"end", {{1, kEndWithoutBegin}}, {}},
        // outside, anything else goes to the system level with its keyword
        {"FOO = 1", {{1, kSystemSyntax}}, {}},
        {"BUS_INTERFACE b = c", {{1, kSystemSyntax}}, {}},
        // outside, BEGIN; inside, END
        {"BEGIN a; PARAMETER INSTANCE = a1; END", {}, {"a:a1"}},
        {"BEGIN a; END", {{2, NoInstanceName("a")}}, {"a:"}},
        {"BEGIN; END", {{2, NoInstanceName("")}}, {":"}},
        {"BEGIN a; PARAMETER INSTANCE = a1; END; BEGIN b; END", {{5, NoInstanceName("b")}}, {"a:a1", "b:"}},
        {"BEGIN a; PARAMETER INSTANCE = a1; END; END", {{4, kEndWithoutBegin}}, {"a:a1"}},
        // inside, END with more text: the instance is added, then the text reported
        {"BEGIN a; PARAMETER INSTANCE = a1; END here", {{3, kTextAfterEnd}}, {"a:a1"}},
        {"BEGIN a; END here", {{2, NoInstanceName("a")}, {2, kTextAfterEnd}}, {"a:"}},
        {"BEGIN a; PARAMETER INSTANCE = a1; ENDIAN = 1", {{3, kTextAfterEnd}}, {"a:a1"}},
        // inside, BEGIN: missing END, missing name, the open one added, a new one started
        {"BEGIN a; BEGIN b; PARAMETER INSTANCE = b1; END",
         {{2, kBeginInBlock}, {2, NoInstanceName("a")}},
         {"a:", "b:b1"}},
        {"BEGIN a; PARAMETER INSTANCE = a1; BEGIN b; PARAMETER INSTANCE = b1; END", {{3, kBeginInBlock}},
         {"a:a1", "b:b1"}},
        // inside, any other statement
        {"BEGIN a; PARAMETER INSTANCE = a1; FOO = 1; END", {{3, kInstanceSyntax}}, {"a:a1"}},
        {"BEGIN a; PARAMETER INSTANCE = a1; VERSION = 2.1.0; END", {{3, kInstanceSyntax}}, {"a:a1"}},
        {"BEGIN a; PARAMETER INSTANCE = a1; IO_INTERFACE IO_IF = gpio; BUS_INTERFACE SPLB = plb; END", {},
         {"a:a1"}},
        // inside, end of the list: the open instance is not added
        {"BEGIN a; PARAMETER INSTANCE = a1", {{2, kNoEnd}}, {}},
        {"BEGIN a; PARAMETER INSTANCE = a1;;", {{3, kNoEnd}}, {}},
        {"BEGIN a; PARAMETER INSTANCE = a1; END; BEGIN b; PARAMETER INSTANCE = b1", {{5, kNoEnd}}, {"a:a1"}},
        {"BEGIN a; PARAMETER INSTANCE = a1; BEGIN b", {{3, kBeginInBlock}, {3, kNoEnd}}, {"a:a1"}},
        // empty and comment-only statements leave the state as it is
        {"BEGIN a; ; # c; \"\"; PARAMETER INSTANCE = a1; END", {}, {"a:a1"}},
        {"# BEGIN x; END", {{2, kEndWithoutBegin}}, {}},
        {"BEGIN a; PARAMETER INSTANCE = a1; # END; END", {}, {"a:a1"}},
        // keywords in any letter case
        {"begin a; parameter instance = a1; end", {}, {"a:a1"}},
        {"Begin a; Parameter Instance = a1; End", {}, {"a:a1"}},
        {"\tBEGIN a\t; \t PARAMETER INSTANCE = a1 ;END\t", {}, {"a:a1"}},
    };
    // clang-format on
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const Population p = PopulateFresh(c.text);
        EXPECT_EQ(p.reports, c.reports);
        EXPECT_EQ(p.errors, static_cast<int>(c.reports.size()));
        EXPECT_EQ(BaseParser::s_numerr, p.errors);
        EXPECT_EQ(InstanceLabels(*p.mhs), c.instances);
    }
}

TEST_F(DriverTest, KeywordsArePrefixTests)
{
    struct Case {
        const char* statement; // inside a named block
        MhsInst::NodeType kind;
        std::vector<std::string> entries;
    };
    // clang-format off
    const Case cases[] = {
        {"PORTS a = b", MhsInst::NODE_PORT, {"S a = b"}},
        {"PORTPORT = x", MhsInst::NODE_PORT, {"PORT = x"}},
        {"PARAMETERX = 1", MhsInst::NODE_PARAMETER, {"INSTANCE = u1", "X = 1"}},
        {"PARAMETER\tW = 1", MhsInst::NODE_PARAMETER, {"INSTANCE = u1", "W = 1"}},
        {"BUS_INTERFACES = x", MhsInst::NODE_BUS_INTERFACE, {"S = x"}},
        {"IO_INTERFACE IO_IF = gpio", MhsInst::NODE_IO_INTERFACE, {"IO_IF = gpio"}},
        {"io_interface IO_IF = gpio", MhsInst::NODE_IO_INTERFACE, {"IO_IF = gpio"}},
    };
    // clang-format on
    for (const Case& c : cases) {
        SCOPED_TRACE(c.statement);
        const Population p =
            PopulateFresh(std::string("BEGIN ip; PARAMETER INSTANCE = u1; ") + c.statement + "; END");
        EXPECT_EQ(p.errors, 0);
        EXPECT_TRUE(p.reports.empty());
        ASSERT_EQ(p.instances.size(), 1u);
        EXPECT_EQ(EntryTexts(p.instances[0]->GetPropSeqRef(c.kind)), c.entries);
    }
}

TEST_F(DriverTest, BeginTakesTheIpNameAfterSixCharacters)
{
    struct Case {
        const char* statement;
        const char* ipname;
    };
    // clang-format off
    const Case cases[] = {
        {"BEGIN cpu", "cpu"},
        {"BEGIN    cpu", "cpu"},
        {"BEGIN\tcpu", "cpu"},
        {"BEGIN \t cpu", "cpu"},
        {"begin cpu", "cpu"},
        {"BEGIN \"cpu\"", "cpu"},      // quotes become blanks
        {"BEGIN cpu\r", "cpu"},        // the IP name loses every trailing SPACESET character
        {"BEGIN two words", "two words"},
        {"BEGINcpu", "pu"},            // no blank: the first character goes with the keyword
        {"BEGINNING", "ING"},
        {"BEGIN", ""},
    };
    // clang-format on
    for (const Case& c : cases) {
        SCOPED_TRACE(c.statement);
        const Population p = PopulateFresh(std::string(c.statement) + "; PARAMETER INSTANCE = u1; END");
        EXPECT_EQ(p.errors, 0);
        EXPECT_TRUE(p.reports.empty());
        ASSERT_EQ(p.instances.size(), 1u);
        EXPECT_EQ(Str(p.instances[0]->GetValueStr()), c.ipname);
        const Property* ipname = p.instances[0]->GetPropertyByName(MhsInst::NODE_IPNAME, "IPNAME");
        ASSERT_NE(ipname, nullptr);
        EXPECT_EQ(Str(ipname->GetValueStr()), c.ipname);
        EXPECT_EQ(ipname->GetLineNo(), 1);
    }
}

TEST_F(DriverTest, StatementPreparationAndCounters)
{
    struct Case {
        const char* text;
        int lines;
        int empty_lines;
        int first_comp_read;
        std::vector<std::string> file_comments;
        std::string end_comment;
    };
    // clang-format off
    const Case cases[] = {
        {"  ", 1, 1, 0, {}, "(none)"},
        {"\"\"", 1, 0, 0, {}, "(none)"},     // quotes count as text: the empty test follows them
        {"\t\"\"\t", 1, 0, 0, {}, "(none)"},
        {"\" \"", 1, 0, 0, {}, "(none)"},
        {"# hello", 1, 0, 0, {}, " hello"},  // comment only: not empty, no component
        {";# hello", 2, 0, 0, {}, " hello"},
        {"# hello;", 1, 0, 0, {}, " hello"},
        {"# hello; ", 2, 1, 0, {" hello"}, "(none)"},  // an empty statement makes it the file's
        {"# a; # b;;", 3, 1, 0, {" a\n b"}, "(none)"},
        {"\"#\"", 1, 0, 0, {}, " "},          // the '#' between quotes still starts a comment
        {"END", 1, 0, 1, {}, "(none)"},
        {"END; # late; ", 3, 1, 1, {}, " late"},  // after a component, never a file comment
    };
    // clang-format on
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string("text: '") + c.text + "'");
        const Population p = PopulateFresh(c.text);
        EXPECT_EQ(BaseParser::s_lineno, c.lines);
        EXPECT_EQ(BaseParser::s_num_empty_lines, c.empty_lines);
        EXPECT_EQ(BaseParser::s_first_comp_read, c.first_comp_read);
        EXPECT_EQ(FileComments(*p.mhs), c.file_comments);
        EXPECT_EQ(EndComment(*p.mhs), c.end_comment);
        EXPECT_EQ(BaseParser::s_comment, nullptr);
        EXPECT_TRUE(p.instances.empty());
    }
}

TEST_F(DriverTest, CommentsGoToTheNextComponentOrTheFile)
{
    struct Case {
        const char* text;
        std::vector<std::string> file_comments;
        std::string end_comment;
        std::vector<std::string> instance_comments; // per instance, in order
        std::vector<std::string> params;            // of the first instance
        std::vector<std::string> param_comments;    // of those parameters
    };
    // clang-format off
    const Case cases[] = {
        {"# head;;BEGIN a; PARAMETER INSTANCE = a1; END", {" head"}, "(none)", {"(none)"}, {"INSTANCE = a1"},
         {"(none)"}},
        {"# head;;# about a; BEGIN a; PARAMETER INSTANCE = a1; END", {" head"}, "(none)", {" about a"},
         {"INSTANCE = a1"}, {"(none)"}},
        {"# about a; BEGIN a; PARAMETER INSTANCE = a1; END", {}, "(none)", {" about a"}, {"INSTANCE = a1"},
         {"(none)"}},
        {"# one; # two; BEGIN a; PARAMETER INSTANCE = a1; END", {}, "(none)", {" one\n two"},
         {"INSTANCE = a1"},
         {"(none)"}},
        {"BEGIN a # the cpu; PARAMETER INSTANCE = a1; END", {}, "(none)", {" the cpu"}, {"INSTANCE = a1"},
         {"(none)"}},
        {"BEGIN a; # width; PARAMETER W = 1 # bits; PARAMETER INSTANCE = a1; END", {}, "(none)", {"(none)"},
         {"W = 1", "INSTANCE = a1"}, {" width\n bits", "(none)"}},
        {"BEGIN a; # name; PARAMETER INSTANCE = a1; END", {}, "(none)", {"(none)"}, {"INSTANCE = a1"},
         {" name"}},
        {"BEGIN a; PARAMETER INSTANCE = a1; PARAMETER P = \"x#y\"; END", {}, "(none)", {"(none)"},
         {"INSTANCE = a1", "P = x"}, {"(none)", "y "}},
        {"BEGIN a; PARAMETER INSTANCE = a1; # for b; END; BEGIN b; PARAMETER INSTANCE = b1; END", {},
         "(none)",
         {"(none)", " for b"}, {"INSTANCE = a1"}, {"(none)"}},
        {"BEGIN a; PARAMETER INSTANCE = a1; END; # c; ; BEGIN b; PARAMETER INSTANCE = b1; END", {}, "(none)",
         {"(none)", " c"}, {"INSTANCE = a1"}, {"(none)"}},
        {"BEGIN a; PARAMETER INSTANCE = a1; END # bye", {}, " bye", {"(none)"}, {"INSTANCE = a1"},
         {"(none)"}},
        {"BEGIN a; PARAMETER INSTANCE = a1; END; # bye; # really", {}, " bye\n really", {"(none)"},
         {"INSTANCE = a1"}, {"(none)"}},
    };
    // clang-format on
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const Population p = PopulateFresh(c.text);
        EXPECT_EQ(p.errors, 0);
        EXPECT_TRUE(p.reports.empty());

        EXPECT_EQ(FileComments(*p.mhs), c.file_comments);
        EXPECT_EQ(EndComment(*p.mhs), c.end_comment);

        std::vector<std::string> instance_comments;
        for (const MhsInst* inst : p.instances) instance_comments.push_back(CommentOf(inst));
        EXPECT_EQ(instance_comments, c.instance_comments);
        ASSERT_FALSE(p.instances.empty());
        const MhsInst* first = p.instances[0];
        EXPECT_EQ(Params(first), c.params);
        std::vector<std::string> param_comments;
        for (const Property* p : first->GetPropSeqRef(MhsInst::NODE_PARAMETER))
            param_comments.push_back(CommentOf(p));
        EXPECT_EQ(param_comments, c.param_comments);
    }
}

TEST_F(DriverTest, LineStampsAreTheStatementNumbers)
{
    EXPECT_EQ(Populate("  ;BEGIN cpu; PARAMETER INSTANCE = u1; END;;BEGIN dsp;; PARAMETER X = 4;PARAMETER "
                       "INSTANCE = u2;END"),
              0);
    const std::vector<const MhsInst*> all = Instances(*mhs);
    ASSERT_EQ(all.size(), 2u);
    EXPECT_EQ(all[0]->GetLineNo(), 2);
    EXPECT_EQ(all[0]->GetPropertyByName(MhsInst::NODE_IPNAME, "IPNAME")->GetLineNo(), 2);
    EXPECT_EQ(all[0]->GetPropertyByName(MhsInst::NODE_PARAMETER, "INSTANCE")->GetLineNo(), 3);
    EXPECT_EQ(all[1]->GetLineNo(), 6);
    EXPECT_EQ(all[1]->GetPropertyByName(MhsInst::NODE_IPNAME, "IPNAME")->GetLineNo(), 6);
    EXPECT_EQ(all[1]->GetPropertyByName(MhsInst::NODE_PARAMETER, "X")->GetLineNo(), 8);
    EXPECT_EQ(all[1]->GetPropertyByName(MhsInst::NODE_PARAMETER, "INSTANCE")->GetLineNo(), 9);
}

// The open instance keeps what it had; everything after the second BEGIN
// belongs to the new instance.
TEST_F(DriverTest, BeginInsideABlockHandsOverToANewInstance)
{
    EXPECT_EQ(Populate("BEGIN a; PARAMETER INSTANCE = a1; PARAMETER W = 1; BEGIN b # second;"
                       "PARAMETER INSTANCE = b1; PARAMETER X = 2; END"),
              1);
    EXPECT_EQ(Reports(), (std::vector<Report>{{4, kBeginInBlock}}));
    const std::vector<const MhsInst*> all = Instances(*mhs);
    ASSERT_EQ(all.size(), 2u);
    EXPECT_EQ(Params(all[0]), (std::vector<std::string>{"INSTANCE = a1", "W = 1"}));
    EXPECT_EQ(all[0]->GetLineNo(), 1);
    EXPECT_EQ(CommentOf(all[0]), "(none)");
    EXPECT_EQ(Params(all[1]), (std::vector<std::string>{"INSTANCE = b1", "X = 2"}));
    EXPECT_EQ(Str(all[1]->GetValueStr()), "b");
    EXPECT_EQ(all[1]->GetLineNo(), 4);
    EXPECT_EQ(CommentOf(all[1]), " second");
}

// Nothing resets the line and error counters between parses: the second
// parse numbers on, and its result holds the errors of the first.
TEST_F(DriverTest, CountersGoOnAcrossParses)
{
    EXPECT_EQ(Populate("BEGIN a; PARAMETER INSTANCE = a1; FOO; END"), 1);
    EXPECT_EQ(BaseParser::s_lineno, 4);

    Mhs second;
    EXPECT_EQ(MhsTestUtil::PopulateMhsFromString(StringBase("END; BEGIN b; END"), &second), 3);
    EXPECT_EQ(BaseParser::s_lineno, 7);
    EXPECT_EQ(Reports(),
              (std::vector<Report>{{3, kInstanceSyntax}, {5, kEndWithoutBegin}, {7, NoInstanceName("b")}}));
    ASSERT_EQ(InstanceLabels(second), (std::vector<std::string>{"b:"}));
    EXPECT_EQ(Instances(second)[0]->GetLineNo(), 6);
    EXPECT_EQ(InstanceLabels(*mhs), (std::vector<std::string>{"a:a1"}));

    // A component has been read, so a later leading comment is no longer the
    // file's: it goes to the first component of the third parse.
    Mhs third;
    EXPECT_EQ(MhsTestUtil::PopulateMhsFromString(StringBase("# head;;BEGIN c; PARAMETER INSTANCE = c1; END"),
                                                 &third),
              3);
    EXPECT_TRUE(third.GetComments().empty());
    ASSERT_EQ(Instances(third).size(), 1u);
    EXPECT_EQ(CommentOf(Instances(third)[0]), " head");
    EXPECT_EQ(Instances(third)[0]->GetLineNo(), 10);
}

TEST_F(DriverTest, EveryParseStartsOutsideABlock)
{
    EXPECT_EQ(Populate("BEGIN a; PARAMETER INSTANCE = a1"), 1);
    Mhs second;
    EXPECT_EQ(MhsTestUtil::PopulateMhsFromString(StringBase("END; PARAMETER INSTANCE = x"), &second), 3);
    EXPECT_EQ(Reports(),
              (std::vector<Report>{
                  {2, kNoEnd}, {3, kEndWithoutBegin}, {4, "Only PARAMETER VERSION is allowed in MHS file"}}));
    EXPECT_TRUE(Instances(*mhs).empty());
    EXPECT_TRUE(Instances(second).empty());
}

// The pending comment of one parse never reaches the description of the
// next, also when the first description is gone by then.
TEST_F(DriverTest, CommentDoesNotOutliveItsParse)
{
    const char* const first_texts[] = {
        "BEGIN a; PARAMETER INSTANCE = a1; END # tail",
        "BEGIN a; PARAMETER INSTANCE = a1; END; # tail",
        "BEGIN a; PARAMETER INSTANCE = a1; # tail", // ends inside the block
        "# tail",
    };
    for (const char* text : first_texts) {
        SCOPED_TRACE(text);
        BaseParser::ResetState();
        {
            Mhs first;
            MhsTestUtil::PopulateMhsFromString(StringBase(text), &first);
            ASSERT_NE(first.GetEndComment(), nullptr);
            EXPECT_EQ(Str(first.GetEndComment()->GetComment()), " tail");
            EXPECT_EQ(BaseParser::s_comment, nullptr);
        }
        Mhs second;
        MhsTestUtil::PopulateMhsFromString(
            StringBase("BEGIN b; PARAMETER W = 1; PARAMETER INSTANCE = b1; END"), &second);
        ASSERT_EQ(Instances(second).size(), 1u);
        const MhsInst* b = Instances(second)[0];
        EXPECT_EQ(CommentOf(b), "(none)");
        for (const Property* p : b->GetPropSeqRef(MhsInst::NODE_PARAMETER)) EXPECT_EQ(CommentOf(p), "(none)");
        EXPECT_EQ(second.GetEndComment(), nullptr);
        EXPECT_TRUE(second.GetComments().empty());
    }
}

// The end-of-list steps run for an empty list too: a comment pending from
// outside the library becomes the end comment.
TEST_F(DriverTest, EmptyListStillStoresThePendingComment)
{
    BaseParser::AddToComment("before");
    EXPECT_EQ(Populate(""), 0);
    ASSERT_NE(mhs->GetEndComment(), nullptr);
    EXPECT_EQ(Str(mhs->GetEndComment()->GetComment()), "before");
    EXPECT_EQ(BaseParser::s_comment, nullptr);
    EXPECT_TRUE(Reports().empty());
}

// The library never resets the shared counters, so in a process that parses
// long enough they reach INT_MAX; they go on as unsigned arithmetic does
// rather than overflowing (the sanitizer build tells).
TEST_F(DriverTest, CountersWrapAtTheirEnd)
{
    BaseParser::s_lineno = INT_MAX - 1;
    BaseParser::s_numerr = INT_MAX;
    EXPECT_EQ(Populate("PORT a = b;FOO;PORT c = d"), INT_MIN);
    EXPECT_EQ(BaseParser::s_lineno, INT_MIN + 1);
    EXPECT_EQ(Reports(), (std::vector<Report>{{INT_MIN, kSystemSyntax}}));
    const std::vector<KestBase::PsfComp*>& ports = mhs->GetPsfCompSeqRef(Mhs::NODE_PORT);
    ASSERT_EQ(ports.size(), 2u);
    EXPECT_EQ(ports[0]->GetLineNo(), INT_MAX);
    EXPECT_EQ(ports[1]->GetLineNo(), INT_MIN + 1);
}

// A system port statement of exactly `length` characters, its value a run
// of letters that differs from port to port, so that a statement read from
// the wrong place, or a description written over, shows in the text.
std::string PortOfLength(std::size_t number, std::size_t length)
{
    std::string text = "PORT p" + std::to_string(number) + " = ";
    for (std::size_t i = 0; text.size() < length; ++i) text += static_cast<char>('a' + (number + i) % 26);
    return text;
}

// A statement is copied into room inside the parser when it is short, and
// into a block that the longer ones share when it is not; the lengths around
// the inline room's size, after a longer statement made the block and before
// longer ones that use and then replace it, must each be read whole and
// leave the block intact. A write past the inline room lands inside the
// parser object, where no sanitizer sees it: the ports' texts do.
TEST_F(DriverTest, StatementsAroundTheInlineRoomSize)
{
    const std::vector<std::vector<std::size_t>> cases = {
        {240, 199, 240, 1000},          {240, 200, 240, 1000},          {240, 201, 240, 1000},
        {600, 200, 300, 20, 250, 2000}, {200, 240, 200, 199, 201, 240},
    };
    for (const std::vector<std::size_t>& lengths : cases) {
        std::string text;
        std::vector<std::string> expected;
        for (std::size_t i = 0; i < lengths.size(); ++i) {
            const std::string statement = PortOfLength(i, lengths[i]);
            ASSERT_EQ(lengths[i], statement.size());
            text += statement + ";";
            expected.push_back(statement.substr(5));
        }
        SCOPED_TRACE(text);
        const Population p = PopulateFresh(text);
        EXPECT_EQ(p.errors, 0);
        EXPECT_EQ(EntryTexts(p.mhs->GetPsfCompSeqRef(Mhs::NODE_PORT)), expected);
    }
}

// The blanks and tabs at a statement's end are trimmed before its comment
// is split off, so a comment never keeps those that stood before the end of
// its statement: ';', or a line break in the Lines form.
TEST_F(DriverTest, ACommentEndsWithoutTheBlanksBeforeItsStatementEnd)
{
    struct Case {
        const char* text;
        KestHardwareTestUtils::MhsTextForm form;
        const char* comment; // of port a
    };
    using Form = KestHardwareTestUtils::MhsTextForm;
    const Case cases[] = {
        {"PORT a = 1 # note   ;PORT b = 2", Form::Statements, " note"},
        {"PORT a = 1 # note \t ;PORT b = 2", Form::Statements, " note"},
        {"PORT a = 1 # note   \nPORT b = 2", Form::Lines, " note"},
        {"PORT a = 1 # note \t\r\nPORT b = 2", Form::Lines, " note"},
        {"PORT a = 1 # note  x  ;PORT b = 2", Form::Statements, " note  x"},
        {"PORT a = 1 #   \nPORT b = 2", Form::Lines, "(none)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        Mhs described;
        const MhsPopulation record = MhsPopulation::Populate(StringBase(c.text), &described, c.form);
        EXPECT_EQ(record.ErrorCount(), 0);
        const std::vector<KestBase::PsfComp*>& ports = described.GetPsfCompSeqRef(Mhs::NODE_PORT);
        ASSERT_EQ(ports.size(), 2u);
        EXPECT_EQ(CommentOf(ports[0]), c.comment);
        EXPECT_EQ(CommentOf(ports[1]), "(none)");
    }
}

} // namespace
} // namespace kest_test
