// The files of golden descriptions, apart from GoogleTest: how they are
// named, read and written, which update a run asks for, and the references
// a test process leaves. MatchesGoldenMhs (MhsGolden.h) and the golden
// commands of kest-mhs both use it, so that a golden file reads the same
// whoever wrote it. Header-only; the library itself never touches a file.
#ifndef KESTHARDWARETESTUTILS_MHSGOLDENFILES_H
#define KESTHARDWARETESTUTILS_MHSGOLDENFILES_H

#include <KestHardwareTestUtils/MhsInclusion.h>
#include <KestHardwareTestUtils/MhsPopulation.h>

#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <set>
#include <string>
#include <system_error>
#include <vector>

#if defined(_WIN32)
#include <process.h>
#else
#include <unistd.h>
#endif

namespace KestHardwareTestUtils {

// Which golden files MatchesGoldenMhs may write: unset, empty, 0 or false
// none; 1 or all those missing or different; new those missing; force as
// all, under CI too.
constexpr const char kUpdateGoldenVariable[] = "KEST_UPDATE_GOLDEN";
// Set to a folder, each test process lists there the golden files it read,
// for `kest-mhs golden unreferenced`.
constexpr const char kGoldenReferencesVariable[] = "KEST_GOLDEN_REFERENCES";

namespace mhs_golden_detail {

// The first line of every golden file written, by an update or by `kest-mhs
// golden accept`, always the same so that it never churns in version
// control. A comment, so it reads as nothing; it holds no ';', which would
// end it.
const char* const kGoldenHeading =
    "# Golden description: compared as a description by MatchesGoldenMhs, written by KEST_UPDATE_GOLDEN "
    "or kest-mhs golden accept\n";

enum class UpdateMode { NONE, ALL, NEW, FORCE, INVALID };

const char* const kUpdateValues = "unset, empty, 0 or false (no update), 1 or all, new, force";

inline UpdateMode UpdateModeOf(const char* value)
{
    if (value == nullptr) return UpdateMode::NONE;
    const std::string v(value);
    if (v.empty() || v == "0" || v == "false") return UpdateMode::NONE;
    if (v == "1" || v == "all") return UpdateMode::ALL;
    if (v == "new") return UpdateMode::NEW;
    if (v == "force") return UpdateMode::FORCE;
    return UpdateMode::INVALID;
}

inline std::string UpdateValue()
{
    const char* value = std::getenv(kUpdateGoldenVariable);
    return value != nullptr ? value : "";
}

// A CI service sets CI; a job that sets it to 0 or false says it is none.
inline bool UnderCi()
{
    const char* value = std::getenv("CI");
    if (value == nullptr) return false;
    const std::string v(value);
    return !(v.empty() || v == "0" || v == "false");
}

// "golden/board.mhs" gives "golden/board.received.mhs"; a name without an
// extension has ".received" appended.
inline std::string ReceivedPath(const std::string& golden)
{
    const std::size_t slash = golden.find_last_of("/\\");
    const std::size_t name = slash == std::string::npos ? 0 : slash + 1;
    const std::size_t dot = golden.rfind('.');
    if (dot == std::string::npos || dot <= name) return golden + ".received";
    return golden.substr(0, dot) + ".received" + golden.substr(dot);
}

// The golden file a received file stands beside; empty when `path` is no
// received file's name.
inline std::string GoldenPathOf(const std::string& path)
{
    const std::size_t slash = path.find_last_of("/\\");
    const std::size_t name = slash == std::string::npos ? 0 : slash + 1;
    const std::string marker = ".received";
    const std::size_t at = path.rfind(marker);
    if (at == std::string::npos || at <= name) return std::string();
    const std::size_t rest = at + marker.size();
    if (rest == path.size()) return path.substr(0, at);
    if (path[rest] != '.' || path.find('.', rest + 1) != std::string::npos) return std::string();
    return path.substr(0, at) + path.substr(rest);
}

inline long ProcessId()
{
#if defined(_WIN32)
    return static_cast<long>(_getpid());
#else
    return static_cast<long>(getpid());
#endif
}

// Where a file is written before it is renamed into place: beside it, so
// that the rename stays on one file system, and named for the process, so
// that two writers never share one.
inline std::string TemporaryPath(const std::string& path)
{
    return path + "." + std::to_string(ProcessId()) + ".tmp";
}

inline std::string Reason(int error)
{
    return std::strerror(error != 0 ? error : EIO);
}

// Reads the whole file; false with the system's error number when it cannot.
// A folder is refused as one on every platform: opening one succeeds on
// Linux, where the read fails, and is refused as a matter of access on
// Windows.
inline bool ReadFile(const std::string& path, std::string& content, int& error)
{
    struct stat status;
    if (stat(path.c_str(), &status) == 0 && S_ISDIR(status.st_mode)) {
        error = EISDIR;
        return false;
    }
    errno = 0;
    std::FILE* file = std::fopen(path.c_str(), "rb");
    if (file == nullptr) {
        error = errno;
        return false;
    }
    std::vector<char> buffer(1 << 16);
    std::size_t count = 0;
    while ((count = std::fread(buffer.data(), 1, buffer.size(), file)) > 0)
        content.append(buffer.data(), count);
    error = errno;
    const bool failed = std::ferror(file) != 0;
    std::fclose(file);
    // An editor on Windows may start the file with the UTF-8 mark.
    if (content.compare(0, 3, "\xEF\xBB\xBF") == 0) content.erase(0, 3);
    return !failed;
}

// Writes the file whole or not at all: into a temporary file beside it,
// renamed over it once complete. A full disk or a kill in the middle leaves
// the file as it was (and at worst the temporary file, which `kest-mhs
// golden pending` lists). std::filesystem::rename replaces an existing
// target on Windows too, where the C runtime's rename refuses one.
inline bool WriteFile(const std::string& path, const std::string& content, int& error)
{
    const std::string temporary = TemporaryPath(path);
    errno = 0;
    std::FILE* file = std::fopen(temporary.c_str(), "wb");
    if (file == nullptr) {
        error = errno;
        return false;
    }
    bool written = std::fwrite(content.data(), 1, content.size(), file) == content.size();
    if (!written) error = errno;
    if (std::fclose(file) != 0 && written) {
        written = false;
        error = errno;
    }
    std::error_code renamed;
    if (written) std::filesystem::rename(temporary, path, renamed);
    if (written && !renamed) return true;
    if (written) error = renamed.value();
    std::remove(temporary.c_str());
    return false;
}

// Removes a file that may not be there; false when it is there and stays.
inline bool RemoveIfThere(const std::string& path, int& error)
{
    errno = 0;
    if (std::remove(path.c_str()) == 0 || errno == ENOENT) return true;
    error = errno;
    return false;
}

// A path as the references list it: absolute, normalised, with '/'.
inline std::string ReferencePath(const std::string& path)
{
    std::error_code ignored;
    return std::filesystem::absolute(std::filesystem::path(path), ignored)
        .lexically_normal()
        .generic_string();
}

// The 1-based lines that open with a merge-conflict marker, seven '<',
// '=' or '>' at the start of the line.
inline std::vector<int> ConflictMarkerLines(const std::string& content)
{
    std::vector<int> lines;
    int line = 1;
    for (std::size_t start = 0; start < content.size(); ++line) {
        for (const char* marker : {"<<<<<<<", "=======", ">>>>>>>"})
            if (content.compare(start, 7, marker) == 0) lines.push_back(line);
        const std::size_t stop = content.find('\n', start);
        if (stop == std::string::npos) break;
        start = stop + 1;
    }
    return lines;
}

// "12, 15, 19".
inline std::string LineList(const std::vector<int>& lines)
{
    std::string out;
    for (std::size_t i = 0; i < lines.size(); ++i) out += (i == 0 ? "" : ", ") + std::to_string(lines[i]);
    return out;
}

// "holds merge conflict markers at lines 12, 15, 19: ...", after the file's
// name.
inline std::string ConflictMarkersMessage(const std::vector<int>& lines)
{
    // "lines" whatever the count: one fixed text, which scripts may match.
    return "holds merge conflict markers at lines " + LineList(lines) +
           ": resolve them, or accept the description anew";
}

// The 1-based lines that hold a placeholder, "${" with a "}" after it,
// before any comment.
inline std::vector<int> PlaceholderLines(const std::string& content)
{
    std::vector<int> lines;
    int line = 1;
    for (std::size_t start = 0; start < content.size(); ++line) {
        std::size_t stop = content.find('\n', start);
        if (stop == std::string::npos) stop = content.size();
        const std::size_t end = std::min(stop, content.find('#', start));
        const std::size_t open = content.find("${", start);
        if (open < end && content.find('}', open) < end) lines.push_back(line);
        start = stop + 1;
    }
    return lines;
}

// Why a golden file with placeholders is never written anew, after the
// file's name: a print would put today's values in their place.
inline std::string PlaceholdersMessage(const std::vector<int>& lines)
{
    return std::string("holds placeholders at ") + (lines.size() == 1 ? "line " : "lines ") +
           LineList(lines) +
           ": neither an update nor kest-mhs golden accept rewrites it, since the description's print would "
           "put "
           "today's values in their place; edit it by hand";
}

// Each report of a population as compilers write them, errors and then
// warnings, a hint as a note at the same place.
inline std::string FileReports(const std::string& path, const MhsPopulation& record)
{
    std::string out;
    const auto text = [](const StringBase& s) { return std::string(s.GetString(), s.GetLength()); };
    for (const std::vector<MhsParseReport>* reports : {&record.Reports(), &record.Warnings()})
        for (const MhsParseReport& r : *reports) {
            const std::string at =
                "\n" + path + ":" + std::to_string(r.line) + ":" + std::to_string(r.column);
            out +=
                at + (r.severity == MhsParseReport::WARNING ? ": warning: " : ": error: ") + text(r.message);
            if (!r.hint.IsEmpty()) out += at + ": note: " + text(r.hint);
        }
    return out;
}

// The text of a golden file for `mhs`: the heading, then its print.
inline std::string GoldenText(const Mhs* mhs)
{
    const StringBase printed = MhsInclusion::PrintMhs(mhs);
    return kGoldenHeading + std::string(printed.GetString(), printed.GetLength());
}

// With KEST_GOLDEN_REFERENCES set, adds `golden` to this process's list of
// golden files read, one absolute path a line in a file named for the
// process. A list left by an earlier process of the same number is kept:
// it is added to, never lost. False, with the reason, when the list cannot
// be written.
inline bool NoteReference(const std::string& golden, std::string& why)
{
    const char* folder = std::getenv(kGoldenReferencesVariable);
    if (folder == nullptr || *folder == '\0') return true;
    static std::mutex lock;
    static std::set<std::string> listed;
    static bool loaded = false;
    std::lock_guard<std::mutex> hold(lock);
    const std::string list = std::string(folder) + "/" + std::to_string(ProcessId()) + ".golden-references";
    if (!loaded) {
        std::ifstream earlier(list);
        for (std::string line; std::getline(earlier, line);)
            if (!line.empty()) listed.insert(line);
        loaded = true;
    }
    if (!listed.insert(ReferencePath(golden)).second) return true;
    std::string content;
    for (const std::string& path : listed) content += path + "\n";
    int error = 0;
    if (WriteFile(list, content, error)) return true;
    why = "cannot write the list of golden files read, " + list + ": " + Reason(error);
    return false;
}

} // namespace mhs_golden_detail

} // namespace KestHardwareTestUtils

#endif // KESTHARDWARETESTUTILS_MHSGOLDENFILES_H
