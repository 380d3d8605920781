// Populating: each description in the Lines form, which ends a statement at
// a line break as at ';', its reports taken from its own record.
#include "Load.h"

#include "TextOutput.h"

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

namespace KestMhs {

namespace {

using KestHardwareTestUtils::MhsParseReport;
using KestHardwareTestUtils::MhsTextForm;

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

Problem ProblemOf(const Description& d, const MhsParseReport& report)
{
    Problem problem;
    problem.source = d.source->name;
    problem.line = report.line;
    problem.column = report.column;
    problem.message = WithoutLineBreaks(Text(report.message));
    problem.hint = Text(report.hint);
    problem.warning = report.severity == MhsParseReport::WARNING;
    return problem;
}

// Populates `d` into its own description, listening for traces only while
// it does, and appends its errors and warnings to `problems` in the order
// of their statements, an error before a warning of the same statement.
void Populate(bool trace, Description& d, std::vector<Problem>& problems)
{
    TraceEcho echo(d.source->name);
    std::unique_ptr<Port_ScopedDebugListener> listening;
    if (trace) listening.reset(new Port_ScopedDebugListener(&echo));
    d.record.reset(new MhsPopulation(MhsPopulation::Populate(StringBase(d.content.data(), d.content.size()),
                                                             d.mhs.get(), MhsTextForm::Lines)));
    listening.reset();
    const std::vector<MhsParseReport>& warnings = d.record->Warnings();
    std::size_t next = 0;
    for (const MhsParseReport& error : d.record->Reports()) {
        for (; next < warnings.size() && warnings[next].statement < error.statement; ++next)
            problems.push_back(ProblemOf(d, warnings[next]));
        problems.push_back(ProblemOf(d, error));
    }
    for (; next < warnings.size(); ++next) problems.push_back(ProblemOf(d, warnings[next]));
}

} // namespace

std::vector<Problem> PopulateAll(const Options& options, std::vector<Description>& descriptions)
{
    std::vector<Problem> problems;
    for (Description& d : descriptions) {
        const std::size_t before = problems.size();
        Populate(options.trace, d, problems);
        if (options.format != FORMAT_TEXT) continue;
        for (std::size_t i = before; i < problems.size(); ++i) WriteProblem(problems[i]);
    }
    return problems;
}

bool Fails(const std::vector<Problem>& problems, bool werror)
{
    for (const Problem& problem : problems)
        if (!problem.warning || werror) return true;
    return false;
}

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
