// kest-mhs: asks whether one hardware description includes another, or
// prints a description back in the statement syntax, for test scripts, CI
// jobs and people at a shell. Built on the library's public headers only.
//
// A description comes from a file, from standard input ('-') or from the
// command line (-e TEXT). Its line breaks end statements as ';' does; the
// library only knows ';', so the text handed to it has a ';' for every line
// break, and a table maps each statement back to the line it stands on.
#include <KestHardwareTestUtils/MhsInclusion.h>
#include <KestHardwareTestUtils/MhsTestUtil.h>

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

namespace {

using KestBase::BaseParser;
using KestHardware::Mhs;
using KestHardwareTestUtils::MhsInclusion;
using KestHardwareTestUtils::MhsTestUtil;
typedef Port::StringBase<char> StringBase;

const char* const kProgram = "kest-mhs";
const char* const kAllowAnyPropertyVariable = "QOR_VANT_ALLOW_ANY_MHS_PROPERTY";

// Exit statuses as diff and grep use them.
enum Status { STATUS_YES = 0, STATUS_NO = 1, STATUS_TROUBLE = 2 };

// clang-format off
const char* const kUsage =
    "Usage: kest-mhs [OPTION]... check CONTAINER CONTAINED\n"
    "  or:  kest-mhs [OPTION]... parse DESCRIPTION\n"
    "Check whether the CONTAINER description includes the CONTAINED one, or\n"
    "populate a DESCRIPTION and print it back in the statement syntax.\n"
    "\n"
    "Each description is a FILE, '-' for standard input, or -e TEXT. A line\n"
    "break ends a statement as ';' does; CR LF, LF and CR line ends are accepted.\n"
    "\n"
    "Options:\n"
    "  -e, --expression=TEXT   take a description from TEXT instead of a file\n"
    "      --allow-any-property\n"
    "                          set QOR_VANT_ALLOW_ANY_MHS_PROPERTY=1 for this run:\n"
    "                          admits sub-properties on instance PARAMETER and PORT\n"
    "                          statements and system parameters other than VERSION\n"
    "      --trace             print the library's debug traces to standard error\n"
    "  -q, --quiet             check: print nothing, only set the exit status\n"
    "      --help              display this help and exit\n"
    "      --version           output version information and exit\n"
    "\n"
    "Parse errors go to standard error as SOURCE:LINE: error: TEXT, SOURCE being\n"
    "the file name, <stdin> or <text>, and LINE the line of that source.\n"
    "\n"
    "Exit status: check gives 0 if CONTAINER includes CONTAINED, 1 if not (the\n"
    "reason on standard output); parse gives 0 when DESCRIPTION populates without\n"
    "errors. Both give 2 on a usage error, an unreadable or binary file, or a\n"
    "description with parse errors.\n";
// clang-format on

// Where a description comes from.
struct Source {
    enum Kind { FILE_PATH, STANDARD_INPUT, INLINE_TEXT } kind;
    std::string argument; // the path, or the text itself

    std::string Name() const
    {
        switch (kind) {
        case STANDARD_INPUT: return "<stdin>";
        case INLINE_TEXT: return "<text>";
        default: return argument;
        }
    }
};

struct Options {
    bool allow_any_property = false;
    bool trace = false;
    bool quiet = false;
    std::vector<std::string> words; // the command, then nothing else
    std::vector<Source> sources;
};

int UsageError(const std::string& message)
{
    std::fprintf(stderr, "%s: %s\n", kProgram, message.c_str());
    std::fprintf(stderr, "Try '%s --help' for more information.\n", kProgram);
    return STATUS_TROUBLE;
}

struct LongOption {
    const char* name;
    bool* flag;      // set by the option; null for the ones handled apart
    bool takes_text; // --expression
};

// Reads the command line in the manner of getopt_long with permutation:
// options may stand anywhere before "--". Returns -1 to go on, or the exit
// status when the run ends here (--help, --version, a usage error).
int ParseArguments(int argc, char** argv, Options& options)
{
    bool help = false;
    bool version = false;
    bool expression = false;
    const LongOption long_options[] = {
        {"allow-any-property", &options.allow_any_property, false},
        {"trace", &options.trace, false},
        {"quiet", &options.quiet, false},
        {"help", &help, false},
        {"version", &version, false},
        {"expression", &expression, true},
    };
    bool options_done = false;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (options_done || arg == "-" || arg.size() < 2 || arg[0] != '-') {
            if (options.words.empty())
                options.words.push_back(arg);
            else if (arg == "-")
                options.sources.push_back(Source{Source::STANDARD_INPUT, arg});
            else
                options.sources.push_back(Source{Source::FILE_PATH, arg});
            continue;
        }
        if (arg == "--") {
            options_done = true;
            continue;
        }
        if (arg[1] == '-') {
            const std::size_t equals = arg.find('=');
            const std::string name =
                arg.substr(2, equals == std::string::npos ? std::string::npos : equals - 2);
            const LongOption* found = nullptr;
            for (const LongOption& candidate : long_options)
                if (name == candidate.name) found = &candidate;
            if (found == nullptr) return UsageError("unrecognized option '" + arg + "'");
            if (found->takes_text) {
                std::string text;
                if (equals != std::string::npos) {
                    text = arg.substr(equals + 1);
                } else if (i + 1 < argc) {
                    text = argv[++i];
                } else {
                    return UsageError("option '--" + name + "' requires an argument");
                }
                options.sources.push_back(Source{Source::INLINE_TEXT, text});
                continue;
            }
            if (equals != std::string::npos)
                return UsageError("option '--" + name + "' doesn't allow an argument");
            *found->flag = true;
            if (help) {
                std::fputs(kUsage, stdout);
                return STATUS_YES;
            }
            if (version) {
                std::printf("%s (KestHardwareTestUtils) %s\n", kProgram, KEST_MHS_VERSION);
                return STATUS_YES;
            }
            continue;
        }
        // A cluster of short options; -e takes the rest of the word or the
        // next argument as its text.
        for (std::size_t k = 1; k < arg.size(); ++k) {
            const char letter = arg[k];
            if (letter == 'q') {
                options.quiet = true;
            } else if (letter == 'e') {
                std::string text;
                if (k + 1 < arg.size())
                    text = arg.substr(k + 1);
                else if (i + 1 < argc)
                    text = argv[++i];
                else
                    return UsageError("option requires an argument -- 'e'");
                options.sources.push_back(Source{Source::INLINE_TEXT, text});
                break;
            } else {
                return UsageError(std::string("invalid option -- '") + letter + "'");
            }
        }
    }
    return -1;
}

// Reads a whole stream. A NUL byte makes it a binary file: the library works
// on C strings, so such a text would be cut short without anyone noticing.
// Reading stops at the first NUL, which also keeps a device like /dev/zero
// from running on for ever.
bool ReadStream(std::FILE* stream, const std::string& name, std::string& content)
{
    std::vector<char> buffer(1 << 16);
    for (;;) {
        const std::size_t count = std::fread(buffer.data(), 1, buffer.size(), stream);
        if (count > 0) {
            const void* nul = std::memchr(buffer.data(), '\0', count);
            if (nul != nullptr) {
                const std::size_t before =
                    static_cast<std::size_t>(static_cast<const char*>(nul) - buffer.data());
                content.append(buffer.data(), before);
                // Line ends counted as the statements count them: CR LF, LF
                // or a lone CR.
                std::size_t line = 1;
                for (std::size_t i = 0; i < content.size(); ++i) {
                    if (content[i] == '\n' ||
                        (content[i] == '\r' && (i + 1 == content.size() || content[i + 1] != '\n')))
                        ++line;
                }
                std::fprintf(stderr, "%s: %s: binary file (NUL byte on line %s), not a description\n",
                             kProgram, name.c_str(), std::to_string(line).c_str());
                return false;
            }
            content.append(buffer.data(), count);
        }
        if (count < buffer.size()) {
            if (std::ferror(stream)) {
                std::fprintf(stderr, "%s: %s: %s\n", kProgram, name.c_str(), std::strerror(errno));
                return false;
            }
            if (std::feof(stream)) return true;
        }
    }
}

bool ReadSource(const Source& source, std::string& content)
{
    if (source.kind == Source::INLINE_TEXT) {
        content = source.argument;
        return true;
    }
    if (source.kind == Source::STANDARD_INPUT) {
#if defined(_WIN32)
        _setmode(_fileno(stdin), _O_BINARY);
#endif
        return ReadStream(stdin, source.Name(), content);
    }
    errno = 0;
    std::FILE* file = std::fopen(source.argument.c_str(), "rb");
    if (file == nullptr) {
        std::fprintf(stderr, "%s: %s: %s\n", kProgram, source.argument.c_str(), std::strerror(errno));
        return false;
    }
    const bool ok = ReadStream(file, source.Name(), content);
    std::fclose(file);
    return ok;
}

// The text the library is given, and for statement number n (from 1) the
// line it stands on. Statements are counted as the library splits: every
// ';' ends one, and a non-empty rest after the last is one more.
struct StatementText {
    std::string text;
    std::vector<int> line_of;

    int LineOf(int statement) const
    {
        if (line_of.empty()) return 1;
        if (statement < 1) return line_of.front();
        if (static_cast<std::size_t>(statement) > line_of.size()) return line_of.back();
        return line_of[static_cast<std::size_t>(statement) - 1];
    }
};

StatementText ToStatementText(const std::string& content)
{
    StatementText out;
    out.text.reserve(content.size());
    int line = 1;
    bool rest = false; // characters since the last statement end
    for (std::size_t i = 0; i < content.size(); ++i) {
        const char c = content[i];
        const bool line_break = c == '\n' || c == '\r';
        if (c == '\r' && i + 1 < content.size() && content[i + 1] == '\n') ++i; // CR LF is one break
        if (line_break || c == ';') {
            out.text += ';';
            out.line_of.push_back(line);
            if (line_break) ++line;
            rest = false;
        } else {
            out.text += c;
            rest = true;
        }
    }
    if (rest) out.line_of.push_back(line);
    return out;
}

// A report or trace without the line breaks some of them begin or end with.
std::string WithoutLineBreaks(const std::string& text)
{
    const std::size_t first = text.find_first_not_of("\r\n");
    if (first == std::string::npos) return std::string();
    const std::size_t last = text.find_last_not_of("\r\n");
    return text.substr(first, last - first + 1);
}

// Populates `mhs` from the source's content, writes its traces (when asked)
// and its errors to standard error, and returns the number of errors this
// population reported. The parser's counters grow across populations, so
// everything is measured from where they stood before.
int Populate(const Source& source, const std::string& content, Mhs& mhs, bool trace)
{
    const StatementText statements = ToStatementText(content);
    const int line_before = BaseParser::s_lineno;
    const int errors_before = BaseParser::s_numerr;
    const std::size_t first_report = BaseParser::GetReports().size();
    const std::size_t first_trace = Port_MsgManData::GetDebugLines().size();

    MhsTestUtil::PopulateMhsFromString(StringBase(statements.text.data(), statements.text.size()), &mhs);

    const std::string name = source.Name();
    if (trace) {
        const std::vector<std::string>& traces = Port_MsgManData::GetDebugLines();
        for (std::size_t i = first_trace; i < traces.size(); ++i)
            std::fprintf(stderr, "%s: trace: %s\n", name.c_str(), WithoutLineBreaks(traces[i]).c_str());
    }
    const std::vector<KestBase::ParseReport>& reports = BaseParser::GetReports();
    for (std::size_t i = first_report; i < reports.size(); ++i) {
        const int line = statements.LineOf(reports[i].line - line_before);
        std::fprintf(stderr, "%s:%d: error: %s\n", name.c_str(), line,
                     WithoutLineBreaks(reports[i].text).c_str());
    }
    return BaseParser::s_numerr - errors_before;
}

void WriteOut(const StringBase& text)
{
    std::fwrite(text.GetString(), 1, text.GetLength(), stdout);
}

int RunCheck(const Options& options, const std::vector<std::string>& contents)
{
    Mhs container;
    Mhs contained;
    // Both are populated, so that every error of either is shown at once.
    const int container_errors = Populate(options.sources[0], contents[0], container, options.trace);
    const int contained_errors = Populate(options.sources[1], contents[1], contained, options.trace);
    if (container_errors != 0 || contained_errors != 0) return STATUS_TROUBLE;

    const std::string container_name = options.sources[0].Name();
    if (MhsTestUtil::DoesMhsIncludeMhs(&container, &contained)) {
        if (!options.quiet)
            std::printf("%s includes %s\n", container_name.c_str(), options.sources[1].Name().c_str());
        return STATUS_YES;
    }
    if (!options.quiet) {
        const StringBase why = MhsInclusion::Explain(&container, &contained);
        std::printf("%s ", container_name.c_str());
        if (why.IsEmpty())
            std::printf("does not include %s", options.sources[1].Name().c_str());
        else
            WriteOut(why);
        std::fputc('\n', stdout);
    }
    return STATUS_NO;
}

// The description is printed even when it reported errors: what did get in
// is what one wants to see then.
int RunParse(const Options& options, const std::vector<std::string>& contents)
{
    Mhs mhs;
    const int errors = Populate(options.sources[0], contents[0], mhs, options.trace);
    WriteOut(MhsInclusion::PrintMhs(&mhs));
    return errors != 0 ? STATUS_TROUBLE : STATUS_YES;
}

struct Command {
    const char* name;
    std::size_t operands;
    const char* const* operand_names;
    int (*run)(const Options&, const std::vector<std::string>&);
};

const char* const kCheckOperands[] = {"CONTAINER", "CONTAINED"};
const char* const kParseOperands[] = {"DESCRIPTION"};
const Command kCommands[] = {
    {"check", 2, kCheckOperands, RunCheck},
    {"parse", 1, kParseOperands, RunParse},
};

int Run(int argc, char** argv)
{
    Options options;
    const int early = ParseArguments(argc, argv, options);
    if (early >= 0) return early;
    if (options.words.empty()) return UsageError("missing command");

    const std::string& word = options.words[0];
    const Command* command = nullptr;
    for (const Command& candidate : kCommands)
        if (word == candidate.name) command = &candidate;
    if (command == nullptr) return UsageError("unknown command '" + word + "'");
    if (options.sources.size() < command->operands)
        return UsageError(word + ": missing " + command->operand_names[options.sources.size()] + " operand");
    if (options.sources.size() > command->operands) {
        const Source& extra = options.sources[command->operands];
        return UsageError("extra operand '" +
                          (extra.kind == Source::INLINE_TEXT ? extra.Name() : extra.argument) + "'");
    }
    std::size_t from_stdin = 0;
    for (const Source& source : options.sources)
        if (source.kind == Source::STANDARD_INPUT) ++from_stdin;
    if (from_stdin > 1) return UsageError("standard input ('-') can be read only once");

    std::vector<std::string> contents(options.sources.size());
    for (std::size_t i = 0; i < options.sources.size(); ++i)
        if (!ReadSource(options.sources[i], contents[i])) return STATUS_TROUBLE;

    if (options.allow_any_property && Port_Env::SetEnv(kAllowAnyPropertyVariable, "1") != 0) {
        std::fprintf(stderr, "%s: cannot set %s\n", kProgram, kAllowAnyPropertyVariable);
        return STATUS_TROUBLE;
    }
    return command->run(options, contents);
}

} // namespace

int main(int argc, char** argv)
{
    int status = STATUS_TROUBLE;
    try {
        status = Run(argc, argv);
    } catch (const std::exception& error) {
        std::fflush(stdout);
        std::fprintf(stderr, "%s: %s\n", kProgram, error.what());
        return STATUS_TROUBLE;
    }
    // A full disk or a closed pipe must not pass for a clean answer.
    if (std::fflush(stdout) != 0 || std::ferror(stdout)) {
        std::fprintf(stderr, "%s: write error: %s\n", kProgram, std::strerror(errno));
        return STATUS_TROUBLE;
    }
    return status;
}
