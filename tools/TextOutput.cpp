// The text format. Standard output carries the answer and standard error
// the errors, so that a script can take the one without the other; the
// library's explanations and printed descriptions go out as they are.
#include "TextOutput.h"

#include "Colour.h"
#include "DiffColour.h"
#include "Load.h"

#include <cstdio>
#include <string>
#include <vector>

namespace KestMhs {

namespace {

using KestHardwareTestUtils::MhsDifference;
using KestHardwareTestUtils::MhsDifferenceList;
using KestHardwareTestUtils::MhsInclusion;
using KestHardwareTestUtils::MhsParseReport;
using KestHardwareTestUtils::MhsShortfall;
using KestHardwareTestUtils::MhsShortfallList;

void WriteOut(const StringBase& text)
{
    std::fwrite(text.GetString(), 1, text.GetLength(), stdout);
}

// What one shortfall line says after "error: ": what was expected and is
// not there, or under --absent what was not expected and is.
std::string Shortfall(const MhsShortfall& shortfall)
{
    const std::string expected = Text(shortfall.expected);
    const bool present = shortfall.what == MhsShortfall::PRESENT;
    const std::string opening = present ? "not expected " : "expected ";
    switch (shortfall.what) {
    case MhsShortfall::MISSING_INSTANCE:
    case MhsShortfall::DIFFERENT_IP:
        return opening + "instance " + Text(shortfall.instance) + ": " + expected;
    case MhsShortfall::UNNAMED_INSTANCE:
        return expected + " takes no part in the check: it has no PARAMETER INSTANCE";
    default: break;
    }
    if (present && Text(shortfall.keyword) == "BEGIN")
        return opening + "instance " + Text(shortfall.name) + ": " + expected;
    if (!shortfall.system_level) return opening + "in instance " + Text(shortfall.instance) + ": " + expected;
    return opening + "at system level: " + expected;
}

// The words of a check's answer, as the library's explanations begin.
std::string AnswerWords(bool holds, bool absent)
{
    const char* const words[2][2] = {{"does not include", "does not exclude"}, {"includes", "excludes"}};
    return words[holds ? 1 : 0][absent ? 1 : 0];
}

// "statement 3" in a text on one line, "line 3" in one of several, as the
// library's explanations place what they name.
std::string WhereWritten(const Description& d, const MhsParseReport& report)
{
    if (d.content.find_first_of("\r\n") == std::string::npos)
        return "statement " + std::to_string(report.statement);
    return "line " + std::to_string(report.line);
}

// After the explanation, CONTAINED:LINE:COLUMN: error: of each statement it
// names, in the order named, as compilers write errors, so that an editor,
// a terminal or a CI annotation can jump to it. An expectation that checks
// nothing has no statement to name.
void WriteShortfallLines(const Description& contained, const MhsShortfallList& list)
{
    for (const MhsShortfall& shortfall : list.shortfalls) {
        if (shortfall.line == 0) continue;
        const std::string locus = contained.source->name + ":" + std::to_string(shortfall.line) + ":" +
                                  std::to_string(shortfall.column) + ":";
        std::printf("%s %s %s\n", OnOut(sgr::kLocus, locus).c_str(), OnOut(sgr::kError, "error:").c_str(),
                    Shortfall(shortfall).c_str());
    }
}

// "in instance cpu_0: ", "instance uart_0: " for an instance as a whole, "at
// system level: ".
std::string Context(const MhsDifference& difference)
{
    if (difference.system_level) return "at system level: ";
    const std::string name = difference.instance.IsEmpty() ? std::string("an unnamed instance")
                                                           : "instance " + Text(difference.instance);
    return (Text(difference.keyword) == "BEGIN" && difference.what != MhsDifference::CHANGED ? "" : "in ") +
           name + ": ";
}

void WriteSideLine(const Description& side, const KestBase::PsfComp* source, char sign,
                   const MhsDifference& difference, const StringBase& statement)
{
    const Position at = PositionOf(*side.record, source);
    std::string where = side.source->name + ":";
    if (at.line > 0) where += std::to_string(at.line) + ":";
    std::printf("%s %s\n", OnOut(sgr::kLocus, where).c_str(),
                PaintedSide(sign, Context(difference) + Text(statement)).c_str());
}

} // namespace

std::string DifferencePlace(const MhsDifference& difference)
{
    return Context(difference);
}

// As compilers write them, so that editors and CI annotations pick them up;
// a hint follows its error or warning as a note at the same place.
void WriteProblem(const Problem& problem)
{
    if (problem.unreadable) {
        std::fprintf(stderr, "%s: %s: %s\n", kProgram, problem.source.c_str(), problem.message.c_str());
        return;
    }
    const std::string locus = OnErr(sgr::kLocus, problem.source + ":" + std::to_string(problem.line) + ":" +
                                                     std::to_string(problem.column) + ":");
    std::fprintf(stderr, "%s %s %s\n", locus.c_str(),
                 problem.warning ? OnErr(sgr::kWarning, "warning:").c_str()
                                 : OnErr(sgr::kError, "error:").c_str(),
                 problem.message.c_str());
    if (!problem.hint.empty())
        std::fprintf(stderr, "%s %s %s\n", locus.c_str(), OnErr(sgr::kNote, "note:").c_str(),
                     problem.hint.c_str());
}

// A check by the lax rules says so when it holds, as its explanation does
// when it fails; absence has no lax rule.
void WriteIncluded(const Description& container, const Description& contained, bool absent, bool lax)
{
    const std::string words = AnswerWords(true, absent) + (lax && !absent ? ", by the lax rules," : "");
    std::printf("%s %s %s\n", container.source->name.c_str(), words.c_str(), contained.source->name.c_str());
}

void WriteNotIncluded(const Description& container, const Description& contained, const StringBase& why,
                      const MhsShortfallList& shortfalls, bool absent)
{
    std::printf("%s ", container.source->name.c_str());
    // The library's explanations open with "does not include" (or
    // "exclude"), but for an expectation that checks nothing.
    const std::string fails = AnswerWords(false, absent);
    if (why.IsEmpty() || Text(why).compare(0, fails.size(), fails) != 0) {
        std::printf("%s %s", fails.c_str(), contained.source->name.c_str());
        if (!why.IsEmpty()) std::fputs(": ", stdout);
    }
    WriteOut(why);
    std::fputc('\n', stdout);
    WriteShortfallLines(contained, shortfalls);
}

// In the words of the GoogleTest text helpers, which fail an expected text
// with a warning in the same way, and with this tool's way to accept it.
void WriteWarnedExpectation(const Description& container, const Description& expected, bool absent)
{
    const std::vector<MhsParseReport>& warnings = expected.record->Warnings();
    const std::string count =
        std::to_string(warnings.size()) + (warnings.size() == 1 ? " warning" : " warnings");
    std::printf("%s %s %s: it populates with %s", container.source->name.c_str(),
                AnswerWords(false, absent).c_str(), expected.source->name.c_str(), count.c_str());
    for (const MhsParseReport& warning : warnings)
        std::printf("\n  %s: %s", WhereWritten(expected, warning).c_str(), Text(warning.message).c_str());
    std::printf("\n  %s: write the statement so that it no longer warns, or pass --accept-warnings\n",
                warnings.size() == 1 ? "to accept it" : "to accept them");
}

void WriteDifferences(const Description& first, const Description& second, const StringBase& why,
                      const MhsDifferenceList& differences)
{
    std::printf("%s\n%s\n", OnOut(sgr::kFileName, "--- " + first.source->name).c_str(),
                OnOut(sgr::kFileName, "+++ " + second.source->name).c_str());
    const std::string painted = PaintedDifferences(Text(why), differences);
    std::fwrite(painted.data(), 1, painted.size(), stdout);
    std::fputc('\n', stdout);
    for (const MhsDifference& difference : differences.differences) {
        if (difference.first_source != nullptr)
            WriteSideLine(first, difference.first_source, '-', difference, difference.first);
        if (difference.second_source != nullptr)
            WriteSideLine(second, difference.second_source, '+', difference, difference.second);
    }
}

void WriteDescription(const Description& description)
{
    WriteOut(MhsInclusion::PrintMhs(description.mhs.get()));
}

} // namespace KestMhs
