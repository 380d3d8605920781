// kest-mhs: asks whether one hardware description includes another, or
// prints a description back in the statement syntax, for test scripts, CI
// jobs, editors and people at a shell. Built on the library's public headers
// only; the answer comes as text or as one JSON document.
//
// A description comes from a file, from standard input ('-') or from the
// command line (-e TEXT). Its line breaks end statements as ';' does, which
// the library's Lines form reads; the population record it gives back places
// every report and every entry at its line and column.
//
// The parts: Options (the command line), Sources (reading), Population,
// Commands (the command table and the run), TextOutput and JsonOutput;
// Golden and GoldenFolders for the golden commands, which work on the files
// of MatchesGoldenMhs rather than on descriptions named on the command line.
#include "Commands.h"
#include "Tool.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <exception>

int main(int argc, char** argv)
{
    int status = KestMhs::STATUS_TROUBLE;
    try {
        status = KestMhs::Run(argc, argv);
    } catch (const std::exception& error) {
        std::fflush(stdout);
        std::fprintf(stderr, "%s: %s\n", KestMhs::kProgram, error.what());
        return KestMhs::STATUS_TROUBLE;
    }
    // A full disk or a closed pipe must not pass for a clean answer.
    if (std::fflush(stdout) != 0 || std::ferror(stdout)) {
        std::fprintf(stderr, "%s: write error: %s\n", KestMhs::kProgram, std::strerror(errno));
        return KestMhs::STATUS_TROUBLE;
    }
    return status;
}
