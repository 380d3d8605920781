// The command line: the option table, with the commands that take each
// option; getopt_long's refusals in glibc's words whatever the C library;
// --help and --version.
#include "Options.h"

#include "Sources.h"

#include <KestHardwareTestUtils/MhsPopulation.h>

#include <getopt.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#ifndef KEST_MHS_VERSION
// Stands in when the build defines no version. --version hands it to printf for a %s, so a
// definition given by the build has to be a quoted string.
#define KEST_MHS_VERSION "unknown"
#endif

namespace KestMhs {

namespace {

using KestHardwareTestUtils::kAllowAnyPropertyVariable;

// The help comes in two parts, around the name of the variable that
// --allow-any-property sets, so that the name is the library's own.
// clang-format off
const char* const kHelpBeforeVariable =
    "Usage: kest-mhs [OPTION]... check CONTAINER CONTAINED\n"
    "  or:  kest-mhs [OPTION]... check --absent CONTAINER ABSENT\n"
    "  or:  kest-mhs [OPTION]... parse DESCRIPTION\n"
    "  or:  kest-mhs [OPTION]... diff FIRST SECOND\n"
    "  or:  kest-mhs [OPTION]... golden pending|review [DIR]...\n"
    "  or:  kest-mhs [OPTION]... golden accept|reject --all | FILE...\n"
    "  or:  kest-mhs [OPTION]... golden unreferenced --references=DIR [FOLDER]...\n"
    "  or:  kest-mhs [OPTION]... fmt DESCRIPTION...\n"
    "Check whether the CONTAINER description includes the CONTAINED one (or,\n"
    "with --absent, holds nothing of the ABSENT one), populate a DESCRIPTION and\n"
    "print it back in the statement syntax, list how the FIRST and SECOND\n"
    "descriptions differ ('-' only in FIRST, '+' only in SECOND; order and\n"
    "spacing never differ), or lay DESCRIPTIONs out anew (fmt: one statement a\n"
    "line, block entries indented by two blanks, every comment kept; what they\n"
    "say never changes).\n"
    "\n"
    "golden works on the golden and received files of MatchesGoldenMhs under\n"
    "each DIR (default .), recursively, skipping hidden folders: pending lists the\n"
    "received files that wait (exit 1 when any do), review shows each one's\n"
    "differences from its golden file and, on a terminal, asks to accept,\n"
    "reject, skip or quit; accept writes each golden file from its received file,\n"
    "reject removes received files (a FILE names either); unreferenced lists the\n"
    "golden and received files that no list in DIR names, lists that test runs\n"
    "with KEST_GOLDEN_REFERENCES=DIR write.\n"
    "\n"
    "Each description is a FILE, '-' for standard input, or -e TEXT. A line\n"
    "break ends a statement as ';' does; CR LF, LF and CR line ends are accepted,\n"
    "and a UTF-8 byte-order mark that starts a file or standard input is skipped.\n"
    "\n"
    "Options:\n"
    "  -e, --expression=TEXT   take a description from TEXT instead of a file\n"
    "      --format=FORMAT     write the answer as 'text' (the default), as\n"
    "                          'json': one JSON document on standard output,\n"
    "                          with the parse errors in it, as 'sarif': one\n"
    "                          SARIF 2.1.0 log, or as 'github': GitHub Actions\n"
    "                          workflow commands (::error file=F,line=L,...)\n"
    "      --color=WHEN        colour the text format's errors, warnings and\n"
    "                          notes as GCC does, and diff's '-' and '+' lines:\n"
    "                          'auto' (the default: on a terminal, unless\n"
    "                          NO_COLOR is set or TERM is dumb), 'always' or\n"
    "                          'never'\n"
    "      --allow-any-property\n"
    "                          set ";
// Begins in the middle of a line: the first part stops after "set " without a line break, so the
// variable's name and this "=1 for this run:" complete that line. A line break added at either
// join would split the sentence.
const char* const kHelpAfterVariable =
                                   "=1 for this run:\n"
    "                          admits sub-properties on instance PARAMETER and PORT\n"
    "                          statements and system parameters other than VERSION\n"
    "      --trace             print the library's debug traces to standard error\n"
    "      --strict            check: apply no lax rule (the default): a kind the\n"
    "                          container lacks entirely, a container entry without\n"
    "                          sub-properties, an expected instance without\n"
    "                          PARAMETER INSTANCE, and one whose container instance\n"
    "                          has another IP name, each fail\n"
    "      --lax               check: decide by the lax rules, under which those\n"
    "                          pass; an empty side still fails. Of --strict and\n"
    "                          --lax, the last one given wins\n"
    "      --absent            check: whether CONTAINER holds no instance and no\n"
    "                          entry of ABSENT (an instance of nothing but its\n"
    "                          PARAMETER INSTANCE must be missing, an entry must\n"
    "                          match none); --strict and --lax change nothing here\n"
    "      --accept-warnings   check: check a CONTAINED (or ABSENT) that populates\n"
    "                          with warnings; without it, one that does fails the\n"
    "                          check (exit status 1)\n"
    "      --max-shortfalls=N  check, diff: name at most N shortfalls or differences\n"
    "                          (20 by default, 0 for every one; the JSON document\n"
    "                          names every one unless this is given)\n"
    "      --ignore=PATTERN    check, diff: leave out of both sides what PATTERN\n"
    "                          names, '[INSTANCE: ]BEGIN IPNAME' or\n"
    "                          '[INSTANCE: ]KEYWORD NAME[, SUBNAME]', with '*' and\n"
    "                          '?' in names ('PARAMETER C_BUILD_*', 'cpu_*: PORT\n"
    "                          dbg_*', 'PORT *, CLK_FREQ'); repeatable. A pattern\n"
    "                          that does not read so, or matches nothing, fails\n"
    "      --placeholders      check, diff: a value of CONTAINED (ABSENT, SECOND)\n"
    "                          may be ${any}, ${number} or ${glob:PATTERN}\n"
    "      --numeric           check, diff: values that both read as integers\n"
    "                          (decimal, 0x hex, 0b binary) compare by value\n"
    "      --werror            make warnings fail as errors do (exit status 2),\n"
    "                          --accept-warnings or not\n"
    "      --check             fmt: print nothing but the name of each\n"
    "                          description that would change (exit status 1)\n"
    "      --diff              fmt: show each change as a unified diff (exit\n"
    "                          status 1 when there is one)\n"
    "      --in-place          fmt: rewrite each FILE that would change, through a\n"
    "                          temporary file renamed over it\n"
    "  -q, --quiet             check, diff: print nothing, in either format, and\n"
    "                          only set the exit status\n"
    "      --all               golden accept, reject: every received file under .\n"
    "      --references=DIR    golden unreferenced: the folder of the lists\n"
    "      --delete            golden unreferenced: remove the files it lists\n"
    "      --help              display this help and exit\n"
    "      --version           output version information and exit\n"
    "\n"
    "An option that the command does not take (--strict for diff) is a usage\n"
    "error.\n"
    "\n"
    "Parse errors go to standard error as SOURCE:LINE:COLUMN: error: TEXT, SOURCE\n"
    "being the file name, <stdin> or <text> (<text 1>, <text 2>, ... when there\n"
    "are several -e texts), LINE and COLUMN (in bytes, from 1) those of the first\n"
    "non-blank character of the statement; warnings (what reads legally but is\n"
    "almost always a mistake) as SOURCE:LINE:COLUMN: warning: TEXT; a hint as\n"
    "SOURCE:LINE:COLUMN: note: TEXT after its error or warning. When check finds\n"
    "CONTAINED is not included, it ends the explanation with a line\n"
    "CONTAINED:LINE:COLUMN: error: expected ... for each statement it names (an\n"
    "expectation that describes nothing is not included, nor is any expectation\n"
    "in an empty CONTAINER), or with --absent ABSENT:LINE:COLUMN: error: not\n"
    "expected ...; diff ends its own with a FILE:LINE: line for each side of each\n"
    "difference. Warnings of CONTAINER, and of either side of diff, change no\n"
    "answer but under --werror.\n"
    "\n"
    "Exit status: check gives 0 if CONTAINER includes CONTAINED (with --absent,\n"
    "holds nothing of ABSENT), 1 if not (the reason on standard output); diff\n"
    "gives 0 if FIRST and SECOND are equal, 1 if not (the differences on standard\n"
    "output); parse gives 0 when DESCRIPTION populates without errors; fmt gives\n"
    "0, or with --check or --diff 1 when a description would change. All give 2\n"
    "on a usage error, an unreadable or binary file, or a description with parse\n"
    "errors (or, with --werror, warnings).\n";
// clang-format on

// Long options have codes of their own, apart from their short forms, so
// that a complaint names the form that was typed.
enum OptionCode {
    // Short forms use their own letter as code, because that is what getopt_long returns for them.
    // A letter added here also needs a place in kShortOptions and in its row of kOptionRows.
    SHORT_EXPRESSION = 'e',
    SHORT_QUIET = 'q',
    // Starting at 256 keeps each long code clear of the letters, of the 1 that marks an operand,
    // and of '?' and ':' which report a refusal. The codes below count on from it (LONG_ABSENT is
    // 257), so their order carries no meaning.
    LONG_ALLOW_ANY_PROPERTY = 256,
    LONG_ABSENT,
    LONG_ACCEPT_WARNINGS,
    LONG_EXPRESSION,
    LONG_FORMAT,
    LONG_HELP,
    LONG_IGNORE,
    LONG_LAX,
    LONG_MAX_SHORTFALLS,
    LONG_NUMERIC,
    LONG_PLACEHOLDERS,
    LONG_QUIET,
    LONG_STRICT,
    LONG_TRACE,
    LONG_VERSION,
    LONG_WERROR,
    LONG_ALL,
    LONG_DELETE,
    LONG_REFERENCES,
    // These two are options of fmt and have nothing to do with the CHECK and DIFF bits below,
    // which stand for the commands of the same names.
    LONG_CHECK,
    LONG_DIFF,
    LONG_IN_PLACE,
    LONG_COLOR,
};

// The commands, as the options table names them: one bit each.
enum CommandBit : unsigned {
    CHECK = 1u << 0,
    PARSE = 1u << 1,
    DIFF = 1u << 2,
    GOLDEN = 1u << 3,
    FMT = 1u << 4,
    // Leaves out GOLDEN in spite of its name: the value is 1 + 2 + 4 + 16 = 23, without the 8.
    // Rows for options that golden takes as well have to add GOLDEN themselves, as "help" does.
    EVERY_COMMAND = CHECK | PARSE | DIFF | FMT,
};
// Ties the command word as typed to its bit, so that RefuseOptionsNotFor can test it against a
// row's commands.
struct CommandName {
    const char* name;
    CommandBit bit;
};
// A command missing from this table has no bit, and RefuseOptionsNotFor then lets every option
// through for it. A new command therefore needs an entry here as well as a bit.
const CommandName kCommandNames[] = {
    {"check", CHECK}, {"parse", PARSE}, {"diff", DIFF}, {"fmt", FMT}, {"golden", GOLDEN}};

// One row per option: its forms, and the commands that take it. An option
// is added by adding a row; given to a command outside its row, it is a
// usage error, since an option that changes nothing would pass silently
// for one that did.
struct OptionRow {
    const char* name; // the long form, without "--"
    // Either no_argument or required_argument. Besides steering getopt_long, it decides which of
    // two complaints OptionError makes about the option.
    int has_arg;
    int code;          // the long form's code
    // The 0 has to be tested before comparing, since it means that no short form exists; RowOf
    // does so.
    int letter;        // the short form's code, or 0
    // Plays no part while the arguments are read, since the command may come after its options;
    // RefuseOptionsNotFor tests it once both are known.
    unsigned commands; // CommandBit, or'ed
};
// Each row also needs a case in TakeOption, or its code would fall to the default there and be
// reported as a refused option. getopt_long takes an unambiguous start of a name too, so "--max=5"
// yields the code of "max-shortfalls", and later complaints spell the name in full.
const OptionRow kOptionRows[] = {
    {"absent", no_argument, LONG_ABSENT, 0, CHECK},
    {"accept-warnings", no_argument, LONG_ACCEPT_WARNINGS, 0, CHECK},
    {"all", no_argument, LONG_ALL, 0, GOLDEN},
    {"allow-any-property", no_argument, LONG_ALLOW_ANY_PROPERTY, 0, EVERY_COMMAND | GOLDEN},
    {"delete", no_argument, LONG_DELETE, 0, GOLDEN},
    {"expression", required_argument, LONG_EXPRESSION, SHORT_EXPRESSION, EVERY_COMMAND},
    {"format", required_argument, LONG_FORMAT, 0, CHECK | PARSE | DIFF | GOLDEN},
    {"help", no_argument, LONG_HELP, 0, EVERY_COMMAND | GOLDEN},
    {"ignore", required_argument, LONG_IGNORE, 0, CHECK | DIFF},
    {"lax", no_argument, LONG_LAX, 0, CHECK},
    {"max-shortfalls", required_argument, LONG_MAX_SHORTFALLS, 0, CHECK | DIFF},
    {"numeric", no_argument, LONG_NUMERIC, 0, CHECK | DIFF},
    {"placeholders", no_argument, LONG_PLACEHOLDERS, 0, CHECK | DIFF},
    {"quiet", no_argument, LONG_QUIET, SHORT_QUIET, CHECK | DIFF},
    {"references", required_argument, LONG_REFERENCES, 0, GOLDEN},
    {"strict", no_argument, LONG_STRICT, 0, CHECK},
    {"trace", no_argument, LONG_TRACE, 0, EVERY_COMMAND},
    {"version", no_argument, LONG_VERSION, 0, EVERY_COMMAND | GOLDEN},
    {"werror", no_argument, LONG_WERROR, 0, EVERY_COMMAND},
    {"check", no_argument, LONG_CHECK, 0, FMT},
    {"diff", no_argument, LONG_DIFF, 0, FMT},
    {"in-place", no_argument, LONG_IN_PLACE, 0, FMT},
    {"color", required_argument, LONG_COLOR, 0, EVERY_COMMAND},
};

// getopt_long's table, made from the rows once.
const option* LongOptions()
{
    // Built on the first call and kept for the whole run: getopt_long and OptionError hold
    // pointers into the vector, so it must not change or go away once handed out.
    static const std::vector<option> table = [] {
        std::vector<option> made;
        // The null third field is getopt_long's flag pointer. Being null, it makes the call return
        // the row's code instead of storing it and returning 0.
        for (const OptionRow& row : kOptionRows)
            made.push_back(option{row.name, row.has_arg, nullptr, row.code});
        // The entry with a null name ends the table. Both getopt_long and the loop in OptionError
        // read on until they meet it, as neither is told a length.
        made.push_back(option{nullptr, 0, nullptr, 0});
        return made;
    }();
    return table.data();
}

// The row of a code getopt_long returned, long or short; null for none.
const OptionRow* RowOf(int code)
{
    // Testing for a letter of 0 keeps rows without a short form from matching a code of 0. The
    // codes for an operand (1) and for a refusal ('?' or ':') match no row, which ParseArguments
    // relies on to leave them out of the options given.
    for (const OptionRow& row : kOptionRows)
        if (row.code == code || (row.letter != 0 && row.letter == code)) return &row;
    return nullptr;
}

// '-': operands come back in place (code 1), since the order of -e texts
// and file operands decides which is the container. ':': a missing
// argument is told apart, and nothing is printed by getopt_long itself,
// whose wording differs between C libraries.
const char kShortOptions[] = "-:e:q";

void WriteHelp()
{
    // fputs adds no line break of its own, so the three pieces join into one text with the
    // variable's name in mid-sentence.
    std::fputs(kHelpBeforeVariable, stdout);
    std::fputs(kAllowAnyPropertyVariable, stdout);
    std::fputs(kHelpAfterVariable, stdout);
}

// What getopt_long refused, in glibc's words. The code it returns for a
// long option given an argument it does not take is '?' in glibc and ':' in
// the BSD code of mingw-w64; the option's own has_arg tells either way.
int OptionError(char* const* argv)
{
    // Long options are looked up first. When one is refused over its argument, optopt holds its
    // code from the table, 256 or more, which no short letter can equal, so a refused letter
    // passes through this loop without a match.
    for (const option* o = LongOptions(); o->name != nullptr; ++o) {
        if (o->val != optopt) continue;
        const std::string name = std::string("'--") + o->name + "'";
        return UsageError(
            "option " + name +
            (o->has_arg == no_argument ? " doesn't allow an argument" : " requires an argument"));
    }
    // An optopt of 0 means that the long name itself was not accepted, so there is no row to name.
    // getopt_long has already stepped past the word, which is why it is found at optind - 1.
    if (optopt == 0) return UsageError(std::string("unrecognized option '") + argv[optind - 1] + "'");
    const std::string letter(1, static_cast<char>(optopt));
    // -e is the one short form that takes an argument, so it alone can lack one: a final "-e" ends
    // here, while "-x" goes on to the complaint below. Another short form with an argument would
    // have to be added to this test.
    if (optopt == SHORT_EXPRESSION) return UsageError("option requires an argument -- '" + letter + "'");
    return UsageError("invalid option -- '" + letter + "'");
}

// A value of --format, or a start of one, as GNU tools take the arguments
// of their options. No two names share a first letter, so a start of one is
// a start of no other.
int TakeFormat(const char* value, Options& options)
{
    // The two arrays run in parallel: the index of a matching name picks its format, so they must
    // keep the same order and length, and the loop's 4 must follow them.
    const char* const names[] = {"text", "json", "sarif", "github"};
    const Format formats[] = {FORMAT_TEXT, FORMAT_JSON, FORMAT_SARIF, FORMAT_GITHUB};
    const std::size_t length = std::strlen(value);
    for (int i = 0; i < 4; ++i) {
        // Comparing only as many characters as were typed is what admits a start: "js" matches
        // "json" on two characters, while "jsonx" fails on the fifth, against the terminating
        // null. An empty value would match the first name on zero characters, hence the test of
        // the length.
        if (length == 0 || std::strncmp(value, names[i], length) != 0) continue;
        options.format = formats[i];
        return -1;
    }
    return UsageError(
        std::string("invalid argument '") + value +
        "' for '--format'\nValid arguments are:\n  - 'text'\n  - 'json'\n  - 'sarif'\n  - 'github'");
}

// A value of --color, or a start of one that no other value shares ("a"
// starts two).
int TakeColor(const char* value, Options& options)
{
    // Parallel arrays again, with the loop below bound to their length of 3.
    const char* const names[] = {"auto", "always", "never"};
    const ColorMode modes[] = {COLOR_AUTO, COLOR_ALWAYS, COLOR_NEVER};
    const std::size_t length = std::strlen(value);
    // All the names are tried and the matches counted, unlike in TakeFormat, where the first match
    // is enough. "al" gives one start and is taken as "always"; "a" gives two and is ambiguous; an
    // empty value gives none and is invalid.
    int found = -1, starts = 0;
    for (int i = 0; i < 3; ++i)
        if (length != 0 && std::strncmp(value, names[i], length) == 0) {
            found = i;
            ++starts;
        }
    // `found` holds the last match, so it names the user's choice only when there was exactly one.
    if (starts == 1) {
        options.color = modes[found];
        return -1;
    }
    return UsageError(std::string(starts > 1 ? "ambiguous" : "invalid") + " argument '" + value +
                      "' for '--color'\nValid arguments are:\n  - 'auto'\n  - 'always'\n  - 'never'");
}

// A count of shortfalls: digits only, as many as a size holds.
int TakeMaxShortfalls(const char* value, Options& options)
{
    std::size_t count = 0;
    // Converting -1 to an unsigned type gives its largest value, whatever the width of
    // std::size_t.
    const std::size_t limit = static_cast<std::size_t>(-1);
    // An empty value would pass through the loop without meeting a bad character, so it is ruled
    // out beforehand.
    bool valid = *value != '\0';
    for (const char* p = value; valid && *p != '\0'; ++p) {
        // For a character that is not a digit this wraps to a large number, which is well defined
        // for an unsigned type. The next line clears `valid` in the same pass, so the result is
        // not used.
        const std::size_t digit = static_cast<std::size_t>(*p - '0');
        // The limit is tested before multiplying, since afterwards a wrapped count could not be
        // told from a real one. With 64 bits the limit ends in 1615: a count of
        // 1844674407370955161 may still take a 5, but for a 6 the bound drops to
        // 1844674407370955160 and the value is refused. Signs and blanks are refused too, as in
        // "+5" or " 5".
        valid = *p >= '0' && *p <= '9' && count <= (limit - digit) / 10;
        count = count * 10 + digit;
    }
    if (!valid) return UsageError(std::string("invalid argument '") + value + "' for '--max-shortfalls'");
    options.max_shortfalls = count;
    // Records that the number was typed, since a typed 20 looks the same as the default.
    options.max_shortfalls_given = true;
    return -1;
}

// The first operand names the command; the others are descriptions.
void TakeOperand(const char* word, Options& options)
{
    // An empty command marks that none has been seen yet. Once it is set, each further word
    // becomes a source, in the order typed; for golden that includes its action, so "golden
    // pending DIR" stores "pending" and "DIR" as two file paths.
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
    // A case that returns -1 lets ParseArguments read on; the others pass on the status that ends
    // the run. optarg is meaningful just for operands and for options whose row says
    // required_argument.
    switch (code) {
    // The code 1 comes from the leading '-' in kShortOptions, which has each operand handed over
    // where it stands among the options.
    case 1: TakeOperand(optarg, options); return -1;
    case SHORT_EXPRESSION:
    case LONG_EXPRESSION:
        // A text goes straight into the sources and cannot become the command, so in "-e TEXT
        // check FILE" the command is still "check", and TEXT comes before FILE as the container.
        options.sources.push_back(Source{Source::INLINE_TEXT, optarg, std::string()});
        return -1;
    case SHORT_QUIET:
    case LONG_QUIET: options.quiet = true; return -1;
    case LONG_ALLOW_ANY_PROPERTY: options.allow_any_property = true; return -1;
    case LONG_TRACE: options.trace = true; return -1;
    // --strict and --lax write the same field, so the later one simply overwrites the earlier.
    case LONG_STRICT: options.strict = true; return -1;
    case LONG_LAX: options.strict = false; return -1;
    case LONG_ACCEPT_WARNINGS: options.accept_warnings = true; return -1;
    case LONG_ABSENT: options.absent = true; return -1;
    case LONG_WERROR: options.werror = true; return -1;
    case LONG_ALL: options.all = true; return -1;
    case LONG_DELETE: options.delete_files = true; return -1;
    // A repeated --references replaces the folder given before, whereas each --ignore below adds
    // to a list.
    case LONG_REFERENCES: options.references = optarg; return -1;
    case LONG_CHECK: options.fmt_check = true; return -1;
    case LONG_DIFF: options.fmt_diff = true; return -1;
    case LONG_IN_PLACE: options.fmt_in_place = true; return -1;
    case LONG_IGNORE: options.ignore.push_back(optarg); return -1;
    case LONG_PLACEHOLDERS: options.placeholders = true; return -1;
    case LONG_NUMERIC: options.numeric = true; return -1;
    case LONG_MAX_SHORTFALLS: return TakeMaxShortfalls(optarg, options);
    case LONG_FORMAT: return TakeFormat(optarg, options);
    case LONG_COLOR: return TakeColor(optarg, options);
    // Help and version end the run as soon as they are reached, before anything after them is
    // read: "--help --bogus" prints the help and succeeds, while "--bogus --help" is a usage
    // error.
    case LONG_HELP: WriteHelp(); return STATUS_YES;
    case LONG_VERSION:
        std::printf("%s (KestHardwareTestUtils) %s\n", kProgram, KEST_MHS_VERSION);
        return STATUS_YES;
    // The refusals '?' and ':' arrive here. Which of the two it was is not passed on, since
    // OptionError works from optopt and the table.
    default: return OptionError(argv);
    }
}

} // namespace

// `message` comes without the program's name and without a final line break, though it may span
// several lines, as the lists of valid arguments do. It is printed through %s, so a percent sign
// that the user typed comes out as it stands.
int UsageError(const std::string& message)
{
    std::fprintf(stderr, "%s: %s\n", kProgram, message.c_str());
    std::fprintf(stderr, "Try '%s --help' for more information.\n", kProgram);
    return STATUS_TROUBLE;
}

// To be called after ParseArguments has returned -1, for `command` and `given` are complete only
// then: in "--strict diff A B" the option is read before the command is known.
int RefuseOptionsNotFor(const Options& options)
{
    unsigned command = 0;
    for (const CommandName& candidate : kCommandNames)
        if (options.command == candidate.name) command = candidate.bit;
    // An unknown or absent command has no bit to test the options against; the -1 says nothing
    // about whether the command exists, which the caller has to settle.
    if (command == 0) return -1;
    for (int code : options.given) {
        // The pointer can be followed without a test because ParseArguments puts a code into
        // `given` only when RowOf finds a row for it. Other code that fills `given` has to keep to
        // that.
        const OptionRow& row = *RowOf(code);
        // One common bit is enough to accept the option. For --strict with diff, CHECK (1) and
        // DIFF (4) share none, so the result is 0 and the option is refused.
        if ((row.commands & command) != 0) continue;
        // The code tells which form was typed: with parse, 'q' is reported as "-q" and LONG_QUIET
        // as "--quiet". Rows without a short form have a letter of 0, which equals no code in
        // `given`, so they take the long form.
        const std::string form =
            code == row.letter ? std::string("-") + static_cast<char>(code) : std::string("--") + row.name;
        return UsageError(form + " does not apply to " + options.command);
    }
    return -1;
}

// Reads and stores, but does not check whether the command exists, takes the options or has the
// right number of operands.
int ParseArguments(int argc, char** argv, Options& options)
{
    // Silences getopt_long's own messages, so that a refusal is reported once, by OptionError.
    opterr = 0;
    for (;;) {
        // The position is kept in getopt's global optind, which is not reset here, so a second
        // call in the same process would not start again from the first argument.
        const int code = getopt_long(argc, argv, kShortOptions, LongOptions(), nullptr);
        if (code == -1) break;
        // Operands and refusals have no row and are left out, which keeps `given` to codes that
        // RefuseOptionsNotFor can look up.
        if (RowOf(code) != nullptr) options.given.push_back(code);
        const int status = TakeOption(code, argv, options);
        // Every status of a finished run must be 0 or more, as a negative one means to go on;
        // success is among those that stop the loop.
        if (status >= 0) return status;
    }
    // Picks up what follows "--", where getopt_long stops; the operands before it have already
    // come through code 1. In "check -- -e.mhs b.mhs" this is what makes "-e.mhs" a file name
    // rather than an option.
    for (int i = optind; i < argc; ++i) TakeOperand(argv[i], options);
    // Naming waits until the list is complete, because a lone -e text is reported as <text> but
    // several are numbered. A run that ended in the loop above leaves its sources unnamed.
    NameSources(options.sources);
    return -1;
}

} // namespace KestMhs
