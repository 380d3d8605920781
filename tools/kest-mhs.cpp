// kest-mhs: asks whether one hardware description includes another, or
// prints a description back in the statement syntax, for test scripts, CI
// jobs, editors and people at a shell. Built on the library's public headers
// only; the answer comes as text or as one JSON document (kest-mhs-json.cpp).
//
// A description comes from a file, from standard input ('-') or from the
// command line (-e TEXT). Its line breaks end statements as ';' does, which
// the library's Lines form reads; the population record it gives back places
// every report and every entry at its line and column.
#include "kest-mhs.h"

#include <KestHardwareTestUtils/MhsTestUtil.h>

#include <getopt.h>
#include <sys/stat.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <exception>
#include <memory>
#include <string>
#include <vector>

#if defined(_WIN32)
#include <fcntl.h>
#include <io.h>
#endif

#ifndef KEST_MHS_VERSION
#define KEST_MHS_VERSION "unknown"
#endif

namespace KestMhs {

namespace {

using KestHardwareTestUtils::MhsCheckOptions;
using KestHardwareTestUtils::MhsInclusion;
using KestHardwareTestUtils::MhsShortfall;
using KestHardwareTestUtils::MhsShortfallList;
using KestHardwareTestUtils::MhsTextForm;

const char* const kAllowAnyPropertyVariable = "QOR_VANT_ALLOW_ANY_MHS_PROPERTY";

// clang-format off
const char* const kUsage =
    "Usage: kest-mhs [OPTION]... check CONTAINER CONTAINED\n"
    "  or:  kest-mhs [OPTION]... parse DESCRIPTION\n"
    "Check whether the CONTAINER description includes the CONTAINED one, or\n"
    "populate a DESCRIPTION and print it back in the statement syntax.\n"
    "\n"
    "Each description is a FILE, '-' for standard input, or -e TEXT. A line\n"
    "break ends a statement as ';' does; CR LF, LF and CR line ends are accepted,\n"
    "and a UTF-8 byte-order mark that starts a file or standard input is skipped.\n"
    "\n"
    "Options:\n"
    "  -e, --expression=TEXT   take a description from TEXT instead of a file\n"
    "      --format=FORMAT     write the answer as 'text' (the default) or as\n"
    "                          'json': one JSON document on standard output,\n"
    "                          with the parse errors in it\n"
    "      --allow-any-property\n"
    "                          set QOR_VANT_ALLOW_ANY_MHS_PROPERTY=1 for this run:\n"
    "                          admits sub-properties on instance PARAMETER and PORT\n"
    "                          statements and system parameters other than VERSION\n"
    "      --trace             print the library's debug traces to standard error\n"
    "  -q, --quiet             check: print nothing, in either format, and only\n"
    "                          set the exit status\n"
    "      --help              display this help and exit\n"
    "      --version           output version information and exit\n"
    "\n"
    "Parse errors go to standard error as SOURCE:LINE:COLUMN: error: TEXT, SOURCE\n"
    "being the file name, <stdin> or <text> (<text 1>, <text 2>, ... when there\n"
    "are several -e texts), LINE and COLUMN (in bytes, from 1) those of the first\n"
    "non-blank character of the statement. When check finds CONTAINED is not\n"
    "included, it ends the explanation with a CONTAINED:LINE: line for each\n"
    "statement it names.\n"
    "\n"
    "Exit status: check gives 0 if CONTAINER includes CONTAINED, 1 if not (the\n"
    "reason on standard output); parse gives 0 when DESCRIPTION populates without\n"
    "errors. Both give 2 on a usage error, an unreadable or binary file, or a\n"
    "description with parse errors.\n";
// clang-format on

// ---------------------------------------------------------------------------
// The command line

// Long options have codes of their own, apart from their short forms, so
// that a complaint names the form that was typed.
enum OptionCode {
    SHORT_EXPRESSION = 'e',
    SHORT_QUIET = 'q',
    LONG_ALLOW_ANY_PROPERTY = 256,
    LONG_EXPRESSION,
    LONG_FORMAT,
    LONG_HELP,
    LONG_QUIET,
    LONG_TRACE,
    LONG_VERSION,
};

const option kLongOptions[] = {
    {"allow-any-property", no_argument, nullptr, LONG_ALLOW_ANY_PROPERTY},
    {"expression", required_argument, nullptr, LONG_EXPRESSION},
    {"format", required_argument, nullptr, LONG_FORMAT},
    {"help", no_argument, nullptr, LONG_HELP},
    {"quiet", no_argument, nullptr, LONG_QUIET},
    {"trace", no_argument, nullptr, LONG_TRACE},
    {"version", no_argument, nullptr, LONG_VERSION},
    {nullptr, 0, nullptr, 0},
};

// '-': operands come back in place (code 1), since the order of -e texts
// and file operands decides which is the container. ':': a missing
// argument is told apart, and nothing is printed by getopt_long itself,
// whose wording differs between C libraries.
const char kShortOptions[] = "-:e:q";

struct Options {
    bool allow_any_property = false;
    bool trace = false;
    bool quiet = false;
    Format format = FORMAT_TEXT;
    std::string command;
    std::vector<Source> sources;
};

int UsageError(const std::string& message)
{
    std::fprintf(stderr, "%s: %s\n", kProgram, message.c_str());
    std::fprintf(stderr, "Try '%s --help' for more information.\n", kProgram);
    return STATUS_TROUBLE;
}

// What getopt_long refused, in glibc's words. The code it returns for a
// long option given an argument it does not take is '?' in glibc and ':' in
// the BSD code of mingw-w64; the option's own has_arg tells either way.
int OptionError(char* const* argv)
{
    for (const option* o = kLongOptions; o->name != nullptr; ++o) {
        if (o->val != optopt) continue;
        const std::string name = std::string("'--") + o->name + "'";
        return UsageError(
            "option " + name +
            (o->has_arg == no_argument ? " doesn't allow an argument" : " requires an argument"));
    }
    if (optopt == 0) return UsageError(std::string("unrecognized option '") + argv[optind - 1] + "'");
    const std::string letter(1, static_cast<char>(optopt));
    if (optopt == SHORT_EXPRESSION) return UsageError("option requires an argument -- '" + letter + "'");
    return UsageError("invalid option -- '" + letter + "'");
}

// A value of --format, or a start of one, as GNU tools take the arguments
// of their options. No two names share a first letter, so a start of one is
// a start of no other.
int TakeFormat(const char* value, Options& options)
{
    const char* const names[] = {"text", "json"};
    const Format formats[] = {FORMAT_TEXT, FORMAT_JSON};
    const std::size_t length = std::strlen(value);
    for (int i = 0; i < 2; ++i) {
        if (length == 0 || std::strncmp(value, names[i], length) != 0) continue;
        options.format = formats[i];
        return -1;
    }
    return UsageError(std::string("invalid argument '") + value +
                      "' for '--format'\nValid arguments are:\n  - 'text'\n  - 'json'");
}

void TakeOperand(const char* word, Options& options)
{
    if (options.command.empty())
        options.command = word;
    else if (std::strcmp(word, "-") == 0)
        options.sources.push_back(Source{Source::STANDARD_INPUT, word, std::string()});
    else
        options.sources.push_back(Source{Source::FILE_PATH, word, std::string()});
}

// One option or operand; -1 to go on, else the exit status of the run.
int TakeOption(int code, char* const* argv, Options& options)
{
    switch (code) {
    case 1: TakeOperand(optarg, options); return -1;
    case SHORT_EXPRESSION:
    case LONG_EXPRESSION:
        options.sources.push_back(Source{Source::INLINE_TEXT, optarg, std::string()});
        return -1;
    case SHORT_QUIET:
    case LONG_QUIET: options.quiet = true; return -1;
    case LONG_ALLOW_ANY_PROPERTY: options.allow_any_property = true; return -1;
    case LONG_TRACE: options.trace = true; return -1;
    case LONG_FORMAT: return TakeFormat(optarg, options);
    case LONG_HELP: std::fputs(kUsage, stdout); return STATUS_YES;
    case LONG_VERSION:
        std::printf("%s (KestHardwareTestUtils) %s\n", kProgram, KEST_MHS_VERSION);
        return STATUS_YES;
    default: return OptionError(argv);
    }
}

// Names the sources as reports give them: one -e text is <text>, several are
// numbered in the order given.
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

// Options may stand anywhere; "--" ends them, and what follows it is
// operands, "-" standard input still. Returns -1 to go on, or the exit status
// when the run ends here (--help, --version, a usage error).
int ParseArguments(int argc, char** argv, Options& options)
{
    opterr = 0;
    for (;;) {
        const int code = getopt_long(argc, argv, kShortOptions, kLongOptions, nullptr);
        if (code == -1) break;
        const int status = TakeOption(code, argv, options);
        if (status >= 0) return status;
    }
    for (int i = optind; i < argc; ++i) TakeOperand(argv[i], options);
    NameSources(options.sources);
    return -1;
}

// ---------------------------------------------------------------------------
// Reading a description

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

bool ReadSource(const Source& source, std::string& content, std::vector<Problem>& problems)
{
    if (source.kind == Source::INLINE_TEXT) {
        content = source.argument;
        return true;
    }
    if (source.kind == Source::STANDARD_INPUT) {
#if defined(_WIN32)
        _setmode(_fileno(stdin), _O_BINARY);
#endif
        return ReadStreamOf(source, stdin, content, problems);
    }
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

// ---------------------------------------------------------------------------
// Populating

// A report or trace without the line breaks some of them begin or end with.
std::string WithoutLineBreaks(const std::string& text)
{
    const std::size_t first = text.find_first_not_of("\r\n");
    if (first == std::string::npos) return std::string();
    const std::size_t last = text.find_last_not_of("\r\n");
    return text.substr(first, last - first + 1);
}

// Echoes the library's traces as they come, named by their source.
class TraceEcho final : public Port_DebugListener {
public:
    explicit TraceEcho(const std::string& source) : m_source(source) {}
    void OnDebugLine(const std::string& line) override
    {
        std::fprintf(stderr, "%s: trace: %s\n", m_source.c_str(), WithoutLineBreaks(line).c_str());
    }

private:
    std::string m_source;
};

std::string Text(const StringBase& text)
{
    return std::string(text.GetString(), text.GetLength());
}

void WriteProblem(const Problem& problem)
{
    if (problem.unreadable)
        std::fprintf(stderr, "%s: %s: %s\n", kProgram, problem.source.c_str(), problem.message.c_str());
    else
        std::fprintf(stderr, "%s:%d:%d: error: %s\n", problem.source.c_str(), problem.line, problem.column,
                     problem.message.c_str());
}

// Populates every description in turn, so that every error of each is shown
// at once, and returns their errors. In text, each description's errors are
// written as soon as it is populated, after its traces.
std::vector<Problem> PopulateAll(const Options& options, std::vector<Description>& descriptions)
{
    std::vector<Problem> problems;
    for (Description& d : descriptions) {
        TraceEcho echo(d.source->name);
        std::unique_ptr<Port_ScopedDebugListener> listening;
        if (options.trace) listening.reset(new Port_ScopedDebugListener(&echo));
        d.record.reset(new MhsPopulation(MhsPopulation::Populate(
            StringBase(d.content.data(), d.content.size()), d.mhs.get(), MhsTextForm::Lines)));
        listening.reset();
        for (const KestHardwareTestUtils::MhsParseReport& report : d.record->Reports()) {
            Problem problem;
            problem.source = d.source->name;
            problem.line = report.line;
            problem.column = report.column;
            problem.message = WithoutLineBreaks(Text(report.message));
            if (options.format == FORMAT_TEXT) WriteProblem(problem);
            problems.push_back(problem);
        }
    }
    return problems;
}

// ---------------------------------------------------------------------------
// The commands

void WriteOut(const StringBase& text)
{
    std::fwrite(text.GetString(), 1, text.GetLength(), stdout);
}

// Where the explanation's words come from: "in instance cpu_0: PORT ...".
std::string Context(const MhsShortfall& shortfall)
{
    if (shortfall.what == MhsShortfall::MISSING_INSTANCE)
        return "instance " + Text(shortfall.instance) + ": ";
    if (!shortfall.instance.IsEmpty()) return "in instance " + Text(shortfall.instance) + ": ";
    return "at system level: ";
}

// After the explanation, CONTAINED:LINE: of each statement it names, in
// the order named, so that an editor or a terminal can jump to it.
void WriteShortfallLines(const Description& contained, const MhsShortfallList& list)
{
    for (const MhsShortfall& shortfall : list.shortfalls) {
        const Position at = PositionOf(*contained.record, shortfall.source);
        std::string where = contained.source->name + ":";
        if (at.line > 0) where += std::to_string(at.line) + ":";
        std::printf("%s expected %s%s\n", where.c_str(), Context(shortfall).c_str(),
                    Text(shortfall.expected).c_str());
    }
}

int AnswerCheckInText(const Options& options, const std::vector<Description>& descriptions)
{
    const Description& container = descriptions[0];
    const Description& contained = descriptions[1];
    if (MhsInclusion::Includes(container.mhs.get(), contained.mhs.get())) {
        if (!options.quiet)
            std::printf("%s includes %s\n", container.source->name.c_str(), contained.source->name.c_str());
        return STATUS_YES;
    }
    if (options.quiet) return STATUS_NO;
    const StringBase why = MhsInclusion::Explain(container.mhs.get(), contained.mhs.get());
    std::printf("%s ", container.source->name.c_str());
    if (why.IsEmpty())
        std::printf("does not include %s", contained.source->name.c_str());
    else
        WriteOut(why);
    std::fputc('\n', stdout);
    WriteShortfallLines(contained, MhsInclusion::Shortfalls(container.mhs.get(), contained.mhs.get()));
    return STATUS_NO;
}

int RunCheck(const Options& options, std::vector<Description>& descriptions)
{
    const std::vector<Problem> problems = PopulateAll(options, descriptions);
    if (options.format == FORMAT_TEXT) {
        if (!problems.empty()) return STATUS_TROUBLE;
        return AnswerCheckInText(options, descriptions);
    }
    if (!problems.empty()) {
        WriteCheckDocument(nullptr, nullptr, problems);
        return STATUS_TROUBLE;
    }
    MhsCheckOptions all;
    all.max_shortfalls = SIZE_MAX;
    const MhsShortfallList list =
        MhsInclusion::Shortfalls(descriptions[0].mhs.get(), descriptions[1].mhs.get(), all);
    WriteCheckDocument(&list, &descriptions[1], problems);
    return list.total == 0 ? STATUS_YES : STATUS_NO;
}

// The description is printed even when it reported errors: what did get in
// is what one wants to see then.
int RunParse(const Options& options, std::vector<Description>& descriptions)
{
    const std::vector<Problem> problems = PopulateAll(options, descriptions);
    if (options.format == FORMAT_TEXT)
        WriteOut(MhsInclusion::PrintMhs(descriptions[0].mhs.get()));
    else
        WriteParseDocument(&descriptions[0], problems);
    return problems.empty() ? STATUS_YES : STATUS_TROUBLE;
}

// When a description could not be read there is no answer; in JSON the
// document says so, with the reason among its errors.
void UnreadCheck(const std::vector<Problem>& problems)
{
    WriteCheckDocument(nullptr, nullptr, problems);
}
void UnreadParse(const std::vector<Problem>& problems)
{
    WriteParseDocument(nullptr, problems);
}

struct Command {
    const char* name;
    std::size_t operands;
    const char* const* operand_names;
    int (*run)(const Options&, std::vector<Description>&);
    void (*unread)(const std::vector<Problem>&);
};

const char* const kCheckOperands[] = {"CONTAINER", "CONTAINED"};
const char* const kParseOperands[] = {"DESCRIPTION"};
const Command kCommands[] = {
    {"check", 2, kCheckOperands, RunCheck, UnreadCheck},
    {"parse", 1, kParseOperands, RunParse, UnreadParse},
};

// Finds the command named and checks its operands: -1 to go on, with
// `command` set, or the exit status of a usage error.
int FindCommand(const Options& options, const Command*& command)
{
    if (options.command.empty()) return UsageError("missing command");
    command = nullptr;
    for (const Command& candidate : kCommands)
        if (options.command == candidate.name) command = &candidate;
    if (command == nullptr) return UsageError("unknown command '" + options.command + "'");
    const std::size_t given = options.sources.size();
    if (given < command->operands)
        return UsageError(options.command + ": missing " + command->operand_names[given] + " operand");
    if (given > command->operands) {
        const Source& extra = options.sources[command->operands];
        return UsageError("extra operand '" +
                          (extra.kind == Source::INLINE_TEXT ? extra.name : extra.argument) + "'");
    }
    std::size_t from_stdin = 0;
    for (const Source& source : options.sources)
        if (source.kind == Source::STANDARD_INPUT) ++from_stdin;
    if (from_stdin > 1) return UsageError("standard input ('-') can be read only once");
    return -1;
}

int Run(int argc, char** argv)
{
    Options options;
    const int early = ParseArguments(argc, argv, options);
    if (early >= 0) return early;
    const Command* command = nullptr;
    const int refused = FindCommand(options, command);
    if (refused >= 0) return refused;
    // -q is check's: nothing on standard output whatever the format, and
    // then the errors go where they go in text, to standard error.
    if (options.quiet && command->run == RunCheck) options.format = FORMAT_TEXT;

    std::vector<Description> descriptions(options.sources.size());
    std::vector<Problem> problems;
    for (std::size_t i = 0; i < options.sources.size(); ++i) {
        descriptions[i].source = &options.sources[i];
        descriptions[i].mhs.reset(new Mhs);
        if (ReadSource(options.sources[i], descriptions[i].content, problems)) continue;
        if (options.format == FORMAT_TEXT)
            WriteProblem(problems.back());
        else
            command->unread(problems);
        return STATUS_TROUBLE;
    }
    if (options.allow_any_property && Port_Env::SetEnv(kAllowAnyPropertyVariable, "1") != 0) {
        std::fprintf(stderr, "%s: cannot set %s\n", kProgram, kAllowAnyPropertyVariable);
        return STATUS_TROUBLE;
    }
    return command->run(options, descriptions);
}

} // namespace

Position PositionOf(const MhsPopulation& record, const KestBase::PsfComp* comp)
{
    Position at;
    KestHardwareTestUtils::MhsStatementPosition position;
    if (comp != nullptr && record.Locate(record.StatementOf(comp), &position)) {
        at.line = position.line;
        at.column = position.column;
    }
    return at;
}

} // namespace KestMhs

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
