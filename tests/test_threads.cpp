// Several threads at once: populations of their own descriptions and checks
// against a shared one give the answers of one thread. Populations take a
// process-wide lock; a shared container builds its instance index once,
// under a lock of its own. The thread sanitizer stage runs this file.
#include <KestHardwareTestUtils/MhsPopulation.h>

#include "TestSupport.h"

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

namespace kest_test {
namespace {

using KestHardwareTestUtils::MhsCheckOptions;
using KestHardwareTestUtils::MhsPopulation;
using KestHardwareTestUtils::MhsTextForm;

// A board of many instances, so that a look-up goes through its index.
std::string BoardText()
{
    std::string text = "PORT clk = c, DIR = I; IO_INTERFACE io = u";
    for (int i = 0; i < 40; ++i) {
        const std::string n = std::to_string(i);
        text += "; BEGIN ip; PARAMETER INSTANCE = u" + n + "; PARAMETER C = " + n + "; PORT p = " + n +
                ", DIR = O; BUS_INTERFACE B = b" + n + "; END";
    }
    return text;
}

// What one thread asks, again and again.
const char* const kTexts[] = {
    "BEGIN ip; PARAMETER INSTANCE = u7; PARAMETER C = 7; END",
    "BEGIN ip; PARAMETER INSTANCE = u7; PARAMETER C = 8; END",
    "BEGIN ip\nPARAMETER INSTANCE = u39\nPORT p = 39, DIR = O\nEND\nPORT clk = c",
    "BEGIN ip; PARAMETER INSTANCE = u3; PRAMETER C = 3; END",
    "BEGIN ip; PARAMETER INSTANCE = u40; END; PORT clk = d",
    "PORT clk = c; IO_INTERFACE io = u; FOO",
};

// Everything asked of one text, as one line per answer.
std::vector<std::string> Answers(const Mhs* shared, const char* text)
{
    std::vector<std::string> out;
    MhsCheckOptions lines;
    lines.form = MhsTextForm::Lines;
    MhsCheckOptions strict = lines;
    strict.strict = true;
    out.push_back(std::to_string(MhsTestUtil::DoesMhsIncludeStr(shared, text)));
    out.push_back(std::to_string(MhsInclusion::IncludesStr(shared, text, lines)));
    out.push_back(std::to_string(MhsInclusion::IncludesStr(shared, text, strict)));
    out.push_back(Str(MhsInclusion::ExplainStr(shared, text, lines)));

    Mhs own;
    const MhsPopulation record = MhsPopulation::Populate(text, &own, MhsTextForm::Lines);
    out.push_back(std::to_string(record.ErrorCount()));
    for (const auto& r : record.Reports())
        out.push_back(std::to_string(r.statement) + ":" + std::to_string(r.line) + ":" +
                      std::to_string(r.column) + " " + Str(r.statement_text) + " " + Str(r.message));
    out.push_back(std::to_string(MhsTestUtil::DoesMhsIncludeMhs(shared, &own)));
    out.push_back(std::to_string(MhsTestUtil::DoesMhsIncludeMhs(&own, shared)));
    out.push_back(Str(MhsInclusion::Explain(shared, &own, strict)));
    out.push_back(Str(MhsInclusion::PrintMhs(&own)));

    // Its result is the shared counter, which the other threads move on.
    Mhs plain;
    MhsTestUtil::PopulateMhsFromString(text, &plain);
    out.push_back(Str(MhsInclusion::PrintMhs(&plain)));
    return out;
}

TEST(Threads, EightThreadsGetTheAnswersOfOne)
{
    const std::string board = BoardText();
    Mhs reference;
    MhsTestUtil::PopulateMhsFromString(StringBase(board.c_str()), &reference);
    std::vector<std::vector<std::string>> expected;
    for (const char* text : kTexts) expected.push_back(Answers(&reference, text));

    // A container no thread has looked anything up in yet: the first
    // look-ups of all threads race to build its index.
    Mhs shared;
    MhsTestUtil::PopulateMhsFromString(StringBase(board.c_str()), &shared);

    const int kThreads = 8;
    const int kRounds = 25;
    std::atomic<int> mismatches(0);
    std::atomic<bool> go(false);
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([&, t] {
            while (!go.load()) std::this_thread::yield();
            for (int round = 0; round < kRounds; ++round) {
                const std::size_t which = static_cast<std::size_t>(t + round) % expected.size();
                if (Answers(&shared, kTexts[which]) != expected[which]) ++mismatches;
            }
        });
    }
    go.store(true);
    for (std::thread& thread : threads) thread.join();
    EXPECT_EQ(mismatches.load(), 0);
    EXPECT_EQ(Str(MhsInclusion::PrintMhs(&shared)), Str(MhsInclusion::PrintMhs(&reference)));
}

// Checks of one shared container alone, from many threads, while each
// populates descriptions of its own.
TEST(Threads, ChecksOfASharedContainerRunSideBySide)
{
    const std::string board = BoardText();
    Mhs shared;
    MhsTestUtil::PopulateMhsFromString(StringBase(board.c_str()), &shared);
    Mhs copy;
    MhsTestUtil::PopulateMhsFromString(StringBase(board.c_str()), &copy);

    std::atomic<int> wrong(0);
    std::vector<std::thread> threads;
    for (int t = 0; t < 8; ++t) {
        threads.emplace_back([&] {
            for (int round = 0; round < 20; ++round) {
                if (!MhsInclusion::Includes(&shared, &copy)) ++wrong;
                if (!MhsInclusion::Explain(&copy, &shared).IsEmpty()) ++wrong;
                Mhs mine;
                MhsTestUtil::PopulateMhsFromString("BEGIN ip; PARAMETER INSTANCE = u1; PARAMETER C = 2; END",
                                                   &mine);
                if (MhsInclusion::Includes(&shared, &mine)) ++wrong;
            }
        });
    }
    for (std::thread& thread : threads) thread.join();
    EXPECT_EQ(wrong.load(), 0);
}

// A listener that another thread installs and removes meanwhile never takes
// a population's reports from it: a text with errors never passes.
TEST(Threads, AnotherThreadsListenerTakesNoReports)
{
    struct Quiet : KestBase::ParseErrorListener {
        void OnParseError(int, const char*) override { ++taken; }
        std::atomic<int> taken{0};
    } quiet;
    std::atomic<bool> done(false);
    std::atomic<long> cycles(0);
    std::thread other([&] {
        while (!done.load()) {
            const KestBase::ScopedParseErrorListener listening(&quiet);
            ++cycles;
        }
    });
    while (cycles.load() == 0) std::this_thread::yield();
    // Long enough for many thousand overlaps: a shared listener slot lets
    // about one check in a few hundred pass.
    Mhs empty;
    int passed = 0;
    int miscounted = 0;
    int checks = 0;
    for (; checks < 400000 && (checks < 20000 || cycles.load() < 2000000); ++checks) {
        if (MhsTestUtil::DoesMhsIncludeStr(&empty, "PROT a = b; PROT c = d") != 0) ++passed;
        if (checks % 8 != 0) continue;
        Mhs own;
        if (MhsPopulation::Populate("PROT a = b", &own).ErrorCount() != 1) ++miscounted;
    }
    done.store(true);
    other.join();
    EXPECT_EQ(passed, 0) << "of " << checks << " checks";
    EXPECT_EQ(miscounted, 0);
    EXPECT_EQ(quiet.taken.load(), 0);
}

// A listener of the services runs while its population holds the lock. One
// that starts a population or a text check of its own is told at once, with
// the rule, instead of waiting for itself; the population it interrupted
// leaves nothing behind, and the next one runs.
TEST(Threads, APopulationStartedFromAListenerFailsAtOnce)
{
#if defined(_WIN32)
    // The Windows build links each DLL with a runtime of its own
    // (cmake/toolchain-mingw-i686.cmake), and no exception crosses from one
    // DLL to another: the error is raised as here, and ends the program.
    GTEST_SKIP() << "exceptions do not cross the DLLs of the statically linked Windows build";
#endif
    struct CheckingOnReport : KestBase::ParseErrorListener {
        void OnParseError(int, const char*) override
        {
            Mhs empty;
            MhsTestUtil::DoesMhsIncludeStr(&empty, "PORT a = b");
        }
    };
    struct PopulatingOnTrace : Port_DebugListener {
        void OnDebugLine(const std::string&) override
        {
            Mhs inner;
            MhsTestUtil::PopulateMhsFromString("PORT a = b", &inner);
        }
    };
    struct Case {
        const char* what;
        bool on_report; // else on a trace
        const char* text;
    };
    const Case cases[] = {
        {"a parse-error listener checks a text", true, "# pending;FOO"},
        {"a debug listener populates", false, "# pending;BEGIN ip;PORT p = q, DIR = I;END"},
    };
    Port_Env::SetEnv("QOR_VANT_ALLOW_ANY_MHS_PROPERTY", "1");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        BaseParser::ResetState();
        CheckingOnReport on_report;
        PopulatingOnTrace on_trace;
        std::string message;
        Mhs mhs;
        {
            const KestBase::ScopedParseErrorListener listening(c.on_report ? &on_report : nullptr);
            const Port_ScopedDebugListener tracing(c.on_report ? nullptr : &on_trace);
            try {
                MhsTestUtil::PopulateMhsFromString(c.text, &mhs);
            } catch (const std::logic_error& e) {
                message = e.what();
            }
        }
        EXPECT_NE(message.find("one population at a time"), std::string::npos) << message;
        EXPECT_NE(message.find("listeners must not start populations"), std::string::npos) << message;
        // Cut short: the instance it had open and the comment it held are gone.
        EXPECT_TRUE(mhs.GetPsfCompSeqRef(Mhs::NODE_INSTANCE).empty());
        EXPECT_EQ(BaseParser::s_comment, nullptr);
        Mhs next;
        const int errors = BaseParser::s_numerr;
        EXPECT_EQ(MhsTestUtil::PopulateMhsFromString("PORT a = b", &next), errors);
        EXPECT_EQ(next.GetPsfCompSeqRef(Mhs::NODE_PORT).size(), 1u);
        EXPECT_EQ(MhsTestUtil::DoesMhsIncludeStr(&next, "PORT a = b"), 1);
    }
    Port_Env::UnsetEnv("QOR_VANT_ALLOW_ANY_MHS_PROPERTY");
    BaseParser::ResetState();
}

} // namespace
} // namespace kest_test
