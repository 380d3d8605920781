// The commands: a table of them, each with its operands and what it writes
// in each format, and the run that reads the command line and the
// descriptions before handing them to the one named.
#include "Commands.h"

#include "Colour.h"
#include "Fmt.h"
#include "Golden.h"
#include "JsonOutput.h"
#include "Load.h"
#include "Options.h"
#include "Reports.h"
#include "Sources.h"
#include "TextOutput.h"
#include "Tool.h"

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

namespace KestMhs {

namespace {

using KestHardwareTestUtils::kAllowAnyPropertyVariable;
using KestHardwareTestUtils::MhsCheckOptions;
using KestHardwareTestUtils::MhsCheckReport;
using KestHardwareTestUtils::MhsDifferenceList;
using KestHardwareTestUtils::MhsInclusion;
using KestHardwareTestUtils::MhsShortfallList;

// How many shortfalls or differences an answer names: every one for 0, as
// GCC's -fmax-errors=0, and in the JSON document unless told how many.
std::size_t LimitOf(const Options& options, bool json)
{
    if (options.max_shortfalls == 0 || (json && !options.max_shortfalls_given)) return SIZE_MAX;
    return options.max_shortfalls;
}

// The check the options ask for. An empty side fails it, strict or lax.
MhsCheckOptions CheckOptionsOf(const Options& options, bool json)
{
    MhsCheckOptions check;
    check.strict = options.strict;
    check.accept_warnings = options.accept_warnings;
    check.max_shortfalls = LimitOf(options, json);
    check.ignore = options.ignore;
    check.placeholders = options.placeholders;
    check.numeric_values = options.numeric;
    return check;
}

// Inclusion, or with --absent absence. Under -q the answer alone is asked
// for, which stops at the first shortfall; otherwise one walk gives the
// answer, the explanation and the shortfalls.
int AnswerCheck(const Options& options, const std::vector<Description>& descriptions,
                const std::vector<Problem>& problems)
{
    const Description& container = descriptions[0];
    const Description& expected = descriptions[1];
    const bool json = options.format != FORMAT_TEXT; // a document: every shortfall
    const MhsCheckOptions check = CheckOptionsOf(options, json);
    const Mhs* first = container.mhs.get();
    const Mhs* second = expected.mhs.get();
    if (options.quiet) {
        const bool holds = options.absent ? MhsInclusion::Excludes(first, second, check)
                                          : MhsInclusion::Includes(first, second, check);
        return holds ? STATUS_YES : STATUS_NO;
    }
    const MhsCheckReport report = options.absent
                                      ? MhsInclusion::ExcludesReport(first, second, *expected.record, check)
                                      : MhsInclusion::IncludesReport(first, second, *expected.record, check);
    const bool holds = report.shortfalls.total == 0;
    if (json)
        WriteCheckReport(options, &report.shortfalls, holds, &expected, problems);
    else if (holds)
        WriteIncluded(container, expected, options.absent, !options.strict);
    else
        WriteNotIncluded(container, expected, report.explanation, report.shortfalls, options.absent);
    return holds ? STATUS_YES : STATUS_NO;
}

// An expectation with a warning fails unchecked, unless warnings are
// accepted: the GoogleTest text helpers answer so too. The JSON document
// has no shortfall then; its errors hold the warnings.
int AnswerWarnedExpectation(const Options& options, const std::vector<Description>& descriptions,
                            const std::vector<Problem>& problems)
{
    if (options.quiet) return STATUS_NO;
    if (options.format == FORMAT_TEXT) {
        WriteWarnedExpectation(descriptions[0], descriptions[1], options.absent);
    } else {
        const MhsShortfallList none;
        WriteCheckReport(options, &none, false, &descriptions[1], problems);
    }
    return STATUS_NO;
}

// A description with errors (or, with --werror, warnings) has no answer: in
// text they have been written already, in JSON the document holds them.
// Warnings of the container change nothing.
int RunCheck(const Options& options, std::vector<Description>& descriptions)
{
    const std::vector<Problem> problems = PopulateAll(options, descriptions);
    if (Fails(problems, options.werror)) {
        if (options.format != FORMAT_TEXT) WriteCheckReport(options, nullptr, false, nullptr, problems);
        return STATUS_TROUBLE;
    }
    if (!options.accept_warnings && !descriptions[1].record->Warnings().empty())
        return AnswerWarnedExpectation(options, descriptions, problems);
    return AnswerCheck(options, descriptions, problems);
}

// As check: under -q the answer alone, the differences only when there is
// something to write; equal descriptions write nothing, as diff does.
int AnswerDiffInText(const Options& options, const std::vector<Description>& descriptions)
{
    const Mhs* first = descriptions[0].mhs.get();
    const Mhs* second = descriptions[1].mhs.get();
    const MhsCheckOptions compare = CheckOptionsOf(options, false);
    if (MhsInclusion::Equals(first, second, compare)) return STATUS_YES;
    if (options.quiet) return STATUS_NO;
    WriteDifferences(descriptions[0], descriptions[1],
                     MhsInclusion::ExplainDifferences(first, second, compare),
                     MhsInclusion::Differences(first, second, compare));
    return STATUS_NO;
}

// The document lists every difference unless told how many.
int AnswerDiffInJson(const Options& options, const std::vector<Description>& descriptions,
                     const std::vector<Problem>& problems)
{
    const MhsDifferenceList list = MhsInclusion::Differences(
        descriptions[0].mhs.get(), descriptions[1].mhs.get(), CheckOptionsOf(options, true));
    WriteDiffReport(options, &list, &descriptions[0], &descriptions[1], problems);
    return list.total == 0 ? STATUS_YES : STATUS_NO;
}

int RunDiff(const Options& options, std::vector<Description>& descriptions)
{
    const std::vector<Problem> problems = PopulateAll(options, descriptions);
    if (Fails(problems, options.werror)) {
        if (options.format != FORMAT_TEXT) WriteDiffReport(options, nullptr, nullptr, nullptr, problems);
        return STATUS_TROUBLE;
    }
    if (options.format == FORMAT_TEXT) return AnswerDiffInText(options, descriptions);
    return AnswerDiffInJson(options, descriptions, problems);
}

// The description is printed even when it reported errors: what did get in
// is what one wants to see then.
int RunParse(const Options& options, std::vector<Description>& descriptions)
{
    const std::vector<Problem> problems = PopulateAll(options, descriptions);
    if (options.format == FORMAT_TEXT)
        WriteDescription(descriptions[0]);
    else
        WriteParseReport(options, &descriptions[0], problems);
    return Fails(problems, options.werror) ? STATUS_TROUBLE : STATUS_YES;
}

void UnreadCheck(const Options& options, const std::vector<Problem>& problems)
{
    WriteCheckReport(options, nullptr, false, nullptr, problems);
}

void UnreadParse(const Options& options, const std::vector<Problem>& problems)
{
    WriteParseReport(options, nullptr, problems);
}

void UnreadDiff(const Options& options, const std::vector<Problem>& problems)
{
    WriteDiffReport(options, nullptr, nullptr, nullptr, problems);
}

// One row per command; a command is added by adding a row, and its bit to
// the options table of Options.cpp, which says which options it takes.
struct Command {
    const char* name;
    std::size_t operands;
    const char* const* operand_names; // as a usage error names a missing one
    int (*run)(const Options&, std::vector<Description>&);
    // The JSON document of a run that ends before the command runs, a
    // description being unreadable, with the reason among its errors.
    void (*unread)(const Options&, const std::vector<Problem>&);
    // `operands` or more.
    bool more = false;
};

void UnreadFmt(const Options&, const std::vector<Problem>&) {}

const char* const kCheckOperands[] = {"CONTAINER", "CONTAINED"};
// check --absent names its second operand for what it holds.
const char* const kAbsenceOperands[] = {"CONTAINER", "ABSENT"};
const char* const kParseOperands[] = {"DESCRIPTION"};
const char* const kDiffOperands[] = {"FIRST", "SECOND"};
const char* const kFmtOperands[] = {"DESCRIPTION"};
const Command kCommands[] = {
    {"check", 2, kCheckOperands, RunCheck, UnreadCheck},
    {"parse", 1, kParseOperands, RunParse, UnreadParse},
    {"diff", 2, kDiffOperands, RunDiff, UnreadDiff},
    {"fmt", 1, kFmtOperands, RunFmt, UnreadFmt, true},
};

// fmt writes back files only, and in place it shows nothing.
int CheckFmtModes(const Options& options)
{
    if (!options.fmt_in_place) return -1;
    if (options.fmt_check || options.fmt_diff)
        return UsageError(std::string("--in-place and --") + (options.fmt_check ? "check" : "diff") +
                          " exclude each other");
    for (const Source& source : options.sources)
        if (source.kind != Source::FILE_PATH)
            return UsageError("--in-place rewrites files only, not " + source.name);
    return -1;
}

// -1 when the operands suit `command`, else the status of the usage error
// that says why.
int CheckOperands(const Options& options, const Command& command)
{
    const std::size_t given = options.sources.size();
    if (given < command.operands)
        return UsageError(options.command + ": missing " +
                          (options.absent ? kAbsenceOperands : command.operand_names)[given] + " operand");
    if (given > command.operands && !command.more) {
        const Source& extra = options.sources[command.operands];
        return UsageError("extra operand '" +
                          (extra.kind == Source::INLINE_TEXT ? extra.name : extra.argument) + "'");
    }
    std::size_t from_stdin = 0;
    for (const Source& source : options.sources)
        if (source.kind == Source::STANDARD_INPUT) ++from_stdin;
    if (from_stdin > 1) return UsageError("standard input ('-') can be read only once");
    return CheckFmtModes(options);
}

// Finds the command named and checks its operands: -1 to go on, with
// `command` set, or the exit status of a usage error.
int FindCommand(const Options& options, const Command*& command)
{
    if (options.command.empty()) return UsageError("missing command");
    command = nullptr;
    for (const Command& candidate : kCommands)
        if (options.command == candidate.name) command = &candidate;
    if (command == nullptr) return UsageError("unknown command '" + options.command + "'");
    const int refused = RefuseOptionsNotFor(options);
    if (refused >= 0) return refused;
    return CheckOperands(options, *command);
}

// Reads every description before any is populated, and stops at the first
// that cannot be read: -1 to go on, or the exit status.
int ReadAll(const Options& options, const Command& command, std::vector<Description>& descriptions)
{
    std::vector<Problem> problems;
    for (std::size_t i = 0; i < options.sources.size(); ++i) {
        descriptions[i].source = &options.sources[i];
        descriptions[i].mhs.reset(new Mhs);
        if (ReadSource(options.sources[i], descriptions[i].content, problems)) continue;
        if (options.format == FORMAT_TEXT)
            WriteProblem(problems.back());
        else
            command.unread(options, problems);
        return STATUS_TROUBLE;
    }
    return -1;
}

} // namespace

int Run(int argc, char** argv)
{
    Options options;
    const int early = ParseArguments(argc, argv, options);
    if (early >= 0) return early;
    if (options.command == "golden") {
        const int refused = RefuseOptionsNotFor(options);
        return refused >= 0 ? refused : RunGolden(options);
    }
    const Command* command = nullptr;
    const int refused = FindCommand(options, command);
    if (refused >= 0) return refused;
    // Nothing may go to standard output under -q (which only the commands
    // with an answer take), so the errors go where they go in text, to
    // standard error.
    if (options.quiet) options.format = FORMAT_TEXT;

    // Other formats are read by programs: never coloured.
    DecideColours(options.format == FORMAT_TEXT ? options.color : COLOR_NEVER);
    std::vector<Description> descriptions(options.sources.size());
    const int unread = ReadAll(options, *command, descriptions);
    if (unread >= 0) return unread;
    if (options.allow_any_property && Port_Env::SetEnv(kAllowAnyPropertyVariable, "1") != 0) {
        std::fprintf(stderr, "%s: cannot set %s\n", kProgram, kAllowAnyPropertyVariable);
        return STATUS_TROUBLE;
    }
    return command->run(options, descriptions);
}

} // namespace KestMhs
