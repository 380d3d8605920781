// The walk of the golden commands: what each file under a folder is, by its
// name alone, as MatchesGoldenMhs names the files it writes.
#include "GoldenFolders.h"

#include "Load.h"
#include "Options.h"
#include "Sources.h"
#include "TextOutput.h"

#include <KestHardwareTestUtils/MhsGoldenFiles.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <system_error>

#if !defined(_WIN32)
#include <signal.h>
#endif

namespace KestMhs {

namespace {

namespace fs = std::filesystem;
using KestHardwareTestUtils::mhs_golden_detail::GoldenPathOf;

// The process that NAME.<pid>.tmp is named for, or 0 when the name is none
// of a temporary file.
long WriterOf(const std::string& name)
{
    const std::string suffix = ".tmp";
    if (name.size() <= suffix.size() || name.compare(name.size() - suffix.size(), suffix.size(), suffix) != 0)
        return 0;
    const std::size_t end = name.size() - suffix.size();
    const std::size_t dot = name.rfind('.', end - 1);
    if (dot == std::string::npos || dot + 1 == end || dot == 0) return 0;
    long pid = 0;
    for (std::size_t i = dot + 1; i < end; ++i) {
        if (name[i] < '0' || name[i] > '9' || pid > 99999999) return 0;
        pid = pid * 10 + (name[i] - '0');
    }
    return pid;
}

// A temporary file is stale once its writer is gone. Windows gives no cheap
// answer, so there every one is listed.
bool WriterGone(long pid)
{
#if defined(_WIN32)
    (void)pid;
    return true;
#else
    return kill(static_cast<pid_t>(pid), 0) != 0 && errno == ESRCH;
#endif
}

void Classify(const std::string& path, GoldenFiles& found)
{
    const long pid = WriterOf(fs::path(path).filename().string());
    if (!GoldenPathOf(path).empty()) {
        found.received.push_back(path);
    } else if (pid != 0) {
        if (WriterGone(pid)) found.temporaries.push_back(path);
    } else if (fs::path(path).extension() == ".mhs") {
        found.goldens.push_back(path);
    }
}

// The path as shown: below a folder named ".", without the "./".
std::string Shown(const fs::path& path)
{
    std::string shown = path.generic_string();
    if (shown.compare(0, 2, "./") == 0) shown.erase(0, 2);
    return shown;
}

bool Walk(const std::string& folder, GoldenFiles& found)
{
    std::error_code error;
    fs::recursive_directory_iterator it(folder, fs::directory_options::none, error);
    for (const fs::recursive_directory_iterator end; !error && it != end; it.increment(error)) {
        const fs::directory_entry& entry = *it;
        const std::string name = entry.path().filename().string();
        if (entry.is_symlink(error)) continue;
        if (entry.is_directory(error)) {
            if (name.size() > 1 && name[0] == '.') it.disable_recursion_pending();
            continue;
        }
        if (entry.is_regular_file(error)) Classify(Shown(entry.path()), found);
    }
    if (!error) return true;
    std::fprintf(stderr, "%s: %s: %s\n", kProgram, folder.c_str(), error.message().c_str());
    return false;
}

} // namespace

bool FindGoldenFiles(const std::vector<std::string>& folders, GoldenFiles& found)
{
    for (const std::string& folder : folders)
        if (!Walk(folder, found)) return false;
    for (std::vector<std::string>* list : {&found.received, &found.temporaries, &found.goldens})
        std::sort(list->begin(), list->end());
    return true;
}

bool LoadGoldenFile(Source& source, Description& d, std::vector<Problem>& problems)
{
    source.kind = Source::FILE_PATH;
    source.name = source.argument;
    d.source = &source;
    d.mhs.reset(new Mhs);
    if (!ReadSource(source, d.content, problems)) {
        WriteProblem(problems.back());
        return false;
    }
    std::vector<Description> one(1);
    one[0].source = d.source;
    one[0].content = d.content;
    one[0].mhs = std::move(d.mhs);
    Options options;
    const std::vector<Problem> reports = PopulateAll(options, one);
    problems.insert(problems.end(), reports.begin(), reports.end());
    d.mhs = std::move(one[0].mhs);
    d.record = std::move(one[0].record);
    return true;
}

} // namespace KestMhs
