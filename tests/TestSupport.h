// Shared fixture and model readers for the test suite.
#ifndef KEST_TESTS_TESTSUPPORT_H
#define KEST_TESTS_TESTSUPPORT_H

#include <KestHardwareTestUtils/MhsInclusion.h>
#include <KestHardwareTestUtils/MhsPopulation.h>
#include <KestHardwareTestUtils/MhsTestUtil.h>

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace kest_test {

using KestBase::BaseParser;
using KestBase::NameValue;
using KestBase::Property;
using KestBase::PsfComp;
using KestHardware::Mhs;
using KestHardware::MhsInst;
using KestHardwareTestUtils::kAllowAnyPropertyVariable;
using KestHardwareTestUtils::MhsInclusion;
using KestHardwareTestUtils::MhsPopulation;
using KestHardwareTestUtils::MhsTestUtil;
typedef Port::StringBase<char> StringBase;

// The driver's reports, as the tests expect them.
const char* const kBeginInBlock = "Using BEGIN when previous component has not END. Use END for the previous "
                                  "instance. Assuming you want to start a new instance";
const char* const kEndWithoutBegin = "Using END without BEGINNING a component. Line ignored";
const char* const kTextAfterEnd = "Any thing after keyword END on the same line is ignored";
const char* const kInstanceSyntax = "Syntax error. Use PARAMETER, PORT, or BUS_INTERFACE";
const char* const kSystemSyntax = "Syntax error. Unsupported keyword.";
const char* const kNoEnd = "No END found. Every BEGIN block must have an END\n";

inline std::string NoInstanceName(const std::string& ipname)
{
    return "IP " + ipname + " does not have instance name\n";
}

// A report as the tests state it: the line it was made at and its text.
struct Report {
    int line;
    std::string text;
    bool operator==(const Report& other) const { return line == other.line && text == other.text; }
};

inline void PrintTo(const Report& r, std::ostream* os)
{
    *os << "{" << r.line << ", \"" << r.text << "\"}";
}

inline std::vector<Report> Reports()
{
    std::vector<Report> out;
    for (const KestBase::ParseReport& r : BaseParser::GetReports()) out.push_back(Report{r.line, r.text});
    return out;
}

// Every report made while it lives, in order, however few of them the
// bounded report log keeps.
class RecordedReports : public KestBase::ParseErrorListener {
public:
    RecordedReports() : m_scope(this) {}
    void OnParseError(int line, const char* message) override { reports.push_back(Report{line, message}); }

    std::vector<Report> reports;

private:
    KestBase::ScopedParseErrorListener m_scope;
};

// The texts of the reports, in order, without their lines.
inline std::vector<std::string> ReportTexts()
{
    std::vector<std::string> out;
    for (const KestBase::ParseReport& r : BaseParser::GetReports()) out.push_back(r.text);
    return out;
}

inline std::string Str(const StringBase& s)
{
    return std::string(s.GetString(), s.GetLength());
}

// One entry as "name = value, sub = v" (the statement syntax without its keyword).
inline std::string EntryText(const Property* p)
{
    std::string text = Str(MhsInclusion::PrintEntry("", p));
    return text.substr(1); // the blank after the empty keyword
}

inline std::vector<std::string> EntryTexts(const std::vector<Property*>& list)
{
    std::vector<std::string> out;
    for (const Property* p : list) out.push_back(EntryText(p));
    return out;
}

inline std::vector<std::string> EntryTexts(const std::vector<PsfComp*>& list)
{
    std::vector<std::string> out;
    for (const PsfComp* c : list) out.push_back(EntryText(static_cast<const Property*>(c)));
    return out;
}

inline std::vector<const MhsInst*> Instances(const Mhs& mhs)
{
    std::vector<const MhsInst*> out;
    for (const PsfComp* c : mhs.GetPsfCompSeqRef(Mhs::NODE_INSTANCE))
        out.push_back(static_cast<const MhsInst*>(c));
    return out;
}

// Each instance of the description as "IP name:instance name", in order.
inline std::vector<std::string> InstanceLabels(const Mhs& mhs)
{
    std::vector<std::string> out;
    for (const MhsInst* inst : Instances(mhs))
        out.push_back(Str(inst->GetValueStr()) + ":" + Str(inst->GetName()));
    return out;
}

// The comment attached to a component as one text; "(none)" when there is
// none, so that an empty comment and no comment read differently.
inline std::string CommentOf(const PsfComp* comp)
{
    if (comp == nullptr || comp->GetComment() == nullptr) return "(none)";
    return Str(comp->GetComment()->GetComment());
}

// One population of a fresh description, with the parser services reset
// first: the description, this population's error count (what
// PopulateMhsFromString returns, the counter having started at 0), the
// reports it made, in order, and the instances it added (which live as long
// as `mhs`).
struct Population {
    std::unique_ptr<Mhs> mhs;
    int errors;
    std::vector<Report> reports;
    std::vector<const MhsInst*> instances;
};

inline Population PopulateFresh(const std::string& text)
{
    BaseParser::ResetState();
    Population p;
    p.mhs.reset(new Mhs());
    p.errors = MhsTestUtil::PopulateMhsFromString(StringBase(text.c_str()), p.mhs.get());
    p.reports = Reports();
    p.instances = Instances(*p.mhs);
    return p;
}

// A description of its own for `text`, for the inclusion checks to compare,
// populated as PopulateMhsFromString populates it but with nothing reset:
// the counters go on from wherever earlier populations left them. `clean`,
// where the caller asks, tells whether this population reported nothing.
inline std::unique_ptr<Mhs> Parse(const std::string& text, bool* clean = nullptr)
{
    std::unique_ptr<Mhs> out(new Mhs());
    const MhsPopulation record = MhsPopulation::Populate(StringBase(text.data(), text.size()), out.get(),
                                                         KestHardwareTestUtils::MhsTextForm::Statements);
    if (clean != nullptr) *clean = record.ErrorCount() == 0;
    return out;
}
// While it lives, the stand-in services decide otherwise what the rules
// leave to the toolset: mode 1 of StringBase::Compare keeps letter case, and
// every call of the word splitters reports its context through PARSEERR.
class SwitchedServices {
public:
    SwitchedServices(bool mode_one_keeps_case, bool splitters_report)
    {
        Port_TestHooks::SetModeOneKeepsCase(mode_one_keeps_case);
        BaseParser::SetSplittersReport(splitters_report);
    }
    ~SwitchedServices()
    {
        Port_TestHooks::SetModeOneKeepsCase(false);
        BaseParser::SetSplittersReport(false);
    }
    SwitchedServices(const SwitchedServices&) = delete;
    SwitchedServices& operator=(const SwitchedServices&) = delete;
};

// Resets the parser services and the environment variable, and owns a fresh
// description for each test.
class MhsFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        BaseParser::ResetState();
        Port_MsgManData::ClearDebugLines();
        Port_MsgManData::KeepDebugLines(true);
        Port_Env::UnsetEnv(kAllowAnyPropertyVariable);
        mhs.reset(new Mhs());
    }

    void TearDown() override
    {
        Port_Env::UnsetEnv(kAllowAnyPropertyVariable);
        BaseParser::ResetState();
        Port_MsgManData::ClearDebugLines();
        Port_MsgManData::KeepDebugLines(false);
    }

    static void AllowAnyProperty(const char* value = "1")
    {
        Port_Env::SetEnv(kAllowAnyPropertyVariable, value);
    }

    int Populate(const char* text) { return MhsTestUtil::PopulateMhsFromString(StringBase(text), mhs.get()); }

    // The instance at `index` of the description, failing the test if absent.
    const MhsInst* Inst(std::size_t index) const
    {
        std::vector<const MhsInst*> all = Instances(*mhs);
        if (index >= all.size()) {
            ADD_FAILURE() << "no instance " << index << " (there are " << all.size() << ")";
            return nullptr;
        }
        return all[index];
    }

    std::unique_ptr<Mhs> mhs;
};

// MhsFixture with the variable set, so that every kind takes sub-properties:
// the checks' tests compare them at every level.
class AnyPropertyFixture : public MhsFixture {
protected:
    void SetUp() override
    {
        MhsFixture::SetUp();
        AllowAnyProperty();
    }
};

} // namespace kest_test

#endif // KEST_TESTS_TESTSUPPORT_H
