// The text format. Standard output carries the answer and standard error
// the errors, so that a script can take the one without the other; the
// library's explanations and printed descriptions go out as they are.
#include "TextOutput.h"

#include "Population.h"

#include <cstdio>
#include <string>

namespace KestMhs {

namespace {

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

void WriteDescription(const Description& description)
{
    WriteOut(MhsInclusion::PrintMhs(description.mhs.get()));
}

} // namespace KestMhs
