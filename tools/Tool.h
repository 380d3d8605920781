// The data every part of kest-mhs passes around: where a description comes
// from, what went wrong with one, and a description as a command works on it.
#ifndef KEST_MHS_TOOL_H
#define KEST_MHS_TOOL_H

#include <KestHardwareTestUtils/MhsInclusion.h>
#include <KestHardwareTestUtils/MhsPopulation.h>

#include <memory>
#include <string>

namespace KestMhs {

using KestHardware::Mhs;
using KestHardwareTestUtils::MhsPopulation;
typedef Port::StringBase<char> StringBase;

const char* const kProgram = "kest-mhs";

// Exit statuses as diff and grep use them.
enum Status { STATUS_YES = 0, STATUS_NO = 1, STATUS_TROUBLE = 2 };

// Every format but text writes one document or one list of workflow
// commands on standard output, with the parse errors in it.
enum Format { FORMAT_TEXT, FORMAT_JSON, FORMAT_SARIF, FORMAT_GITHUB };

// Where a description comes from.
struct Source {
    enum Kind { FILE_PATH, STANDARD_INPUT, INLINE_TEXT } kind;
    std::string argument; // the path, or the text itself
    std::string name;     // as reports name it: the path, <stdin>, <text> or <text N>
};

// One thing wrong with a description: a report of its population (an error,
// or a warning: what reads legally but is almost always a mistake), or the
// reason it could not be read.
struct Problem {
    std::string source;
    int line = 0; // 0: no position (a file that cannot be opened)
    int column = 0;
    std::string message; // without the source, and without a line break
    std::string hint;    // empty, or one sentence that helps
    bool warning = false;
    bool unreadable = false;
};

// A description as a command works on it: read, then populated.
struct Description {
    const Source* source = nullptr;
    std::string content;
    std::unique_ptr<Mhs> mhs;
    std::unique_ptr<MhsPopulation> record;
};

inline std::string Text(const StringBase& text)
{
    return std::string(text.GetString(), text.GetLength());
}

} // namespace KestMhs

#endif // KEST_MHS_TOOL_H
