// Peak memory of kest-mhs, not its time: `parse` of a 50 MB description in
// text and with --format=json, each run as a program of its own and measured
// by the system (the peak resident set of the child, from wait4). The JSON
// document is written as it is made, so it may take no more than twice what
// the text takes; the `json_over_text` counter of the second row says how
// much it does.
#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

extern char** environ;

namespace {

// One description of about `bytes` bytes, instance after instance, in a file
// of its own that lives as long as the program.
class LargeDescription {
public:
    explicit LargeDescription(std::size_t bytes)
    {
        char folder[] = "/tmp/kest-tool-memory.XXXXXX";
        if (mkdtemp(folder) == nullptr) return;
        m_folder = folder;
        m_path = m_folder + "/large.mhs";
        std::FILE* out = std::fopen(m_path.c_str(), "w");
        if (out == nullptr) return;
        std::size_t written = 0;
        written += static_cast<std::size_t>(std::fprintf(out, "PARAMETER VERSION = 2.1.0\n"));
        for (unsigned i = 0; written < bytes; ++i)
            written += static_cast<std::size_t>(std::fprintf(
                out,
                "BEGIN kest_ip%u\n  PARAMETER INSTANCE = inst_%u\n  PARAMETER C_BASEADDR = 0x%08X\n"
                "  PARAMETER C_WIDTH = %u\n  BUS_INTERFACE SBUS = sys_bus, POSITION = %u\n"
                "  PORT clk = sys_clk\n  PORT rst = sys_rst\n  PORT irq = irq_%u\nEND\n",
                i % 7, i, i, i % 64, i % 10, i));
        m_ok = std::fclose(out) == 0;
    }
    ~LargeDescription()
    {
        if (!m_path.empty()) std::remove(m_path.c_str());
        if (!m_folder.empty()) rmdir(m_folder.c_str());
    }
    LargeDescription(const LargeDescription&) = delete;
    LargeDescription& operator=(const LargeDescription&) = delete;

    bool Ok() const { return m_ok; }
    const std::string& Path() const { return m_path; }

private:
    std::string m_folder;
    std::string m_path;
    bool m_ok = false;
};

const LargeDescription& Fifty()
{
    static const LargeDescription description(50u << 20);
    return description;
}

// The peak resident set of one run of kest-mhs, in KiB; 0 when it failed.
long PeakOfRun(const std::vector<std::string>& args)
{
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    std::vector<char*> argv;
    const std::string program = KEST_MHS_PATH;
    argv.push_back(const_cast<char*>(program.c_str()));
    for (const std::string& arg : args) argv.push_back(const_cast<char*>(arg.c_str()));
    argv.push_back(nullptr);
    pid_t pid = 0;
    const int failed = posix_spawn(&pid, program.c_str(), &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    int status = 0;
    struct rusage usage = {};
    if (failed != 0 || wait4(pid, &status, 0, &usage) != pid) return 0;
    return WIFEXITED(status) && WEXITSTATUS(status) == 0 ? usage.ru_maxrss : 0;
}

long s_text_peak_kib = 0;

void BM_ToolParsePeakMemory(benchmark::State& state)
{
    const bool json = state.range(0) != 0;
    if (!Fifty().Ok()) {
        state.SkipWithError("cannot write the description");
        return;
    }
    long peak = 0;
    for (auto _ : state) {
        std::vector<std::string> args = {"parse", Fifty().Path()};
        if (json) args.push_back("--format=json");
        peak = PeakOfRun(args);
    }
    if (peak == 0) {
        state.SkipWithError("kest-mhs failed");
        return;
    }
    state.SetLabel(json ? "json" : "text");
    state.counters["peak_MiB"] = static_cast<double>(peak) / 1024.0;
    if (!json) s_text_peak_kib = peak;
    if (json && s_text_peak_kib != 0)
        state.counters["json_over_text"] = static_cast<double>(peak) / static_cast<double>(s_text_peak_kib);
}

// Text first, so that the JSON row has the text's peak to compare with.
BENCHMARK(BM_ToolParsePeakMemory)->Arg(0)->Arg(1)->Iterations(1)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
