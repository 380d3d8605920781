// A text checked, or a trace kept, by the destructor of a static object, as a
// test program's global fixture may do. The object is built before the first
// report and the first trace, so the logs they reach are made after it; a
// log that the toolset keeps in a function-local static is then destroyed
// before the destructor runs, and the report or the trace writes into freed
// memory.
//
// Run as a process of its own, once per kind: `report` checks a text with a
// syntax error, `trace` populates a text that traces with the debug lines
// kept. It passes when it exits with status 0 after the destructor has
// checked what it made.
#include <KestHardwareTestUtils/MhsTestUtil.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

using KestBase::BaseParser;
using KestHardware::Mhs;
using KestHardwareTestUtils::MhsTestUtil;

const char* const kSyntaxError = "Syntax error. Unsupported keyword.";
// Reads the variable, which traces, and reports: without the variable, a
// system parameter other than the version is refused.
const char* const kTracingText = "PARAMETER C_X = 1";
const char* const kTraceLine = "QOR_VANT_ALLOW_ANY_MHS_PROPERTY=\n";

enum class Kind { Report, Trace };

// A failure in a destructor run by exit: the status says it, and nothing
// else is destroyed afterwards.
void FailAtExit(const char* what)
{
    std::fprintf(stderr, "FAIL: %s\n", what);
    std::fflush(stderr);
    std::_Exit(1);
}

// One report through a text check, counted and logged.
void CheckAText(const char* when)
{
    const int before = BaseParser::s_numerr;
    Mhs empty;
    if (MhsTestUtil::DoesMhsIncludeStr(&empty, "PROT a = b") != 0) FailAtExit(when);
    const std::vector<KestBase::ParseReport>& log = BaseParser::GetReports();
    if (BaseParser::s_numerr != before + 1 || log.empty() || log.back().text != kSyntaxError)
        FailAtExit(when);
}

// One trace, kept, from a population.
void TraceAPopulation(const char* when)
{
    Port_MsgManData::KeepDebugLines(true);
    Mhs mhs;
    MhsTestUtil::PopulateMhsFromString(kTracingText, &mhs);
    const std::vector<std::string>& lines = Port_MsgManData::GetDebugLines();
    if (lines.empty() || lines.back() != kTraceLine) FailAtExit(when);
}

class LateUser {
public:
    void Arm(Kind kind)
    {
        m_kind = kind;
        m_armed = true;
    }

    ~LateUser()
    {
        if (!m_armed) return;
        if (m_kind == Kind::Report)
            CheckAText("a text checked after static destruction is not answered and reported");
        else
            TraceAPopulation("a trace kept after static destruction is not in the log");
        std::printf("after static destruction: the %s went where it should\n",
                    m_kind == Kind::Report ? "report" : "trace");
        std::fflush(stdout);
    }

private:
    Kind m_kind = Kind::Report;
    bool m_armed = false;
};

// Built before main, so before any log of the toolset is made.
LateUser g_late_user;

} // namespace

int main(int argc, char** argv)
{
    const char* const kind = argc == 2 ? argv[1] : "";
    Port_Env::UnsetEnv("QOR_VANT_ALLOW_ANY_MHS_PROPERTY");
    if (std::strcmp(kind, "report") == 0) {
        // The first report makes the report log.
        CheckAText("a text checked in main is not answered and reported");
        g_late_user.Arm(Kind::Report);
    } else if (std::strcmp(kind, "trace") == 0) {
        // The first kept trace makes the debug log, and reading it the list
        // of its lines.
        TraceAPopulation("a trace kept in main is not in the log");
        g_late_user.Arm(Kind::Trace);
    } else {
        std::fprintf(stderr, "usage: %s report|trace\n", argv[0]);
        return 2;
    }
    return 0;
}
