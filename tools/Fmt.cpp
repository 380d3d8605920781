// fmt: the library's FormatText on each description, which the tool reads in
// the Lines form. A file is rewritten whole or not at all: the new text goes
// to a temporary file beside it, which then takes its name.
#include "Fmt.h"

#include "DiffColour.h"
#include "Load.h"
#include "UnifiedDiff.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>
#include <sys/stat.h>

#ifdef _WIN32
#include <windows.h>
#endif

namespace KestMhs {

namespace {

using KestHardwareTestUtils::MhsInclusion;
using KestHardwareTestUtils::MhsTextForm;

// The name of the temporary file beside `path`: the same folder, so that a
// rename moves no data.
std::string TemporaryPath(const std::string& path)
{
    return path + ".kest-fmt.tmp";
}

// Windows' rename refuses a target that exists.
bool Replace(const std::string& from, const std::string& to)
{
#ifdef _WIN32
    return MoveFileExA(from.c_str(), to.c_str(), MOVEFILE_REPLACE_EXISTING) != 0;
#else
    return std::rename(from.c_str(), to.c_str()) == 0;
#endif
}

// Writes `text` over `path` through the temporary file; the file keeps its
// permissions. False, with the reason written and no file changed, when
// any step fails.
bool Rewrite(const std::string& path, const std::string& text)
{
    const std::string temporary = TemporaryPath(path);
    errno = 0;
    std::FILE* file = std::fopen(temporary.c_str(), "wb");
    bool done = file != nullptr;
    int error = errno;
    if (done) {
        done = std::fwrite(text.data(), 1, text.size(), file) == text.size();
        error = errno;
        if (std::fclose(file) != 0 && done) {
            done = false;
            error = errno;
        }
    }
#ifndef _WIN32
    struct stat status;
    if (done && stat(path.c_str(), &status) == 0) chmod(temporary.c_str(), status.st_mode & 07777);
#endif
    if (done && !Replace(temporary, path)) {
        done = false;
        error = errno;
    }
    if (!done) {
        std::remove(temporary.c_str());
        std::fprintf(stderr, "%s: %s: %s\n", kProgram, path.c_str(),
                     error != 0 ? std::strerror(error) : "cannot be rewritten");
    }
    return done;
}

bool HasFailure(const std::vector<Problem>& problems, const Description& d, bool werror)
{
    for (const Problem& problem : problems)
        if (problem.source == d.source->name && (!problem.warning || werror)) return true;
    return false;
}

// What fmt does with one description that populated cleanly; true when it
// would change (or, in place, changed).
bool FormatOne(const Options& options, const Description& d, bool& failed)
{
    const StringBase formatted =
        MhsInclusion::FormatText(StringBase(d.content.data(), d.content.size()), MhsTextForm::Lines);
    const std::string text = Text(formatted);
    const bool changes = text != d.content;
    if (options.fmt_check && changes) std::printf("%s\n", d.source->name.c_str());
    if (options.fmt_diff)
        std::fputs(
            PaintedUnifiedDiff(UnifiedDiff(d.content, text, d.source->name, d.source->name + " (formatted)"))
                .c_str(),
            stdout);
    if (options.fmt_in_place && changes && !Rewrite(d.source->argument, text)) failed = true;
    if (!options.fmt_check && !options.fmt_diff && !options.fmt_in_place)
        std::fwrite(text.data(), 1, text.size(), stdout);
    return changes;
}

} // namespace

int RunFmt(const Options& options, std::vector<Description>& descriptions)
{
    const std::vector<Problem> problems = PopulateAll(options, descriptions);
    bool failed = false, changes = false;
    for (const Description& d : descriptions) {
        if (HasFailure(problems, d, options.werror)) {
            failed = true;
            continue;
        }
        if (FormatOne(options, d, failed)) changes = true;
    }
    if (failed) return STATUS_TROUBLE;
    return changes && (options.fmt_check || options.fmt_diff) ? STATUS_NO : STATUS_YES;
}

} // namespace KestMhs
