// Starts a program and waits for it, without a shell in between: under Wine
// the tool tests are a Windows program themselves, and the program they
// start is kest-mhs.exe.
#ifndef KEST_TESTS_TOOL_RUNPROGRAM_H
#define KEST_TESTS_TOOL_RUNPROGRAM_H

#include <string>
#include <vector>

namespace kest_test {

struct ProgramRun {
    std::string program;           // a path, not looked up in PATH
    std::vector<std::string> args; // after the program's own name
    std::string directory;         // the working directory it starts in
    // Standard input is read from this file; standard output and standard
    // error are written to these, made or emptied first.
    std::string stdin_path;
    std::string stdout_path;
    std::string stderr_path;
    // When not null, set to the program's peak resident memory in KiB where
    // the system tells it (Linux), else to 0.
    long* peak_kib = nullptr;
};

// The program's exit status, or -1 when it could not be started or did not
// exit of itself (a signal). It inherits this process's environment.
int RunProgram(const ProgramRun& run);

// Sets the variable for the programs started from now on; an empty value
// removes it.
void SetVariable(const char* name, const std::string& value);

} // namespace kest_test

#endif // KEST_TESTS_TOOL_RUNPROGRAM_H
