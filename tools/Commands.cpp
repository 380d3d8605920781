// The commands: a table of them, each with its operands and what it writes
// in each format, and the run that reads the command line and the
// descriptions before handing them to the one named.
#include "Commands.h"

#include "JsonOutput.h"
#include "Load.h"
#include "Options.h"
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

// The check the options ask for. An expectation that describes nothing is
// checked strictly, which fails it: a check that checks nothing is none.
// The JSON document names every shortfall unless told how many.
MhsCheckOptions CheckOptionsOf(const Options& options, const Description& contained, bool json)
{
    MhsCheckOptions check;
    check.strict = options.strict || MhsInclusion::DescribesNothing(contained.mhs.get());
    check.max_shortfalls = json && !options.max_shortfalls_given ? SIZE_MAX : options.max_shortfalls;
    return check;
}

// Under -q the answer alone is asked for, which stops at the first
// shortfall; otherwise one walk gives the answer, the explanation and the
// shortfalls.
int AnswerCheckInText(const Options& options, const std::vector<Description>& descriptions)
{
    const Description& container = descriptions[0];
    const Description& contained = descriptions[1];
    const MhsCheckOptions check = CheckOptionsOf(options, contained, false);
    if (options.quiet)
        return MhsInclusion::Includes(container.mhs.get(), contained.mhs.get(), check) ? STATUS_YES
                                                                                       : STATUS_NO;
    const MhsCheckReport report =
        MhsInclusion::IncludesReport(container.mhs.get(), contained.mhs.get(), *contained.record, check);
    if (report.shortfalls.total == 0) {
        WriteIncluded(container, contained);
        return STATUS_YES;
    }
    WriteNotIncluded(container, contained, report.explanation, report.shortfalls);
    return STATUS_NO;
}

int AnswerCheckInJson(const Options& options, const std::vector<Description>& descriptions,
                      const std::vector<Problem>& problems)
{
    const Description& contained = descriptions[1];
    const MhsCheckOptions check = CheckOptionsOf(options, contained, true);
    const MhsShortfallList list =
        MhsInclusion::Shortfalls(descriptions[0].mhs.get(), contained.mhs.get(), *contained.record, check);
    WriteCheckDocument(&list, &contained, problems, options.strict);
    return list.total == 0 ? STATUS_YES : STATUS_NO;
}

// A description with errors (or, with --werror, warnings) has no answer: in
// text they have been written already, in JSON the document holds them.
int RunCheck(const Options& options, std::vector<Description>& descriptions)
{
    const std::vector<Problem> problems = PopulateAll(options, descriptions);
    if (Fails(problems, options.werror)) {
        if (options.format == FORMAT_JSON) WriteCheckDocument(nullptr, nullptr, problems, options.strict);
        return STATUS_TROUBLE;
    }
    if (options.format == FORMAT_TEXT) return AnswerCheckInText(options, descriptions);
    return AnswerCheckInJson(options, descriptions, problems);
}

// As check: under -q the answer alone, the differences only when there is
// something to write; equal descriptions write nothing, as diff does.
int AnswerDiffInText(const Options& options, const std::vector<Description>& descriptions)
{
    const Mhs* first = descriptions[0].mhs.get();
    const Mhs* second = descriptions[1].mhs.get();
    if (MhsInclusion::Equals(first, second)) return STATUS_YES;
    if (options.quiet) return STATUS_NO;
    WriteDifferences(descriptions[0], descriptions[1], MhsInclusion::ExplainDifferences(first, second),
                     MhsInclusion::Differences(first, second));
    return STATUS_NO;
}

// The document lists every difference, past the explanation's own bound.
int AnswerDiffInJson(const std::vector<Description>& descriptions, const std::vector<Problem>& problems)
{
    const MhsDifferenceList list =
        MhsInclusion::Differences(descriptions[0].mhs.get(), descriptions[1].mhs.get(), SIZE_MAX);
    WriteDiffDocument(&list, &descriptions[0], &descriptions[1], problems);
    return list.total == 0 ? STATUS_YES : STATUS_NO;
}

int RunDiff(const Options& options, std::vector<Description>& descriptions)
{
    const std::vector<Problem> problems = PopulateAll(options, descriptions);
    if (Fails(problems, options.werror)) {
        if (options.format == FORMAT_JSON) WriteDiffDocument(nullptr, nullptr, nullptr, problems);
        return STATUS_TROUBLE;
    }
    if (options.format == FORMAT_TEXT) return AnswerDiffInText(options, descriptions);
    return AnswerDiffInJson(descriptions, problems);
}

// The description is printed even when it reported errors: what did get in
// is what one wants to see then.
int RunParse(const Options& options, std::vector<Description>& descriptions)
{
    const std::vector<Problem> problems = PopulateAll(options, descriptions);
    if (options.format == FORMAT_TEXT)
        WriteDescription(descriptions[0]);
    else
        WriteParseDocument(&descriptions[0], problems);
    return Fails(problems, options.werror) ? STATUS_TROUBLE : STATUS_YES;
}

void UnreadCheck(const Options& options, const std::vector<Problem>& problems)
{
    WriteCheckDocument(nullptr, nullptr, problems, options.strict);
}

void UnreadParse(const Options&, const std::vector<Problem>& problems)
{
    WriteParseDocument(nullptr, problems);
}

void UnreadDiff(const Options&, const std::vector<Problem>& problems)
{
    WriteDiffDocument(nullptr, nullptr, nullptr, problems);
}

// One row per command; a command is added by adding a row.
struct Command {
    const char* name;
    std::size_t operands;
    const char* const* operand_names; // as a usage error names a missing one
    // Whether -q holds: nothing on standard output, whatever the format.
    bool quiet_applies;
    int (*run)(const Options&, std::vector<Description>&);
    // The JSON document of a run that ends before the command runs, a
    // description being unreadable, with the reason among its errors.
    void (*unread)(const Options&, const std::vector<Problem>&);
};

const char* const kCheckOperands[] = {"CONTAINER", "CONTAINED"};
const char* const kParseOperands[] = {"DESCRIPTION"};
const char* const kDiffOperands[] = {"FIRST", "SECOND"};
const Command kCommands[] = {
    {"check", 2, kCheckOperands, true, RunCheck, UnreadCheck},
    {"parse", 1, kParseOperands, false, RunParse, UnreadParse},
    {"diff", 2, kDiffOperands, true, RunDiff, UnreadDiff},
};

// -1 when the operands suit `command`, else the status of the usage error
// that says why.
int CheckOperands(const Options& options, const Command& command)
{
    const std::size_t given = options.sources.size();
    if (given < command.operands)
        return UsageError(options.command + ": missing " + command.operand_names[given] + " operand");
    if (given > command.operands) {
        const Source& extra = options.sources[command.operands];
        return UsageError("extra operand '" +
                          (extra.kind == Source::INLINE_TEXT ? extra.name : extra.argument) + "'");
    }
    std::size_t from_stdin = 0;
    for (const Source& source : options.sources)
        if (source.kind == Source::STANDARD_INPUT) ++from_stdin;
    if (from_stdin > 1) return UsageError("standard input ('-') can be read only once");
    return -1;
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
    const Command* command = nullptr;
    const int refused = FindCommand(options, command);
    if (refused >= 0) return refused;
    // Nothing may go to standard output then, so the errors go where they
    // go in text, to standard error.
    if (options.quiet && command->quiet_applies) options.format = FORMAT_TEXT;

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
