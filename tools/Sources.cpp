// Reading a description: whole, as bytes, with the same message for a
// folder on every platform and a NUL byte refused at the line it stands on.
#include "Sources.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#if defined(_WIN32)
#include <fcntl.h>
#include <io.h>
#endif

namespace KestMhs {

namespace {

// Where the byte at `offset` of `content` stands, with line ends counted as
// the statements count them: CR LF, LF or a lone CR.
void PositionAt(const std::string& content, std::size_t offset, int& line, int& column)
{
    line = 1;
    column = 1;
    for (std::size_t i = 0; i < offset; ++i) {
        const bool crlf = content[i] == '\r' && i + 1 < offset && content[i + 1] == '\n';
        if (content[i] == '\n' || (content[i] == '\r' && !crlf)) {
            ++line;
            column = 1;
        } else if (!crlf) {
            ++column;
        }
    }
}

// Reads a whole stream, up to its first NUL byte (`nul` then true): the
// library works on C strings, so such a text would be cut short without
// anyone noticing, and stopping there keeps a device like /dev/zero from
// running on for ever. False on a read error, with errno set.
bool ReadStream(std::FILE* stream, std::string& content, bool& nul)
{
    std::vector<char> buffer(1 << 16);
    nul = false;
    for (;;) {
        const std::size_t count = std::fread(buffer.data(), 1, buffer.size(), stream);
        const void* at = count > 0 ? std::memchr(buffer.data(), '\0', count) : nullptr;
        if (at != nullptr) {
            content.append(buffer.data(),
                           static_cast<std::size_t>(static_cast<const char*>(at) - buffer.data()));
            nul = true;
            return true;
        }
        content.append(buffer.data(), count);
        if (count < buffer.size()) {
            if (std::ferror(stream)) return false;
            if (std::feof(stream)) return true;
        }
    }
}

Problem Unreadable(const Source& source, const std::string& message)
{
    Problem problem;
    problem.source = source.name;
    problem.message = message;
    problem.unreadable = true;
    return problem;
}

// A file saved by an editor on Windows often starts with the UTF-8 mark;
// it is no part of the first statement. It goes before anything is
// counted, so lines and columns are those the editor shows.
void SkipByteOrderMark(std::string& content)
{
    if (content.compare(0, 3, "\xEF\xBB\xBF") == 0) content.erase(0, 3);
}

bool ReadStreamOf(const Source& source, std::FILE* stream, std::string& content,
                  std::vector<Problem>& problems)
{
    bool nul = false;
    errno = 0;
    if (!ReadStream(stream, content, nul)) {
        problems.push_back(Unreadable(source, std::strerror(errno)));
        return false;
    }
    SkipByteOrderMark(content);
    if (!nul) return true;
    Problem problem = Unreadable(source, std::string());
    PositionAt(content, content.size(), problem.line, problem.column);
    problem.message =
        "binary file (NUL byte on line " + std::to_string(problem.line) + "), not a description";
    problems.push_back(problem);
    return false;
}

bool ReadStandardInput(const Source& source, std::string& content, std::vector<Problem>& problems)
{
#if defined(_WIN32)
    _setmode(_fileno(stdin), _O_BINARY);
#endif
    return ReadStreamOf(source, stdin, content, problems);
}

bool ReadFilePath(const Source& source, std::string& content, std::vector<Problem>& problems)
{
    // Asked first, since opening a folder succeeds on Linux (the read
    // fails) and is refused on Windows as a matter of access: one message
    // on both.
    struct stat status;
    if (stat(source.argument.c_str(), &status) == 0 && S_ISDIR(status.st_mode)) {
        problems.push_back(Unreadable(source, std::strerror(EISDIR)));
        return false;
    }
    errno = 0;
    std::FILE* file = std::fopen(source.argument.c_str(), "rb");
    if (file == nullptr) {
        problems.push_back(Unreadable(source, std::strerror(errno)));
        return false;
    }
    const bool ok = ReadStreamOf(source, file, content, problems);
    std::fclose(file);
    return ok;
}

} // namespace

void NameSources(std::vector<Source>& sources)
{
    std::size_t texts = 0;
    for (const Source& source : sources)
        if (source.kind == Source::INLINE_TEXT) ++texts;
    std::size_t text = 0;
    for (Source& source : sources) {
        if (source.kind == Source::STANDARD_INPUT) source.name = "<stdin>";
        if (source.kind == Source::FILE_PATH) source.name = source.argument;
        if (source.kind != Source::INLINE_TEXT) continue;
        ++text;
        source.name = texts == 1 ? "<text>" : "<text " + std::to_string(text) + ">";
    }
}

bool ReadSource(const Source& source, std::string& content, std::vector<Problem>& problems)
{
    if (source.kind == Source::INLINE_TEXT) {
        content = source.argument;
        return true;
    }
    if (source.kind == Source::STANDARD_INPUT) return ReadStandardInput(source, content, problems);
    return ReadFilePath(source, content, problems);
}

} // namespace KestMhs
