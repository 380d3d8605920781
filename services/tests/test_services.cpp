// The stand-in toolset services: strings and ranges, environment, debug sink,
// parser services and the hardware model.
#include <KestBase/Base.h>
#include <KestHardware/Hardware.h>
#include <KestPort/Port.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace {

using KestBase::BaseParser;
using KestBase::Comment;
using KestHardware::BusIf;
using KestHardware::HwPort;
using KestHardware::HwPortUtil;
using KestHardware::IoIf;
using KestHardware::Mhs;
using KestHardware::MhsInst;
using KestHardware::MhsInstUtil;
using KestHardware::NameValue;
using KestHardware::Param;
using KestHardware::Property;
using KestHardware::PsfComp;
using StringBase = Port::StringBase<char>;

const char* const kTestVariable = "KEST_SERVICES_TEST_VARIABLE";

// The parser services' counters, comment and report log, the debug log and
// the test's variable, as a fresh process has them: before and after each
// test, and before each case of a table that needs that.
class ServicesTest : public ::testing::Test {
protected:
    void SetUp() override { Reset(); }
    void TearDown() override
    {
        Reset();
        Port_MsgManData::KeepDebugLines(false);
    }

    static void Reset()
    {
        BaseParser::ResetState();
        Port_MsgManData::ClearDebugLines();
        Port_MsgManData::KeepDebugLines(true);
        Port_Env::UnsetEnv(kTestVariable);
    }
};

// "name=value, sub=v" for the sub-components of a property, in order.
std::string Subs(const Property& prop)
{
    std::string out;
    for (const NameValue* sub : prop.GetPsfCompSeqRef()) {
        if (!out.empty()) {
            out += ", ";
        }
        out += sub->NameRef().GetString();
        out += '=';
        out += sub->ValueRef().GetString();
    }
    return out;
}

std::string Names(const std::vector<Property*>& props)
{
    std::string out;
    for (const Property* prop : props) {
        if (!out.empty()) {
            out += ' ';
        }
        out += prop->NameRef().GetString();
    }
    return out;
}

// ---------------------------------------------------------------------------
// Ranges and strings

TEST(PortRange, ConstructionAndLength)
{
    struct Case {
        const char* what;
        Port_Range range;
        std::size_t start;
        std::size_t end;
        std::size_t length;
    };
    Port_Range set_empty_at_0(3, 9);
    set_empty_at_0.SetStartAndLength(0, 0);
    Port_Range set_two_at_5;
    set_two_at_5.SetStartAndLength(5, 2);
    const Case cases[] = {
        {"default", Port_Range(), 1, 0, 0},
        {"start and end", Port_Range(2, 5), 2, 5, 4},
        {"single position", Port_Range(0, 0), 0, 0, 1},
        {"length 0 at 0", Port_Range::FromStartAndLength(0, 0), 1, 0, 0},
        {"length 3 at 0", Port_Range::FromStartAndLength(0, 3), 0, 2, 3},
        {"length 0 at 4", Port_Range::FromStartAndLength(4, 0), 4, 3, 0},
        {"length 1 at 4", Port_Range::FromStartAndLength(4, 1), 4, 4, 1},
        {"set length 0 at 0", set_empty_at_0, 1, 0, 0},
        {"set length 2 at 5", set_two_at_5, 5, 6, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(c.range.GetStart(), c.start);
        EXPECT_EQ(c.range.GetEnd(), c.end);
        EXPECT_EQ(c.range.GetLength(), c.length);
        EXPECT_EQ(c.range.IsEmpty(), c.length == 0);
    }
}

TEST(PortRange, KeywordConstantsCoverTheFirstNCharacters)
{
    const std::pair<const Port_RangeXL*, std::size_t> constants[] = {
        {&KestBase::RANGE1, 1},   {&KestBase::RANGE3, 3},   {&KestBase::RANGE4, 4}, {&KestBase::RANGE5, 5},
        {&KestBase::RANGE6, 6},   {&KestBase::RANGE7, 7},   {&KestBase::RANGE8, 8}, {&KestBase::RANGE9, 9},
        {&KestBase::RANGE12, 12}, {&KestBase::RANGE13, 13},
    };
    for (const auto& constant : constants) {
        SCOPED_TRACE(constant.second);
        EXPECT_EQ(constant.first->GetStart(), 0u);
        EXPECT_EQ(constant.first->GetEnd(), constant.second - 1);
    }
}

TEST(StringBaseTest, CompareOverRange)
{
    struct Case {
        const char* text;
        Port_Range range;
        const char* other;
        int mode;
        bool equal;
    };
    const Case cases[] = {
        {"PARAMETER x = 1", KestBase::RANGE9, "PARAMETER", 1, true},
        {"parameter x = 1", KestBase::RANGE9, "PARAMETER", 1, true},
        {"parameter x = 1", KestBase::RANGE9, "PARAMETER", 0, false},
        {"PARAMETER x = 1", KestBase::RANGE9, "PARAMETER", 0, true},
        {"ENDX", KestBase::RANGE3, "END", 1, true},
        // Shorter than the range: never equal, even to its own text.
        {"PARAM", KestBase::RANGE9, "PARAM", 1, false},
        {"PARAM", KestBase::RANGE9, "PARAMETER", 1, false},
        {"", KestBase::RANGE1, "", 1, false},
        {"EN", KestBase::RANGE3, "EN", 0, false},
        // The range is compared as a whole against the whole other text.
        {"END", KestBase::RANGE3, "ENDS", 1, false},
        {"END", KestBase::RANGE3, "EN", 1, false},
        {"xxabcyy", Port_Range(2, 4), "ABC", 1, true},
        {"xxabcyy", Port_Range(2, 4), "abcy", 1, false},
        // Only ASCII letters fold: '[' and '{' differ by the case bit too.
        {"a[", Port_Range(0, 1), "A{", 1, false},
        {"@b", Port_Range(0, 1), "`B", 1, false},
        {"Z_9", Port_Range(0, 2), "z_9", 1, true},
        // An empty range is the empty text.
        {"abc", Port_Range(), "", 1, true},
        {"abc", Port_Range(), "a", 1, false},
        {"", Port_Range::FromStartAndLength(0, 0), "", 0, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.text) + " vs " + c.other + " mode " + std::to_string(c.mode));
        EXPECT_EQ(StringBase(c.text).Compare(c.range, c.other, c.mode) == 0, c.equal);
    }
}

TEST(StringBaseTest, CompareWholeString)
{
    struct Case {
        const char* text;
        const char* other;
        int mode;
        bool equal;
    };
    const Case cases[] = {
        {"INSTANCE", "INSTANCE", 0, true},
        {"instance", "INSTANCE", 1, true},
        {"instance", "INSTANCE", 0, false},
        {"INSTANCEX", "INSTANCE", 1, false},
        {"DI", "DIR", 1, false},
        {"", "", 1, true},
        {"", "x", 1, false},
        {"2.1.0", "2.1.0", 1, true},
        {"2.1.0 ", "2.1.0", 1, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.text) + " vs " + c.other);
        EXPECT_EQ(StringBase(c.text).Compare(c.other, c.mode) == 0, c.equal);
    }
}

TEST(StringBaseTest, TrimModes)
{
    struct Case {
        const char* text;
        const char* set;
        int mode;
        const char* expected;
    };
    const Case cases[] = {
        {"  a b \t", " \t", 0, "a b \t"},
        {"  a b \t", " \t", 1, "  a b"},
        {"  a b \t", " \t", 2, "a b"},
        {" \t \t", " \t", 0, ""},
        {" \t \t", " \t", 1, ""},
        {" \t \t", " \t", 2, ""},
        {"", " ", 2, ""},
        {"xax", " ", 2, "xax"},
        {"xax", "x", 2, "a"},
        {"\r\n value \r\n", BaseParser::SPACESET, 2, "value"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string("[") + c.text + "] mode " + std::to_string(c.mode));
        StringBase text(c.text);
        text.Trim(c.set, c.mode);
        EXPECT_STREQ(text.GetString(), c.expected);
        EXPECT_EQ(text.GetLength(), std::string(c.expected).size());
    }
}

TEST(StringBaseTest, RemoveAndReduceClipAtTheEnd)
{
    struct Case {
        const char* what;
        Port_Range range;
        const char* after_remove;
        const char* after_reduce;
    };
    const Case cases[] = {
        {"inside", Port_Range(1, 3), "aef", "bcd"},
        {"from the start", Port_Range(0, 1), "cdef", "ab"},
        {"past the end", Port_Range(4, 10), "abcd", "ef"},
        {"last position", Port_Range(5, 5), "abcde", "f"},
        {"starts at the end", Port_Range(6, 8), "abcdef", ""},
        {"starts past the end", Port_Range(10, 12), "abcdef", ""},
        {"empty range", Port_Range(), "abcdef", ""},
        // GetLength() of this range wraps to 0; the end still clips.
        {"up to the largest index", Port_Range(0, SIZE_MAX), "", "abcdef"},
        {"from 2 to the largest index", Port_Range(2, SIZE_MAX), "ab", "cdef"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        StringBase removed("abcdef");
        removed.Remove(c.range);
        EXPECT_STREQ(removed.GetString(), c.after_remove);
        StringBase reduced("abcdef");
        reduced.Reduce(c.range);
        EXPECT_STREQ(reduced.GetString(), c.after_reduce);
    }
}

TEST(StringBaseTest, ValueSemanticsAndCharacterCounts)
{
    StringBase original("x \"y\" z");
    StringBase copy = original;
    EXPECT_EQ(copy.ReplaceChars('"', ' '), 2);
    EXPECT_STREQ(copy.GetString(), "x  y  z");
    EXPECT_STREQ(original.GetString(), "x \"y\" z");
    EXPECT_EQ(copy.ReplaceChars('#', ' '), 0);
    EXPECT_EQ(copy.GetCharCount(' '), 4);
    EXPECT_EQ(copy.GetCharCount('\t'), 0);

    StringBase appended;
    EXPECT_TRUE(appended.IsEmpty());
    appended += "ab";
    appended += 'c';
    appended += StringBase("de");
    EXPECT_STREQ(appended, "abcde");
    StringBase from_null(static_cast<const char*>(nullptr));
    EXPECT_TRUE(from_null.IsEmpty());
    EXPECT_STREQ(from_null.GetString(), "");
}

TEST(StringBaseTest, DoFormatHasNoLengthLimit)
{
    const std::string big(5u * 1024u * 1024u, 'v');
    const StringBase formatted = StringBase::doFormat("%s=%s\n", "NAME", big.c_str());
    ASSERT_EQ(formatted.GetLength(), big.size() + 6);
    EXPECT_EQ(std::string(formatted.GetString(), 5), "NAME=");
    EXPECT_EQ(formatted.GetString()[formatted.GetLength() - 1], '\n');
    EXPECT_EQ(std::string(formatted.GetString() + 5, big.size()), big);

    // An argument is copied, never read as a format.
    EXPECT_STREQ(StringBase::doFormat("INSTANCE name '%s' contains space", "a %s %n b"),
                 "INSTANCE name 'a %s %n b' contains space");
    EXPECT_STREQ(StringBase::doFormat("%s", ""), "");
}

// ---------------------------------------------------------------------------
// Environment, debug sink, initialisation counters

TEST_F(ServicesTest, EnvironmentSetUnsetAndRead)
{
    const char* unset = Port_Env::GetEnv(kTestVariable);
    ASSERT_NE(unset, nullptr);
    EXPECT_STREQ(unset, "");

    EXPECT_EQ(Port_Env::SetEnv(kTestVariable, "yes"), 0);
    EXPECT_STREQ(Port_Env::GetEnv(kTestVariable), "yes");
    EXPECT_EQ(Port_Env::SetEnv(kTestVariable, "again"), 0);
    EXPECT_STREQ(Port_Env::GetEnv(kTestVariable), "again");

    EXPECT_EQ(Port_Env::UnsetEnv(kTestVariable), 0);
    ASSERT_NE(Port_Env::GetEnv(kTestVariable), nullptr);
    EXPECT_STREQ(Port_Env::GetEnv(kTestVariable), "");
}

TEST_F(ServicesTest, DebugStubKeepsFormattedLinesInOrder)
{
    const std::string big(200000, 'q');
    Port_MsgManData::debugStub("%s=%s\n", kTestVariable, "");
    Port_MsgManData::debugStub("\nDealing with IP param sub-attribute:%s\n", big.c_str());
    Port_MsgManData::debugStub("\nDealing with %s\n", "50%s");

    const std::vector<std::string>& lines = Port_MsgManData::GetDebugLines();
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[0], std::string(kTestVariable) + "=\n");
    EXPECT_EQ(lines[1], "\nDealing with IP param sub-attribute:" + big + "\n");
    EXPECT_EQ(lines[2], "\nDealing with 50%s\n");

    Port_MsgManData::ClearDebugLines();
    EXPECT_TRUE(Port_MsgManData::GetDebugLines().empty());
}

// Without a listener and with the log not kept, a trace goes nowhere; a
// listener receives every line whether the log is kept or not.
TEST_F(ServicesTest, DebugStubKeepsLinesOnlyWhenAsked)
{
    struct Lines : Port_DebugListener {
        void OnDebugLine(const std::string& line) override { seen.push_back(line); }
        std::vector<std::string> seen;
    } listened;

    Port_MsgManData::KeepDebugLines(false);
    Port_MsgManData::debugStub("%s=%s\n", "A", "1");
    EXPECT_TRUE(Port_MsgManData::GetDebugLines().empty());
    {
        const Port_ScopedDebugListener listening(&listened);
        Port_MsgManData::debugStub("%s=%s\n", "B", "2");
    }
    EXPECT_TRUE(Port_MsgManData::GetDebugLines().empty());
    Port_MsgManData::KeepDebugLines(true);
    {
        const Port_ScopedDebugListener listening(&listened);
        Port_MsgManData::debugStub("%s=%s\n", "C", "3");
    }
    Port_MsgManData::debugStub("%s=%s\n", "D", "4");
    EXPECT_EQ(listened.seen, (std::vector<std::string>{"B=2\n", "C=3\n"}));
    EXPECT_EQ(Port_MsgManData::GetDebugLines(), (std::vector<std::string>{"C=3\n", "D=4\n"}));

    // An empty line, the first of an empty log, is a line too.
    Port_MsgManData::ClearDebugLines();
    Port_MsgManData::debugStub("%s", "");
    EXPECT_EQ(Port_MsgManData::GetDebugLines(), (std::vector<std::string>{""}));
}

struct CountedReports : KestBase::ParseErrorListener {
    void OnParseError(int, const char*) override { ++count; }
    int count = 0;
};

struct CountedLines : Port_DebugListener {
    void OnDebugLine(const std::string&) override { ++count; }
    int count = 0;
};

// Three scopes, held in unique_ptrs, end in `order`, a fourth begins after
// the first end and ends last: after each step one report or trace goes to
// the listener of the latest scope still alive, and to nobody once none is.
template <class Scope, class Counted>
void ExpectTheLatestLiveScopeListens(std::vector<int> order, void (*emit)())
{
    Counted listeners[4];
    std::unique_ptr<Scope> scopes[4];
    for (int i = 0; i < 3; ++i) scopes[i].reset(new Scope(&listeners[i]));
    order.push_back(3);
    std::string steps;
    for (std::size_t step = 0; step < order.size(); ++step) {
        scopes[order[step]].reset();
        steps += " end " + std::to_string(order[step]);
        if (step == 0) {
            scopes[3].reset(new Scope(&listeners[3]));
            steps += ", begin 3,";
        }
        int latest = -1;
        for (int i = 3; i >= 0 && latest < 0; --i)
            if (scopes[i]) latest = i;
        int before[4];
        for (int i = 0; i < 4; ++i) before[i] = listeners[i].count;
        emit();
        for (int i = 0; i < 4; ++i)
            EXPECT_EQ(listeners[i].count - before[i], i == latest ? 1 : 0)
                << "listener " << i << " after" << steps;
    }
}

void EmitReport()
{
    BaseParser::PARSEERR("x");
}

void EmitTrace()
{
    Port_MsgManData::debugStub("%s", "x");
}

TEST_F(ServicesTest, ScopedListenersEndInAnyOrder)
{
    std::vector<int> order = {0, 1, 2};
    do {
        ExpectTheLatestLiveScopeListens<KestBase::ScopedParseErrorListener, CountedReports>(order,
                                                                                            EmitReport);
        ExpectTheLatestLiveScopeListens<Port_ScopedDebugListener, CountedLines>(order, EmitTrace);
    } while (std::next_permutation(order.begin(), order.end()));
}

std::vector<std::pair<Port_InitKind, int>>& ObservedInits()
{
    static std::vector<std::pair<Port_InitKind, int>> seen;
    return seen;
}

void RecordInit(Port_InitKind kind, int constructed)
{
    ObservedInits().emplace_back(kind, constructed);
}

TEST(PortInitTrace, CountsAndReportsEachObject)
{
    const std::pair<Port_InitKind, const char*> kinds[] = {
        {PORT_INIT_FILE, "file"},
        {PORT_INIT_PATH_LIST, "path list"},
        {PORT_INIT_INST_TABLE, "instance table"},
        {PORT_INIT_FACTORY, "factory"},
        {PORT_INIT_MSG_MAN, "message manager"},
    };
    for (const auto& kind : kinds) {
        SCOPED_TRACE(kind.second);
        EXPECT_STREQ(Port_InitTrace::KindName(kind.first), kind.second);
        // At least this file's own set and the three service libraries'.
        EXPECT_GE(Port_InitTrace::LiveCount(kind.first), 4);
    }

    ObservedInits().clear();
    Port_InitTrace::SetObserver(&RecordInit);
    const int before = Port_InitTrace::LiveCount(PORT_INIT_FACTORY);
    {
        Port_FactoryInit extra;
        EXPECT_EQ(Port_InitTrace::LiveCount(PORT_INIT_FACTORY), before + 1);
    }
    Port_InitTrace::SetObserver(nullptr);
    EXPECT_EQ(Port_InitTrace::LiveCount(PORT_INIT_FACTORY), before);
    const std::vector<std::pair<Port_InitKind, int>> expected = {{PORT_INIT_FACTORY, 1},
                                                                 {PORT_INIT_FACTORY, 0}};
    EXPECT_EQ(ObservedInits(), expected);
}

// ---------------------------------------------------------------------------
// Parser services

TEST_F(ServicesTest, WordAndTokenSplitting)
{
    struct Case {
        const char* text;
        char ch;
        const char* word;
        const char* rest;
    };
    const Case cases[] = {
        {"  name = value , x", '=', "name", " value , x"},
        {" value , x", ',', "value", " x"},
        {"  abc  ", '=', "abc", ""},
        {"a b = c", '=', "a b", " c"},
        {" = v", '=', "", " v"},
        {"=", '=', "", ""},
        {"", '=', "", ""},
        {"abc=", '=', "abc", ""},
        {"a=b=c", '=', "a", "b=c"},
        {" \r\nab\t\n,c", ',', "ab", "c"},
        {" \t ", ',', "", ""},
    };
    typedef StringBase (*Splitter)(StringBase&, char, StringBase);
    const std::pair<const char*, Splitter> splitters[] = {
        {"GetWordTillChar", &BaseParser::GetWordTillChar},
        {"GetTokenTillChar", &BaseParser::GetTokenTillChar},
    };
    for (const auto& splitter : splitters) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(splitter.first) + " [" + c.text + "] at '" + c.ch + "'");
            StringBase text(c.text);
            const StringBase word = splitter.second(text, c.ch, "while parsing HDL parameter");
            EXPECT_STREQ(word.GetString(), c.word);
            EXPECT_STREQ(text.GetString(), c.rest);
        }
    }
    EXPECT_EQ(BaseParser::s_numerr, 0);
    EXPECT_TRUE(BaseParser::GetReports().empty());
}

TEST_F(ServicesTest, SplittingConsumesAStatementWordByWord)
{
    StringBase statement("clk = sys_clk, DIR = I, SIGIS = CLK");
    const char* const context = "Error parsing system port in MHS file\n";
    std::vector<std::string> words;
    words.push_back(BaseParser::GetWordTillChar(statement, '=', context).GetString());
    words.push_back(BaseParser::GetTokenTillChar(statement, ',', context).GetString());
    while (!statement.IsEmpty()) {
        words.push_back(BaseParser::GetWordTillChar(statement, '=', context).GetString());
        words.push_back(BaseParser::GetTokenTillChar(statement, ',', context).GetString());
    }
    const std::vector<std::string> expected = {"clk", "sys_clk", "DIR", "I", "SIGIS", "CLK"};
    EXPECT_EQ(words, expected);
}

TEST_F(ServicesTest, GetLineUntilCharIsUntrimmedAndLeavesTheText)
{
    struct Case {
        const char* text;
        char ch;
        const char* line;
    };
    const Case cases[] = {
        {"PORT a = b # note", '#', "PORT a = b "},
        {"  no mark  ", '#', "  no mark  "},
        {"#all comment", '#', ""},
        {"", '#', ""},
        {"a;b;c", ';', "a"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const StringBase text(c.text);
        EXPECT_STREQ(BaseParser::GetLineUntilChar(text, c.ch).GetString(), c.line);
        EXPECT_STREQ(text.GetString(), c.text);
    }
}

TEST_F(ServicesTest, ParseErrorsAreLoggedAsGivenWithTheirLine)
{
    BaseParser::s_lineno = 7;
    BaseParser::PARSEERR("PARAMETER name is not specified");
    BaseParser::s_lineno = 9;
    // A format directive in the text is text like any other.
    BaseParser::PARSEERR("INSTANCE name 'a%sb %n%d' contains space\n");

    EXPECT_EQ(BaseParser::s_numerr, 2);
    const std::vector<KestBase::ParseReport>& reports = BaseParser::GetReports();
    ASSERT_EQ(reports.size(), 2u);
    EXPECT_EQ(reports[0].line, 7);
    EXPECT_EQ(reports[0].text, "PARAMETER name is not specified");
    EXPECT_EQ(reports[1].line, 9);
    EXPECT_EQ(reports[1].text, "INSTANCE name 'a%sb %n%d' contains space\n");
}

TEST_F(ServicesTest, ResetStateClearsEverything)
{
    BaseParser::s_lineno = 4;
    BaseParser::s_num_empty_lines = 2;
    BaseParser::s_first_comp_read = 1;
    BaseParser::PARSEERR("x");
    BaseParser::AddToComment("pending");

    BaseParser::ResetState();
    EXPECT_EQ(BaseParser::s_lineno, 0);
    EXPECT_EQ(BaseParser::s_numerr, 0);
    EXPECT_EQ(BaseParser::s_num_empty_lines, 0);
    EXPECT_EQ(BaseParser::s_first_comp_read, 0);
    EXPECT_EQ(BaseParser::s_comment, nullptr);
    EXPECT_TRUE(BaseParser::GetReports().empty());
}

TEST_F(ServicesTest, CommentsCollectAndMoveToAComponent)
{
    EXPECT_STREQ(Comment().GetComment(), "");
    EXPECT_EQ(BaseParser::AddToComment(" first"), 1);
    ASSERT_NE(BaseParser::s_comment, nullptr);
    EXPECT_EQ(BaseParser::AddToComment("second "), 1);
    EXPECT_STREQ(BaseParser::s_comment->GetComment(), " first\nsecond ");

    // Null takes nothing: the comment stays pending.
    EXPECT_EQ(BaseParser::AssociateComment(nullptr), 0);
    ASSERT_NE(BaseParser::s_comment, nullptr);

    NameValue comp("p", "v");
    EXPECT_EQ(BaseParser::AssociateComment(&comp), 1);
    EXPECT_EQ(BaseParser::s_comment, nullptr);
    ASSERT_NE(comp.GetComment(), nullptr);
    EXPECT_STREQ(comp.GetComment()->GetComment(), " first\nsecond ");

    // Nothing pending: the component keeps what it has.
    EXPECT_EQ(BaseParser::AssociateComment(&comp), 0);
    ASSERT_NE(comp.GetComment(), nullptr);

    // A later comment replaces (and releases) the earlier one.
    BaseParser::AddToComment("third");
    EXPECT_EQ(BaseParser::AssociateComment(&comp), 1);
    EXPECT_STREQ(comp.GetComment()->GetComment(), "third");

    BaseParser::AddToComment("dropped");
    BaseParser::DiscardComment();
    EXPECT_EQ(BaseParser::s_comment, nullptr);
}

TEST_F(ServicesTest, GlobalCommentNeedsAFileAnEmptyLineAndNoComponentYet)
{
    struct Case {
        const char* what;
        bool file;
        bool comment;
        unsigned char first_comp_read;
        int empty_lines;
        int expected;
    };
    const Case cases[] = {
        {"all conditions met", true, true, 0, 1, 1},
        {"several empty lines", true, true, 0, 3, 1},
        {"no file", false, true, 0, 1, 0},
        {"no pending comment", true, false, 0, 1, 0},
        {"a component was read", true, true, 1, 1, 0},
        {"no empty line", true, true, 0, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Reset();
        if (c.comment) {
            BaseParser::AddToComment("header");
        }
        BaseParser::s_first_comp_read = c.first_comp_read;
        BaseParser::s_num_empty_lines = c.empty_lines;
        Mhs mhs;
        const Comment* pending = BaseParser::s_comment;

        EXPECT_EQ(BaseParser::CheckAddGlobalComment(c.file ? &mhs : nullptr), c.expected);
        if (c.expected == 1) {
            EXPECT_EQ(BaseParser::s_comment, nullptr);
            ASSERT_EQ(mhs.GetComments().size(), 1u);
            EXPECT_STREQ(mhs.GetComments()[0]->GetComment(), "header");
        } else {
            EXPECT_EQ(BaseParser::s_comment, pending);
            EXPECT_TRUE(mhs.GetComments().empty());
        }
    }
}

TEST_F(ServicesTest, EndCommentIsACopy)
{
    Mhs mhs;
    Comment end;
    end.AddLine("tail");
    mhs.SetEndKestComment(&end);
    end.AddLine("added later");
    ASSERT_NE(mhs.GetEndComment(), nullptr);
    EXPECT_STREQ(mhs.GetEndComment()->GetComment(), "tail");

    // Handing back its own comment must not read freed memory.
    mhs.SetEndKestComment(mhs.GetEndComment());
    ASSERT_NE(mhs.GetEndComment(), nullptr);
    EXPECT_STREQ(mhs.GetEndComment()->GetComment(), "tail");

    mhs.SetEndKestComment(nullptr);
    EXPECT_EQ(mhs.GetEndComment(), nullptr);
}

// The line and the population under way; the population number runs on
// through ResetState, never to 0, and a watched mark leaves it as it is.
TEST_F(ServicesTest, SetFileInfoStampsTheCurrentLineAndPopulation)
{
    HwPort port("clk", "sys_clk");
    EXPECT_EQ(port.GetLineNo(), 0);
    EXPECT_EQ(port.GetPopulation(), 0u);
    BaseParser::s_lineno = 12;
    const unsigned population = BaseParser::BeginPopulation();
    EXPECT_NE(population, 0u);
    EXPECT_EQ(BaseParser::s_population, population);
    BaseParser::SetFileInfo(&port);
    EXPECT_EQ(port.GetLineNo(), 12);
    EXPECT_EQ(port.GetPopulation(), population);
    port.Watch();
    EXPECT_TRUE(port.IsWatched());
    EXPECT_EQ(port.GetPopulation(), population);
    BaseParser::SetFileInfo(nullptr);

    BaseParser::ResetState();
    EXPECT_EQ(BaseParser::s_population, population);
    EXPECT_EQ(BaseParser::BeginPopulation(), population + 1);
    BaseParser::SetFileInfo(&port);
    EXPECT_EQ(port.GetPopulation(), population + 1);
    EXPECT_TRUE(port.IsWatched());

    const unsigned saved = BaseParser::s_population;
    BaseParser::s_population = (1u << 31) - 2;
    EXPECT_EQ(BaseParser::BeginPopulation(), (1u << 31) - 1);
    EXPECT_EQ(BaseParser::BeginPopulation(), 1u);
    BaseParser::s_population = saved;
}

// ---------------------------------------------------------------------------
// Properties

TEST(PropertyTest, SubComponentsHaveUniqueExactNames)
{
    struct Add {
        const char* name;
        const char* value;
        bool added;
    };
    const Add adds[] = {
        {"DIR", "I", true}, {"", "x", false},       {"DIR", "O", false},
        {"dir", "O", true}, {"SIGIS", "CLK", true}, {"SIGIS", "", false},
    };
    HwPort port("clk", "sys_clk");
    for (const Add& add : adds) {
        SCOPED_TRACE(std::string(add.name) + "=" + add.value);
        EXPECT_EQ(port.CreateAddPsfCompSetValue(add.name, add.value) == 0, add.added);
    }
    EXPECT_EQ(Subs(port), "DIR=I, dir=O, SIGIS=CLK");

    ASSERT_NE(port.GetPsfCompByName("dir"), nullptr);
    EXPECT_STREQ(port.GetPsfCompByName("dir")->GetValueStr(), "O");
    EXPECT_EQ(port.GetPsfCompByName("Dir"), nullptr);
    EXPECT_EQ(port.GetPsfCompByName("DI"), nullptr);
    EXPECT_EQ(port.GetPsfCompByName(nullptr), nullptr);
}

TEST(PropertyTest, ParamOverwritesOnlyWhenAsked)
{
    struct Add {
        const char* name;
        const char* value;
        bool overwrite;
        bool accepted;
        const char* subs_after;
    };
    const Add adds[] = {
        {"A", "1", true, true, "A=1"},     {"A", "2", true, true, "A=2"},
        {"A", "3", false, false, "A=2"},   {"", "x", true, false, "A=2"},
        {"B", "", false, true, "A=2, B="}, {"b", "4", true, true, "A=2, B=, b=4"},
    };
    Param param("C_WIDTH");
    EXPECT_STREQ(param.GetName(), "C_WIDTH");
    EXPECT_STREQ(param.GetValueStr(), "");
    for (const Add& add : adds) {
        SCOPED_TRACE(std::string(add.name) + "=" + add.value);
        EXPECT_EQ(
            param.CreateAddPsfCompSetValue(StringBase(add.name), StringBase(add.value), add.overwrite) == 0,
            add.accepted);
        EXPECT_EQ(Subs(param), add.subs_after);
    }
    // The plain overload still refuses a name already held.
    EXPECT_NE(param.CreateAddPsfCompSetValue("A", "9"), 0);
    EXPECT_EQ(Subs(param), "A=2, B=, b=4");
}

TEST(PropertyTest, InterfaceConstructorsKeepNameAndValue)
{
    const HwPort port("clk", "sys_clk");
    const BusIf bus("SPLB", "plb");
    const IoIf io("uart", "uart_0");
    const std::pair<const Property*, const char*> props[] = {
        {&port, "clk=sys_clk"}, {&bus, "SPLB=plb"}, {&io, "uart=uart_0"}};
    for (const auto& prop : props) {
        EXPECT_EQ(std::string(prop.first->GetName()) + "=" + prop.first->GetValueStr().GetString(),
                  prop.second);
        EXPECT_TRUE(prop.first->GetPsfCompSeqRef().empty());
    }
    EXPECT_TRUE(port.GetDirection().IsEmpty());
}

// ---------------------------------------------------------------------------
// Instances and systems

TEST(MhsInstTest, NameIsTheInstanceParameter)
{
    MhsInst inst;
    EXPECT_STREQ(inst.GetName(), "");
    EXPECT_EQ(inst.GetPropertyByName(MhsInst::NODE_PARAMETER, "INSTANCE"), nullptr);

    inst.SetName("cpu_0");
    EXPECT_STREQ(inst.GetName(), "cpu_0");
    Property* instance = inst.GetPropertyByName(MhsInst::NODE_PARAMETER, "INSTANCE");
    ASSERT_NE(instance, nullptr);
    EXPECT_NE(dynamic_cast<Param*>(instance), nullptr);
    EXPECT_STREQ(instance->GetName(), "INSTANCE");
    EXPECT_STREQ(instance->GetValueStr(), "cpu_0");

    inst.SetName("cpu_1");
    EXPECT_STREQ(inst.GetName(), "cpu_1");
    EXPECT_EQ(inst.GetPropertyByName(MhsInst::NODE_PARAMETER, "INSTANCE"), instance);
    EXPECT_STREQ(instance->GetValueStr(), "cpu_1");
    EXPECT_EQ(Names(inst.GetPropSeqRef(MhsInst::NODE_PARAMETER)), "INSTANCE");

    // The instance already holds its INSTANCE parameter; a second one is refused.
    std::unique_ptr<Param> second(new Param("INSTANCE"));
    EXPECT_EQ(inst.AddProperty(MhsInst::NODE_PARAMETER, second.get()), -1);
}

TEST(MhsInstTest, ValueIsTheIpName)
{
    MhsInst inst;
    inst.SetValue("microblaze");
    EXPECT_STREQ(inst.GetValueStr(), "microblaze");
    Property* ipname = inst.GetPropertyByName(MhsInst::NODE_IPNAME, "IPNAME");
    ASSERT_NE(ipname, nullptr);
    EXPECT_STREQ(ipname->GetValueStr(), "microblaze");

    inst.SetValue("opb_uart");
    EXPECT_STREQ(inst.GetValueStr(), "opb_uart");
    EXPECT_EQ(inst.GetPropertyByName(MhsInst::NODE_IPNAME, "IPNAME"), ipname);
    EXPECT_STREQ(ipname->GetValueStr(), "opb_uart");
    EXPECT_EQ(inst.GetPropSeqRef(MhsInst::NODE_IPNAME).size(), 1u);
    // The IP name is not the instance name.
    EXPECT_STREQ(inst.GetName(), "");
}

TEST(MhsInstTest, SetNameAdoptsAnInstanceParameterAddedByHand)
{
    MhsInst inst;
    ASSERT_EQ(inst.AddProperty(MhsInst::NODE_PARAMETER, new Param("INSTANCE")), 0);
    EXPECT_STREQ(inst.GetName(), "");
    inst.SetName("uart_0");
    EXPECT_STREQ(inst.GetName(), "uart_0");
    EXPECT_EQ(Names(inst.GetPropSeqRef(MhsInst::NODE_PARAMETER)), "INSTANCE");
}

// An INSTANCE parameter added by hand names the instance as SetName would,
// valued before or after it joins; a parameter of another name or kind, or
// one of that name in other letter case, does not.
TEST(MhsInstTest, AnInstanceParameterAddedByHandNamesTheInstance)
{
    MhsInst valued_first;
    Param* first = new Param("INSTANCE");
    first->SetValue("uart_0");
    ASSERT_EQ(valued_first.AddProperty(MhsInst::NODE_PARAMETER, first), 0);
    EXPECT_STREQ(valued_first.GetName(), "uart_0");

    MhsInst valued_after;
    Param* after = new Param("INSTANCE");
    ASSERT_EQ(valued_after.AddProperty(MhsInst::NODE_PARAMETER, after), 0);
    after->SetValue("uart_1");
    EXPECT_STREQ(valued_after.GetName(), "uart_1");
    valued_after.SetName("uart_2");
    EXPECT_EQ(valued_after.GetPropertyByName(MhsInst::NODE_PARAMETER, "INSTANCE"), after);
    EXPECT_STREQ(after->GetValueStr(), "uart_2");
    EXPECT_EQ(Names(valued_after.GetPropSeqRef(MhsInst::NODE_PARAMETER)), "INSTANCE");

    struct Case {
        const char* what;
        MhsInst::NodeType kind;
        const char* name;
    };
    const Case others[] = {
        {"other letter case", MhsInst::NODE_PARAMETER, "instance"},
        {"a port", MhsInst::NODE_PORT, "INSTANCE"},
        {"a longer name", MhsInst::NODE_PARAMETER, "INSTANCE_X"},
    };
    for (const Case& c : others) {
        SCOPED_TRACE(c.what);
        MhsInst inst;
        Property* prop = new Param(c.name);
        prop->SetValue("x");
        ASSERT_EQ(inst.AddProperty(c.kind, prop), 0);
        EXPECT_STREQ(inst.GetName(), "");
    }
}

TEST(MhsInstTest, AddPropertyRefusesDuplicatesAndBadKinds)
{
    MhsInst inst;
    Param* first = new Param("C_A");
    ASSERT_EQ(inst.AddProperty(MhsInst::NODE_PARAMETER, first), 0);

    struct Case {
        const char* what;
        int kind;
        const char* name;
        int expected;
    };
    const Case cases[] = {
        {"same name, same kind", MhsInst::NODE_PARAMETER, "C_A", -1},
        {"name differing in case", MhsInst::NODE_PARAMETER, "c_a", 0},
        {"same name, other kind", MhsInst::NODE_PORT, "C_A", 0},
        {"other name", MhsInst::NODE_PARAMETER, "C_B", 0},
        {"kind 0", 0, "C_C", -1},
        {"kind past the numbering", MhsInst::NODE_KIND_LIMIT, "C_C", -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::unique_ptr<Property> prop(new Param(c.name));
        const int result = inst.AddProperty(static_cast<MhsInst::NodeType>(c.kind), prop.get());
        EXPECT_EQ(result, c.expected);
        if (result == 0) {
            prop.release(); // the instance owns it now
        }
    }
    EXPECT_EQ(inst.AddProperty(MhsInst::NODE_PARAMETER, nullptr), -1);

    EXPECT_EQ(Names(inst.GetPropSeqRef(MhsInst::NODE_PARAMETER)), "C_A c_a C_B");
    EXPECT_EQ(Names(inst.GetPropSeqRef(MhsInst::NODE_PORT)), "C_A");
    EXPECT_EQ(inst.GetPropertyByName(MhsInst::NODE_PARAMETER, "C_A"), first);
    EXPECT_EQ(inst.GetPropertyByName(MhsInst::NODE_PARAMETER, "C_Z"), nullptr);
    EXPECT_EQ(inst.GetPropertyByName(static_cast<MhsInst::NodeType>(0), "C_A"), nullptr);
    EXPECT_TRUE(inst.GetPropSeqRef(static_cast<MhsInst::NodeType>(0)).empty());
    EXPECT_TRUE(inst.GetPropSeqRef(static_cast<MhsInst::NodeType>(MhsInst::NODE_KIND_LIMIT)).empty());
}

TEST(MhsTest, AddPsfCompAppendsWithoutDuplicateTest)
{
    Mhs mhs;
    Property* first = new HwPort("clk", "a");
    Property* second = new HwPort("clk", "b");
    EXPECT_EQ(mhs.AddPsfComp(Mhs::NODE_PORT, first), 0);
    EXPECT_EQ(mhs.AddPsfComp(Mhs::NODE_PORT, second), 0);
    EXPECT_EQ(mhs.AddPsfComp(Mhs::NODE_INSTANCE, new MhsInst()), 0);
    const std::vector<PsfComp*> expected = {first, second};
    EXPECT_EQ(mhs.GetPsfCompSeqRef(Mhs::NODE_PORT), expected);
    EXPECT_EQ(mhs.GetPsfCompSeqRef(Mhs::NODE_INSTANCE).size(), 1u);
    EXPECT_TRUE(mhs.GetPsfCompSeqRef(Mhs::NODE_PARAMETER).empty());

    std::unique_ptr<Property> refused(new Property("x", "y"));
    EXPECT_EQ(mhs.AddPsfComp(static_cast<Mhs::NodeType>(0), refused.get()), -1);
    EXPECT_EQ(mhs.AddPsfComp(static_cast<Mhs::NodeType>(Mhs::NODE_KIND_LIMIT), refused.get()), -1);
    EXPECT_EQ(mhs.AddPsfComp(Mhs::NODE_PORT, nullptr), -1);
    EXPECT_TRUE(mhs.GetPsfCompSeqRef(static_cast<Mhs::NodeType>(0)).empty());
    EXPECT_EQ(mhs.GetPsfCompSeqRef(Mhs::NODE_PORT).size(), 2u);
}

TEST(MhsInstUtilTest, FindsTheFirstInstanceOfThatExactName)
{
    Mhs mhs;
    MhsInst* unnamed = new MhsInst();
    unnamed->SetValue("x"); // an IP name is not an instance name
    MhsInst* first_x = new MhsInst();
    first_x->SetName("x");
    MhsInst* y = new MhsInst();
    y->SetName("y");
    MhsInst* second_x = new MhsInst();
    second_x->SetName("x");
    for (MhsInst* inst : {unnamed, first_x, y, second_x}) {
        ASSERT_EQ(mhs.AddPsfComp(Mhs::NODE_INSTANCE, inst), 0);
    }
    std::vector<PsfComp*> list = mhs.GetPsfCompSeqRef(Mhs::NODE_INSTANCE);
    list.insert(list.begin(), nullptr);

    struct Case {
        const char* name;
        MhsInst* expected;
    };
    const Case cases[] = {
        {"x", first_x}, {"y", y}, {"X", nullptr}, {"x ", nullptr}, {"z", nullptr}, {nullptr, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name != nullptr ? c.name : "(null)");
        EXPECT_EQ(MhsInstUtil::GetMhsInstByName(list, c.name), c.expected);
    }
    EXPECT_EQ(MhsInstUtil::GetMhsInstByName({}, "x"), nullptr);
}

// ---------------------------------------------------------------------------
// Port direction

TEST(HwPortUtilTest, CheckSubPropertyValueJudgesOnlyDir)
{
    struct Case {
        const char* name;
        const char* value;
        const char* complaint; // null: valid
    };
    const Case cases[] = {
        {"DIR", "I", nullptr},
        {"DIR", "O", nullptr},
        {"DIR", "IO", nullptr},
        {"dir", "io", nullptr},
        {"Dir", "iO", nullptr},
        {"DIR", "X", "Invalid DIR value 'X': use I, O or IO"},
        {"DIR", "", "Invalid DIR value '': use I, O or IO"},
        {"DIR", "IOX", "Invalid DIR value 'IOX': use I, O or IO"},
        {"dir", "OUT", "Invalid DIR value 'OUT': use I, O or IO"},
        {"DIR", "%s%n", "Invalid DIR value '%s%n': use I, O or IO"},
        {"SIGIS", "X", nullptr},
        {"DIRX", "X", nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.name) + "=" + c.value);
        const NameValue sub(c.name, c.value);
        StringBase message("left from before");
        const int result = HwPortUtil::CheckSubPropertyValue(&sub, message);
        if (c.complaint == nullptr) {
            EXPECT_EQ(result, 0);
            EXPECT_STREQ(message, "left from before");
        } else {
            EXPECT_NE(result, 0);
            EXPECT_STREQ(message, c.complaint);
        }
    }
    StringBase message("kept");
    EXPECT_EQ(HwPortUtil::CheckSubPropertyValue(nullptr, message), 0);
    EXPECT_STREQ(message, "kept");
}

TEST(HwPortUtilTest, AssignDirectionDefaultsTakesTheDirValue)
{
    struct Case {
        const char* what;
        std::vector<std::pair<const char*, const char*>> subs;
        const char* direction;
    };
    const Case cases[] = {
        {"exact name", {{"SIGIS", "CLK"}, {"DIR", "O"}}, "O"},
        {"other case", {{"dir", "I"}}, "I"},
        {"exact name wins", {{"dir", "I"}, {"DIR", "O"}}, "O"},
        {"no DIR", {{"SIGIS", "CLK"}}, ""},
        {"no subs", {}, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        HwPort port("p", "q");
        for (const auto& sub : c.subs) {
            ASSERT_EQ(port.CreateAddPsfCompSetValue(sub.first, sub.second), 0);
        }
        EXPECT_EQ(HwPortUtil::AssignDirectionDefaults(&port), 0);
        EXPECT_STREQ(port.GetDirection(), c.direction);
    }
    EXPECT_EQ(HwPortUtil::AssignDirectionDefaults(nullptr), 0);
}

} // namespace
