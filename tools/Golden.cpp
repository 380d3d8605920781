// kest-mhs golden: the workflow around the files of MatchesGoldenMhs. What
// waits to be accepted (pending), its differences and a choice for each
// (review), accepting or rejecting in bulk, and the golden files that no
// test read (unreferenced). The files are named, read and written as the
// matcher does, through MhsGoldenFiles.h, so that an accepted golden file
// is byte for byte what an update writes.
#include "Golden.h"

#include "GoldenFolders.h"
#include "TextOutput.h"

#include <KestHardwareTestUtils/MhsGoldenFiles.h>

#include <nlohmann/json.hpp>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <set>
#include <string>
#include <vector>

#if defined(_WIN32)
#include <io.h>
#else
#include <unistd.h>
#endif

namespace KestMhs {

namespace {

namespace fs = std::filesystem;
namespace golden = KestHardwareTestUtils::mhs_golden_detail;
using KestHardwareTestUtils::MhsInclusion;

std::vector<std::string> Operands(const Options& options)
{
    std::vector<std::string> out;
    for (std::size_t i = 1; i < options.sources.size(); ++i) out.push_back(options.sources[i].argument);
    return out;
}

std::vector<std::string> FoldersOf(const Options& options)
{
    std::vector<std::string> folders = Operands(options);
    if (folders.empty()) folders.push_back(".");
    return folders;
}

// Whether a person answers: standard input and output both a terminal.
bool OnTerminal()
{
#if defined(_WIN32)
    return _isatty(0) != 0 && _isatty(1) != 0;
#else
    return isatty(0) != 0 && isatty(1) != 0;
#endif
}

bool Exists(const std::string& path)
{
    std::error_code ignored;
    return fs::exists(path, ignored);
}

int Pending(const Options& options)
{
    GoldenFiles found;
    if (!FindGoldenFiles(FoldersOf(options), found)) return STATUS_TROUBLE;
    if (options.format == FORMAT_JSON) {
        nlohmann::ordered_json document = {{"pending", nlohmann::ordered_json::array()},
                                           {"temporary_files", found.temporaries}};
        for (const std::string& received : found.received) {
            const std::string file = golden::GoldenPathOf(received);
            document["pending"].push_back(
                {{"received", received}, {"golden", file}, {"golden_exists", Exists(file)}});
        }
        std::printf("%s\n",
                    document.dump(2, ' ', true, nlohmann::ordered_json::error_handler_t::replace).c_str());
    } else {
        for (const std::string& received : found.received) {
            const std::string file = golden::GoldenPathOf(received);
            std::printf("%s waits for %s%s\n", received.c_str(), file.c_str(),
                        Exists(file) ? "" : ", which does not exist");
        }
        for (const std::string& temporary : found.temporaries)
            std::printf("%s is a temporary file its writer left\n", temporary.c_str());
    }
    return found.received.empty() ? STATUS_YES : STATUS_NO;
}

// Writes the golden file of `received` from it, with the heading an update
// writes, and removes it. A received file with errors or warnings is
// refused: it is no description to keep.
bool Accept(const std::string& received)
{
    Source source{Source::FILE_PATH, received, received};
    Description d;
    std::vector<Problem> problems;
    if (!LoadGoldenFile(source, d, problems)) return false;
    if (!problems.empty()) {
        std::fprintf(stderr, "%s: %s: not accepted: it populates with errors or warnings\n", kProgram,
                     received.c_str());
        return false;
    }
    const std::string file = golden::GoldenPathOf(received);
    std::string content;
    int error = 0;
    const std::vector<int> placeholders =
        golden::ReadFile(file, content, error) ? golden::PlaceholderLines(content) : std::vector<int>();
    if (!placeholders.empty()) {
        std::fprintf(stderr, "%s: %s: not accepted: %s %s\n", kProgram, received.c_str(), file.c_str(),
                     golden::PlaceholdersMessage(placeholders).c_str());
        return false;
    }
    if (!golden::WriteFile(file, golden::GoldenText(d.mhs.get()), error)) {
        std::fprintf(stderr, "%s: %s: %s\n", kProgram, file.c_str(), golden::Reason(error).c_str());
        return false;
    }
    if (!golden::RemoveIfThere(received, error)) {
        std::fprintf(stderr, "%s: %s: %s\n", kProgram, received.c_str(), golden::Reason(error).c_str());
        return false;
    }
    std::printf("accepted %s as %s\n", received.c_str(), file.c_str());
    return true;
}

// Removes a file, saying so in `done`'s word: "rejected" for a received
// file turned down, "removed" for a file that unreferenced --delete finds
// unread, which may be a golden file.
bool Remove(const std::string& file, const char* done)
{
    if (std::remove(file.c_str()) != 0) {
        std::fprintf(stderr, "%s: %s: %s\n", kProgram, file.c_str(), golden::Reason(errno).c_str());
        return false;
    }
    std::printf("%s %s\n", done, file.c_str());
    return true;
}

bool Reject(const std::string& received)
{
    return Remove(received, "rejected");
}

// The received files a command works on: those under the current folder
// with --all, else those the operands name, each by its golden or its
// received file. -1 to go on, else the status of a usage error.
int Targets(const Options& options, std::vector<std::string>& received)
{
    const std::vector<std::string> files = Operands(options);
    const std::string command = "golden " + options.sources[0].argument;
    if (options.all && !files.empty())
        return UsageError(command + ": --all and FILE operands exclude each other");
    if (!options.all && files.empty()) return UsageError(command + ": missing FILE operand, or --all");
    if (!options.all) {
        for (const std::string& file : files)
            received.push_back(golden::GoldenPathOf(file).empty() ? golden::ReceivedPath(file) : file);
        return -1;
    }
    GoldenFiles found;
    if (!FindGoldenFiles({"."}, found)) return STATUS_TROUBLE;
    received = found.received;
    return -1;
}

int AcceptOrReject(const Options& options, bool accept)
{
    std::vector<std::string> received;
    const int refused = Targets(options, received);
    if (refused >= 0) return refused;
    bool all_done = true;
    for (const std::string& file : received) all_done = (accept ? Accept(file) : Reject(file)) && all_done;
    return all_done ? STATUS_YES : STATUS_TROUBLE;
}

// The differences of a received file from its golden file, as diff writes
// them, the golden file first: "+" is what accepting it brings. A missing
// golden file shows the whole description.
bool ShowDifferences(const std::string& received)
{
    Source received_source{Source::FILE_PATH, received, received};
    Description news;
    std::vector<Problem> problems;
    if (!LoadGoldenFile(received_source, news, problems)) return false;
    const std::string file = golden::GoldenPathOf(received);
    if (!Exists(file)) {
        std::printf("%s does not exist; %s holds:\n", file.c_str(), received.c_str());
        WriteDescription(news);
        return true;
    }
    Source golden_source{Source::FILE_PATH, file, file};
    Description old;
    if (!LoadGoldenFile(golden_source, old, problems)) return false;
    if (MhsInclusion::Equals(old.mhs.get(), news.mhs.get())) {
        std::printf("%s holds the description of %s\n", received.c_str(), file.c_str());
        return true;
    }
    WriteDifferences(old, news, MhsInclusion::ExplainDifferences(old.mhs.get(), news.mhs.get()),
                     MhsInclusion::Differences(old.mhs.get(), news.mhs.get()));
    return true;
}

// One answer for one received file: 'a', 'r', 's' or 'q'; 'q' at the end
// of the input too.
char Ask(const std::string& received)
{
    for (;;) {
        std::printf("%s: [a]ccept, [r]eject, [s]kip, [q]uit? ", received.c_str());
        std::fflush(stdout);
        std::string line;
        if (!std::getline(std::cin, line)) return 'q';
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (line == "a" || line == "r" || line == "s" || line == "q") return line[0];
    }
}

int Review(const Options& options)
{
    GoldenFiles found;
    if (!FindGoldenFiles(FoldersOf(options), found)) return STATUS_TROUBLE;
    const bool asking = OnTerminal();
    bool waiting = false;
    bool quit = false;
    for (const std::string& received : found.received) {
        if (quit) {
            waiting = true;
            continue;
        }
        ShowDifferences(received);
        const char answer = asking ? Ask(received) : 's';
        if (answer == 'a' && Accept(received)) continue;
        if (answer == 'r' && Reject(received)) continue;
        quit = answer == 'q';
        waiting = true;
    }
    return waiting ? STATUS_NO : STATUS_YES;
}

// The golden files the lists in `folder` name, one absolute path a line.
// False, with the reason, when there is no list: a folder that no test run
// wrote to would make every golden file look unreferenced.
bool ReadReferences(const std::string& folder, std::set<std::string>& paths)
{
    std::error_code error;
    std::size_t lists = 0;
    for (fs::directory_iterator it(folder, error), end; !error && it != end; it.increment(error)) {
        if (it->path().extension() != ".golden-references") continue;
        ++lists;
        std::ifstream in(it->path());
        for (std::string line; std::getline(in, line);)
            if (!line.empty()) paths.insert(line);
    }
    if (error)
        std::fprintf(stderr, "%s: %s: %s\n", kProgram, folder.c_str(), error.message().c_str());
    else if (lists == 0)
        std::fprintf(stderr, "%s: %s: no list of golden files read; run the tests with %s=%s first\n",
                     kProgram, folder.c_str(), KestHardwareTestUtils::kGoldenReferencesVariable,
                     folder.c_str());
    return !error && lists != 0;
}

int Unreferenced(const Options& options)
{
    if (options.references.empty()) return UsageError("golden unreferenced: missing --references=DIR");
    std::set<std::string> paths;
    if (!ReadReferences(options.references, paths)) return STATUS_TROUBLE;
    GoldenFiles found;
    if (!FindGoldenFiles(FoldersOf(options), found)) return STATUS_TROUBLE;
    std::vector<std::string> unused;
    for (const std::string& file : found.goldens)
        if (paths.count(golden::ReferencePath(file)) == 0) unused.push_back(file);
    for (const std::string& file : found.received)
        if (paths.count(golden::ReferencePath(golden::GoldenPathOf(file))) == 0) unused.push_back(file);
    bool removed = true;
    for (const std::string& file : unused) {
        std::printf("%s is read by no test\n", file.c_str());
        if (options.delete_files) removed = Remove(file, "removed") && removed;
    }
    if (!removed) return STATUS_TROUBLE;
    return unused.empty() ? STATUS_YES : STATUS_NO;
}

struct GoldenCommand {
    const char* name;
    int (*run)(const Options&);
};

int AcceptCommand(const Options& options)
{
    return AcceptOrReject(options, true);
}
int RejectCommand(const Options& options)
{
    return AcceptOrReject(options, false);
}

const GoldenCommand kGoldenCommands[] = {
    {"pending", Pending},           {"review", Review}, {"accept", AcceptCommand}, {"reject", RejectCommand},
    {"unreferenced", Unreferenced},
};

// The first option given that belongs to another golden command than
// `name`, or none; named in the refusal as the options table names one that
// does not apply to a command.
const char* OptionOfAnother(const Options& options, const std::string& name)
{
    const struct {
        bool given;
        const char* option;
        bool applies;
    } rows[] = {
        {options.format == FORMAT_JSON, "--format=json", name == "pending"},
        {options.all, "--all", name == "accept" || name == "reject"},
        {options.delete_files, "--delete", name == "unreferenced"},
        {!options.references.empty(), "--references", name == "unreferenced"},
    };
    for (const auto& row : rows)
        if (row.given && !row.applies) return row.option;
    return nullptr;
}

} // namespace

int RunGolden(const Options& options)
{
    if (options.sources.empty()) return UsageError("golden: missing command");
    const std::string name = options.sources[0].argument;
    for (const GoldenCommand& command : kGoldenCommands) {
        if (name != command.name) continue;
        if (const char* option = OptionOfAnother(options, name))
            return UsageError(std::string(option) + " does not apply to golden " + name);
        return command.run(options);
    }
    return UsageError("golden: unknown command '" + name + "'");
}

} // namespace KestMhs
