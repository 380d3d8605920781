// The text format. Standard output carries the answer and standard error
// the errors, so that a script can take the one without the other; the
// library's explanations and printed descriptions go out as they are.
#include "TextOutput.h"

#include "Population.h"

#include <cstdio>
#include <string>

namespace KestMhs {

namespace {

using KestHardwareTestUtils::MhsDifference;
using KestHardwareTestUtils::MhsDifferenceList;
using KestHardwareTestUtils::MhsInclusion;
using KestHardwareTestUtils::MhsShortfall;
using KestHardwareTestUtils::MhsShortfallList;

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
    std::printf("%s %c %s%s\n", where.c_str(), sign, Context(difference).c_str(), Text(statement).c_str());
}

} // namespace

void WriteProblem(const Problem& problem)
{
    if (problem.unreadable)
        std::fprintf(stderr, "%s: %s: %s\n", kProgram, problem.source.c_str(), problem.message.c_str());
    else
        std::fprintf(stderr, "%s:%d:%d: error: %s\n", problem.source.c_str(), problem.line, problem.column,
                     problem.message.c_str());
}

void WriteIncluded(const Description& container, const Description& contained)
{
    std::printf("%s includes %s\n", container.source->name.c_str(), contained.source->name.c_str());
}

void WriteNotIncluded(const Description& container, const Description& contained, const StringBase& why,
                      const MhsShortfallList& shortfalls)
{
    std::printf("%s ", container.source->name.c_str());
    if (why.IsEmpty())
        std::printf("does not include %s", contained.source->name.c_str());
    else
        WriteOut(why);
    std::fputc('\n', stdout);
    WriteShortfallLines(contained, shortfalls);
}

void WriteDifferences(const Description& first, const Description& second, const StringBase& why,
                      const MhsDifferenceList& differences)
{
    std::printf("--- %s\n+++ %s\n", first.source->name.c_str(), second.source->name.c_str());
    WriteOut(why);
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
