// Workflow commands. The runner reads any line that starts with "::" as a
// command, so every text of ours in one is escaped: the message's '%' and
// line breaks, which would end the command, and in a property also the ':'
// and ',' that end a property.
#include "GithubOutput.h"

#include "JsonOutput.h"
#include "Load.h"
#include "TextOutput.h"

#include <cstdio>
#include <string>

namespace KestMhs {

namespace {

using KestHardwareTestUtils::MhsDifference;
using KestHardwareTestUtils::MhsDifferenceList;
using KestHardwareTestUtils::MhsInclusion;
using KestHardwareTestUtils::MhsShortfall;
using KestHardwareTestUtils::MhsShortfallList;

// One pass over the input, so the '%' that an escape adds is not escaped again. "50%, a:b" becomes
// "50%25%2C a%3Ab" as a property and "50%25, a:b" as a message.
std::string Escaped(const std::string& text, bool property)
{
    std::string out;
    for (char c : text) {
        switch (c) {
        case '%': out += "%25"; break;
        case '\r': out += "%0D"; break;
        case '\n': out += "%0A"; break;
        case ':': out += property ? "%3A" : ":"; break;
        case ',': out += property ? "%2C" : ","; break;
        default: out += c;
        }
    }
    return out;
}

// Where an annotation points. The source is borrowed from the caller's list or description, and a
// line or column of 0 or less counts as unknown and is left out.
struct Place {
    const Source* source; // null: none known
    std::string name;     // as reports name it
    int line;
    int column;
};

// Prints one command line to standard output. `kind` goes out unescaped, so callers pass only
// fixed words.
void Command(const char* kind, const Place& at, const std::string& message)
{
    std::string properties;
    std::string text = message;
    if (at.source != nullptr && at.source->kind == Source::FILE_PATH) {
        properties = "file=" + GithubProperty(at.source->argument);
        if (at.line > 0) properties += ",line=" + std::to_string(at.line);
        if (at.column > 0) properties += ",col=" + std::to_string(at.column);
        // The title always follows, so this comma never trails: "file=a.mhs,line=3,title=...".
        properties += ",";
    } else {
        // With no file to annotate, the place moves into the text, as in "NAME:3:7: message". It
        // is joined raw, since the whole text is escaped once when printed; escaping here too
        // would turn '%' into "%2525".
        std::string where = at.name;
        if (at.line > 0) where += ":" + std::to_string(at.line);
        if (at.column > 0) where += ":" + std::to_string(at.column);
        text = where + ": " + message;
    }
    properties += "title=" + GithubProperty(kProgram);
    std::printf("::%s %s::%s\n", kind, properties.c_str(), GithubMessage(text).c_str());
}

void WriteProblems(const std::vector<Problem>& problems, const std::vector<Source>& sources)
{
    for (const Problem& problem : problems) {
        const Source* source = nullptr;
        // The search does not stop at a match, so of two sources with one name the last is taken.
        // With no match the pointer stays null and Command puts the problem's own source name in
        // the text.
        for (const Source& s : sources)
            if (s.name == problem.source) source = &s;
        const Place at{source, problem.source, problem.line, problem.column};
        Command(problem.warning ? "warning" : "error", at, problem.message);
        if (!problem.hint.empty()) Command("notice", at, problem.hint);
    }
}

// Needs both the record and the source of `d` set, as it dereferences them unchecked.
Place PlaceOf(const Description& d, const KestBase::PsfComp* comp)
{
    const Position at = PositionOf(*d.record, comp);
    return Place{d.source, d.source->name, at.line, at.column};
}

} // namespace

std::string GithubMessage(const std::string& text)
{
    return Escaped(text, false);
}

std::string GithubProperty(const std::string& text)
{
    return Escaped(text, true);
}

void WriteCheckGithub(const MhsShortfallList* shortfalls, const Description* contained,
                      const std::vector<Problem>& problems, const std::vector<Source>& sources)
{
    WriteProblems(problems, sources);
    // Null means there is no answer to report, so only the problems are written. `contained` is
    // read only in the loop below and may be null when no shortfall is listed.
    if (shortfalls == nullptr) return;
    for (const MhsShortfall& shortfall : shortfalls->shortfalls)
        Command("error", PlaceOf(*contained, shortfall.source),
                std::string(ShortfallKindName(shortfall.what)) + ": " +
                    Text(MhsInclusion::DescribeShortfall(shortfall)));
}

void WriteDiffGithub(const MhsDifferenceList* differences, const Description* first,
                     const Description* second, const std::vector<Problem>& problems,
                     const std::vector<Source>& sources)
{
    WriteProblems(problems, sources);
    if (differences == nullptr) return;
    // Each side that has a statement gets its own error at its own place, so a changed entry with
    // both gives two: "changed: - ..." in the first description, then "changed: + ..." in the
    // second.
    for (const MhsDifference& d : differences->differences) {
        const std::string kind = std::string(DifferenceKindName(d.what)) + ": ";
        const std::string place = DifferencePlace(d);
        if (d.first_source != nullptr)
            Command("error", PlaceOf(*first, d.first_source), kind + "- " + place + Text(d.first));
        if (d.second_source != nullptr)
            Command("error", PlaceOf(*second, d.second_source), kind + "+ " + place + Text(d.second));
    }
}

void WriteParseGithub(const std::vector<Problem>& problems, const std::vector<Source>& sources)
{
    WriteProblems(problems, sources);
}

} // namespace KestMhs
