/*
 * Runs a program to its end and gives its exit status, and sets or removes environment variables,
 * once with the Win32 calls and once with posix_spawn and wait4. Both forms of RunProgram open the
 * three stream files for the child, start it in the given directory, block until it ends, and give
 * -1 when no exit status can be had. The environment of this process is the shared state:
 * SetVariable changes it and a later RunProgram passes it on, so a variable has to be set before
 * the program starts.
 */
#include "RunProgram.h"

#include <cstdlib>

#if defined(_WIN32)
#include <windows.h>
#else
#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
extern char** environ;
#endif

namespace kest_test {

#if defined(_WIN32)

namespace {

// One argument as the C runtime of the started program splits its command
// line again: quotes around it when it holds a blank or is empty, a
// backslash before each quote, and backslashes doubled only where a quote
// follows them.
std::string QuoteArgument(const std::string& arg)
{
    if (!arg.empty() && arg.find_first_of(" \t\n\v\r\"") == std::string::npos) return arg;
    std::string out = "\"";
    std::size_t backslashes = 0;
    for (char c : arg) {
        if (c == '\\') {
            ++backslashes;
            continue;
        }
        // For a backslash and a quote in a row this writes three backslashes and the quote: two
        // for the one held back, one for the quote itself.
        out.append(c == '"' ? 2 * backslashes + 1 : backslashes, '\\');
        backslashes = 0;
        out += c;
    }
    // The closing quote follows, so a trailing backslash would escape it: two held back become
    // four.
    out.append(2 * backslashes, '\\');
    return out + "\"";
}

HANDLE OpenInherited(const std::string& path, bool write)
{
    SECURITY_ATTRIBUTES inherit = {sizeof(SECURITY_ATTRIBUTES), nullptr, TRUE};
    return CreateFileA(path.c_str(), write ? GENERIC_WRITE : GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE,
                       &inherit, write ? CREATE_ALWAYS : OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
}

} // namespace

int RunProgram(const ProgramRun& run)
{
    std::string command = QuoteArgument(run.program);
    for (const std::string& arg : run.args) command += " " + QuoteArgument(arg);
    const HANDLE streams[3] = {OpenInherited(run.stdin_path, false), OpenInherited(run.stdout_path, true),
                               OpenInherited(run.stderr_path, true)};
    int status = -1;
    if (run.peak_kib != nullptr) *run.peak_kib = 0;
    if (streams[0] != INVALID_HANDLE_VALUE && streams[1] != INVALID_HANDLE_VALUE &&
        streams[2] != INVALID_HANDLE_VALUE) {
        STARTUPINFOA startup = {};
        startup.cb = sizeof startup;
        startup.dwFlags = STARTF_USESTDHANDLES;
        startup.hStdInput = streams[0];
        startup.hStdOutput = streams[1];
        startup.hStdError = streams[2];
        PROCESS_INFORMATION process = {};
        // Handle inheritance must be on for the three streams to reach the child; the null
        // environment hands it this process's own.
        if (CreateProcessA(run.program.c_str(), &command[0], nullptr, nullptr, TRUE, 0, nullptr,
                           run.directory.c_str(), &startup, &process)) {
            DWORD code = 0;
            WaitForSingleObject(process.hProcess, INFINITE);
            if (GetExitCodeProcess(process.hProcess, &code)) status = static_cast<int>(code);
            CloseHandle(process.hThread);
            CloseHandle(process.hProcess);
        }
    }
    // Reached on failure too, so a stream that did open is closed though another did not.
    for (HANDLE stream : streams)
        if (stream != INVALID_HANDLE_VALUE) CloseHandle(stream);
    return status;
}

void SetVariable(const char* name, const std::string& value)
{
    // The C runtime's copy for this process's own reads, the system's for
    // the programs it starts.
    _putenv_s(name, value.c_str());
    SetEnvironmentVariableA(name, value.empty() ? nullptr : value.c_str());
}

#else

int RunProgram(const ProgramRun& run)
{
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // The child carries these actions out in order: the opens come before the change of directory,
    // so a relative stream path counts from this process's directory.
    posix_spawn_file_actions_addopen(&actions, 0, run.stdin_path.c_str(), O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 1, run.stdout_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                     0644);
    posix_spawn_file_actions_addopen(&actions, 2, run.stderr_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                     0644);
    posix_spawn_file_actions_addchdir_np(&actions, run.directory.c_str());
    std::vector<char*> argv;
    argv.push_back(const_cast<char*>(run.program.c_str()));
    for (const std::string& arg : run.args) argv.push_back(const_cast<char*>(arg.c_str()));
    argv.push_back(nullptr);
    pid_t pid = 0;
    const int failed = posix_spawn(&pid, run.program.c_str(), &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    int raw = 0;
    struct rusage usage = {};
    if (run.peak_kib != nullptr) *run.peak_kib = 0;
    // A failed start leaves no child to wait for, so the test of failed must come first.
    if (failed != 0 || wait4(pid, &raw, 0, &usage) != pid) return -1;
#if defined(__linux__)
    // Linux counts ru_maxrss in KiB; other systems may use other units, so the value stays 0
    // there.
    if (run.peak_kib != nullptr) *run.peak_kib = usage.ru_maxrss;
#endif
    return WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
}

void SetVariable(const char* name, const std::string& value)
{
    if (value.empty())
        unsetenv(name);
    else
        setenv(name, value.c_str(), 1);
}

#endif

} // namespace kest_test
