// The tool tests' fixture: a folder of its own for each test, in which
// kest-mhs runs with the files the test writes there, and a run's exit
// status, standard output and standard error, compared byte for byte.
#ifndef KEST_TESTS_TOOL_TOOLFIXTURE_H
#define KEST_TESTS_TOOL_TOOLFIXTURE_H

#include "RunProgram.h"

#include <KestHardwareTestUtils/MhsPopulation.h>

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <vector>

namespace kest_test {

namespace fs = std::filesystem;

using KestHardwareTestUtils::kAllowAnyPropertyVariable;
const std::string kTry = "Try 'kest-mhs --help' for more information.\n";

inline std::string Examples(const char* name)
{
    return std::string(KEST_EXAMPLES_DIR) + "/" + name;
}

inline std::string ReadFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// What the tool writes for `text`: its streams are text streams, which
// end a line with CR LF on Windows.
inline std::string Native(const std::string& text)
{
#if defined(_WIN32)
    std::string out;
    for (char c : text) {
        if (c == '\n') out += '\r';
        out += c;
    }
    return out;
#else
    return text;
#endif
}

// The text that `Native` makes `native` of.
inline std::string FromNative(const std::string& native)
{
#if defined(_WIN32)
    std::string out;
    for (std::size_t i = 0; i < native.size(); ++i)
        if (!(native[i] == '\r' && i + 1 < native.size() && native[i + 1] == '\n')) out += native[i];
    return out;
#else
    return native;
#endif
}

struct Result {
    int status;
    std::string out;
    std::string err;
    long peak_kib = 0; // peak resident memory, where the system tells it
};

inline void ExpectResult(const Result& got, int status, const std::string& out, const std::string& err)
{
    EXPECT_EQ(got.status, status);
    EXPECT_EQ(got.out, Native(out));
    EXPECT_EQ(got.err, Native(err));
}

// Each test in a folder of its own, since CTest runs them side by side;
// kest-mhs starts in it, so the tests name their files as written there.
class Tool : public ::testing::Test {
protected:
    void SetUp() override
    {
        SetVariable(kAllowAnyPropertyVariable, "");
        std::mt19937_64 pick(
            std::random_device{}() ^
            static_cast<unsigned long long>(std::chrono::steady_clock::now().time_since_epoch().count()));
        const fs::path base = fs::temp_directory_path();
        for (;;) {
            const fs::path folder = base / ("kest-tool-" + std::to_string(pick() % 1000000000));
            if (fs::create_directory(folder)) {
                dir = folder.generic_string();
                break;
            }
        }
    }

    void TearDown() override
    {
        std::error_code ignored;
        fs::permissions(dir, fs::perms::owner_all, fs::perm_options::add, ignored);
        fs::remove_all(dir, ignored);
    }

    std::string Path(const std::string& name) const { return dir + "/" + name; }

    // Writes the file and gives the name kest-mhs knows it by.
    std::string Write(const std::string& name, const std::string& content) const
    {
        std::ofstream(Path(name), std::ios::binary) << content;
        return name;
    }

    // Runs kest-mhs with `args`, `input` on standard input, and the variable
    // unset unless `allow_any_property` gives it a value. Standard output
    // goes to `stdout_path` when one is given, and is not read back then.
    Result Run(const std::vector<std::string>& args, const std::string& input = std::string(),
               const std::string& allow_any_property = std::string(),
               const std::string& stdout_path = std::string()) const
    {
        ProgramRun run;
        run.program = KEST_MHS_PATH;
        run.args = args;
        run.directory = dir;
        run.stdin_path = Path(Write(".stdin", input));
        run.stdout_path = stdout_path.empty() ? Path(".stdout") : stdout_path;
        run.stderr_path = Path(".stderr");
        SetVariable(kAllowAnyPropertyVariable, allow_any_property);
        Result result;
        run.peak_kib = &result.peak_kib;
        result.status = RunProgram(run);
        SetVariable(kAllowAnyPropertyVariable, "");
        result.out = stdout_path.empty() ? ReadFile(run.stdout_path) : std::string();
        result.err = ReadFile(run.stderr_path);
        return result;
    }

    std::string dir;
};

} // namespace kest_test

#endif // KEST_TESTS_TOOL_TOOLFIXTURE_H
