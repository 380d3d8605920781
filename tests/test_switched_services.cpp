// What the toolset decides is asked of it: with the stand-ins switched to
// decide otherwise (mode 1 of Compare keeping letter case, the splitters
// reporting their contexts), the parser answers as those services say. A
// parser that folded case itself, or took words off a statement itself,
// would not see the switch.
#include <KestHardwareTestUtils/MhsPopulation.h>

#include "TestSupport.h"

#include <string>
#include <vector>

namespace kest_test {
namespace {

using KestHardwareTestUtils::MhsParseReport;
using KestHardwareTestUtils::MhsPopulation;

const char* const kSystemPortContext = "Error parsing system port in MHS file\n";
const char* const kSystemAttributeContext = "Error parsing system attribute in MHS file\n";
const char* const kParameterContext = "while parsing HDL parameter";
const char* const kSignalContext = "while parsing HDL Signal";
const char* const kBusContext = "while parsing Bus Interface";
const char* const kIoContext = "while parsing IO Interface";

class SwitchedServicesTest : public MhsFixture {};

// Mode 1 keeping case: a keyword, INSTANCE, VERSION or POSITION written in
// other letters is none of them.
TEST_F(SwitchedServicesTest, KeywordsInOtherLettersAreUnknownWhenModeOneKeepsCase)
{
    struct Case {
        const char* text;
        std::vector<Report> reports;
        std::vector<std::string> instances;    // "IP name:instance name"
        std::vector<std::string> first_params; // of the first instance
    };
    const Case cases[] = {
        {"begin ip", {{1, kSystemSyntax}}, {}, {}},
        {"Begin ip", {{1, kSystemSyntax}}, {}, {}},
        {"end", {{1, kSystemSyntax}}, {}, {}},
        {"BEGIN ip;Begin x;begin y;END",
         {{2, kInstanceSyntax}, {3, kInstanceSyntax}, {4, NoInstanceName("ip")}},
         {"ip:"},
         {}},
        {"BEGIN ip;parameter INSTANCE = u;END",
         {{2, kInstanceSyntax}, {3, NoInstanceName("ip")}},
         {"ip:"},
         {}},
        // Not the instance name: a parameter of its own, added.
        {"BEGIN ip;PARAMETER instance = u;END", {{3, NoInstanceName("ip")}}, {"ip:"}, {"instance = u"}},
        {"BEGIN ip;PARAMETER INSTANCE = u;PARAMETER C = 1;END", {}, {"ip:u"}, {"INSTANCE = u", "C = 1"}},
        {"BEGIN ip;PARAMETER INSTANCE = u;BUS_INTERFACE b = c, position = 1;END",
         {{3, "Unknown BUS_INTERFACE sub-property"}},
         {"ip:u"},
         {"INSTANCE = u"}},
        {"PARAMETER version = 2.1.0", {{1, "Only PARAMETER VERSION is allowed in MHS file"}}, {}, {}},
        {"PARAMETER VERSION = 2.1.0", {}, {}, {}},
    };
    const SwitchedServices switched(true, false);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        BaseParser::ResetState();
        mhs.reset(new Mhs());
        EXPECT_EQ(Populate(c.text), static_cast<int>(c.reports.size()));
        EXPECT_EQ(Reports(), c.reports);
        EXPECT_EQ(InstanceLabels(*mhs), c.instances);
        if (!c.instances.empty()) {
            EXPECT_EQ(EntryTexts(Inst(0)->GetPropSeqRef(MhsInst::NODE_PARAMETER)), c.first_params);
        }
    }
}

// Every split carries the context of its construct: the comment's is empty,
// a parameter's sub-properties get the parameter's name appended.
TEST_F(SwitchedServicesTest, EachSplitReportsItsContext)
{
    const std::string parameter_u = std::string(kParameterContext) + "INSTANCE";
    const std::string parameter_c = std::string(kParameterContext) + "C";
    struct Case {
        const char* text;
        bool allow_any_property;
        std::vector<Report> reports;
    };
    const Case cases[] = {
        {"", false, {}},
        {";", false, {{1, ""}}},
        {"PORT p = q, DIR = I",
         false,
         {{1, ""},
          {1, kSystemPortContext},
          {1, kSystemPortContext},
          {1, kSystemPortContext},
          {1, kSystemPortContext}}},
        {"IO_INTERFACE i = v # note", false, {{1, ""}, {1, kSystemPortContext}, {1, kSystemPortContext}}},
        {"PARAMETER VERSION = 2.1.0",
         false,
         {{1, ""}, {1, kSystemAttributeContext}, {1, kSystemAttributeContext}}},
        {"PARAMETER X = 1, S = 2",
         true,
         {{1, ""},
          {1, kSystemAttributeContext},
          {1, kSystemAttributeContext},
          {1, kSystemAttributeContext},
          {1, kSystemAttributeContext}}},
        {"FOO", false, {{1, ""}, {1, kSystemSyntax}}},
        {"BEGIN ip;PARAMETER INSTANCE = u, S = 1;PORT c = s, DIR = I;BUS_INTERFACE b = c, POSITION = 1;"
         "IO_INTERFACE i = v;END",
         true,
         {{1, ""},
          {2, ""},
          {2, kParameterContext},
          {2, kParameterContext},
          {2, parameter_u},
          {2, parameter_u},
          {3, ""},
          {3, kSignalContext},
          {3, kSignalContext},
          {3, kSignalContext},
          {3, kSignalContext},
          {4, ""},
          {4, kBusContext},
          {4, kBusContext},
          {4, kBusContext},
          {4, kBusContext},
          {5, ""},
          {5, kIoContext},
          {5, kIoContext},
          {6, ""}}},
        // Without the variable the pairs are not read, and so not split.
        {"BEGIN ip;PARAMETER C = 1, S = 2;END",
         false,
         {{1, ""},
          {2, ""},
          {2, kParameterContext},
          {2, kParameterContext},
          {2, "Can not overwrite any sub-property on PARAMETER in MHS file."},
          {3, ""},
          {3, NoInstanceName("ip")}}},
        {"BEGIN ip;PARAMETER C = 1, S = 2, T;END",
         true,
         {{1, ""},
          {2, ""},
          {2, kParameterContext},
          {2, kParameterContext},
          {2, parameter_c},
          {2, parameter_c},
          {2, parameter_c},
          {2, parameter_c},
          {2, "property value is not specified"},
          {3, ""},
          {3, NoInstanceName("ip")}}},
    };
    const SwitchedServices switched(false, true);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        BaseParser::ResetState();
        Port_Env::UnsetEnv(kAllowAnyPropertyVariable);
        if (c.allow_any_property) AllowAnyProperty();
        mhs.reset(new Mhs());
        EXPECT_EQ(Populate(c.text), static_cast<int>(c.reports.size()));
        EXPECT_EQ(Reports(), c.reports);
    }
}

// A text on which the splitters reported does not pass for included, though
// the same text is included when they report nothing; a text with no
// statement is split nowhere.
TEST_F(SwitchedServicesTest, ATextOnWhichTheSplittersReportedIsNotIncluded)
{
    const char* const texts[] = {"PORT a = b", ";", "BEGIN ip;PARAMETER INSTANCE = u;END", ""};
    for (const char* text : texts) {
        SCOPED_TRACE(text);
        mhs.reset(new Mhs());
        Populate(text);
        EXPECT_EQ(MhsTestUtil::DoesMhsIncludeStr(mhs.get(), text), 1);
        const SwitchedServices switched(false, true);
        EXPECT_EQ(MhsTestUtil::DoesMhsIncludeStr(mhs.get(), text), *text == '\0' ? 1 : 0);
    }
}

// The population record takes the splitters' reports down like any other,
// each at its statement.
TEST_F(SwitchedServicesTest, ThePopulationRecordHoldsTheSplittersReports)
{
    const SwitchedServices switched(false, true);
    const MhsPopulation record = MhsPopulation::Populate("PORT a = b; FOO", mhs.get());
    std::vector<std::string> seen;
    for (const MhsParseReport& r : record.Reports())
        seen.push_back(std::to_string(r.statement) + ":" + std::to_string(r.column) + ":" + Str(r.message));
    const std::vector<std::string> expected = {"1:1:", "1:1:Error parsing system port in MHS file",
                                               "1:1:Error parsing system port in MHS file",
                                               "2:13:", "2:13:Syntax error. Unsupported keyword."};
    EXPECT_EQ(seen, expected);
    EXPECT_EQ(record.ErrorCount(), 5);
}

} // namespace
} // namespace kest_test
