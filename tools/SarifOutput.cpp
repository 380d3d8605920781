// The SARIF log. Its rules are fixed, one per kind of shortfall and of
// difference and one each for parse errors and warnings, with stable ids, so
// that a code scanning service tracks a finding from run to run. A file
// named relative to the working directory is a URI relative to the base
// CWD, which the run defines as that folder; a description from -e or
// standard input has no file, and its results no physical location.
#include "SarifOutput.h"

#include "JsonOutput.h"
#include "Load.h"
#include "TextOutput.h"

#include <nlohmann/json.hpp>

#include <cctype>
#include <cstdio>
#include <filesystem>
#include <string>

#ifndef KEST_MHS_VERSION
// The build may define the version; this fallback keeps the file compiling without it. WriteLog
// puts the value in the tool's entry.
#define KEST_MHS_VERSION "unknown"
#endif

namespace KestMhs {

namespace {

using KestHardwareTestUtils::MhsDifference;
using KestHardwareTestUtils::MhsDifferenceList;
using KestHardwareTestUtils::MhsInclusion;
using KestHardwareTestUtils::MhsShortfall;
using KestHardwareTestUtils::MhsShortfallList;
// Keeps keys in the order they are inserted, where the plain json type would sort them, so the log
// reads in the order the code below builds it.
typedef nlohmann::ordered_json Json;

// `level` is only the default the rule table announces. Each result states its own level as well,
// so the two have to be kept in step.
struct Rule {
    const char* id;
    const char* description;
    const char* level;
};

// One row per kind; the ids are the JSON documents' names of the kinds.
const Rule kRules[] = {
    {"unmatched_entry", "No entry of the container has the expected name, value and sub-properties", "error"},
    {"missing_instance", "The container has no instance of the expected name", "error"},
    {"missing_kind", "The container has no entry of the expected kind at all", "error"},
    {"unnamed_instance", "An expected instance has no PARAMETER INSTANCE", "error"},
    {"empty_expectation", "The expected description describes nothing, so it checks nothing", "error"},
    {"empty_container", "The container describes nothing", "error"},
    {"different_ip", "The container's instance of the expected name has another IP", "error"},
    {"present", "The container holds what was expected to be absent", "error"},
    {"ignored_instance",
     "The instance of that name on the other side (the container, in a check) is one the ignore rules leave "
     "out",
     "error"},
    {"broken_expectation", "An ignore rule or a placeholder of the check cannot be applied", "error"},
    {"only_in_first", "Only the first description holds this", "error"},
    {"only_in_second", "Only the second description holds this", "error"},
    {"changed", "Both descriptions hold this, with another value or other sub-properties", "error"},
    {"parse_error", "The description does not populate cleanly", "error"},
    {"parse_warning", "The statement reads legally but is almost always a mistake", "warning"},
};
// Location refers to this key and BaseIds defines it; a relative URI resolves only while both use
// the same one.
const char* const kBase = "CWD";

// The index is the row in kRules, and Rules() emits the rows in that same order, so rows can be
// inserted or moved without breaking ruleIndex. Ids are compared by content, since callers pass
// strings from elsewhere.
std::size_t RuleIndex(const char* id)
{
    for (std::size_t i = 0; i < sizeof kRules / sizeof kRules[0]; ++i)
        if (std::string(kRules[i].id) == id) return i;
    // An id without a row gets the index of "unmatched_entry", so a new kind of shortfall or
    // difference needs its row in kRules.
    return 0;
}

// A braced list of pairs that each start with a string becomes a JSON object, so the inner
// {{"text", ...}} is {"text": ...} and not an array.
Json Rules()
{
    Json rules = Json::array();
    for (const Rule& rule : kRules)
        rules.push_back(Json{{"id", rule.id},
                             {"shortDescription", {{"text", rule.description}}},
                             {"defaultConfiguration", {{"level", rule.level}}}});
    return rules;
}

// Where a result stands: the file with its base, and the region when the
// line is known; no physical location for -e and standard input.
Json Location(const Source* source, int line, int column)
{
    Json location = Json::object();
    if (source == nullptr || source->kind != Source::FILE_PATH) return location;
    // What counts as absolute depends on the platform: "C:/x" is absolute on Windows, but on Linux
    // it is a relative name and gets the base.
    const bool absolute = std::filesystem::path(source->argument).is_absolute();
    Json artifact{{"uri", UriOfPath(source->argument, absolute)}};
    if (!absolute) artifact["uriBaseId"] = kBase;
    Json physical{{"artifactLocation", artifact}};
    // SARIF counts lines and columns from 1, so 0 stands for unknown and is left out. A column is
    // written only along with its line.
    if (line > 0) {
        Json region{{"startLine", line}};
        if (column > 0) region["startColumn"] = column;
        physical["region"] = region;
    }
    location["physicalLocation"] = physical;
    return location;
}

// `location` is taken by value because the hint's part below changes it after it has been used
// once.
Json Result(const char* rule, const char* level, const std::string& message, Json location,
            const std::string& hint)
{
    // Json::array makes the one-element list explicit. A source without a file still contributes
    // an empty location object here.
    Json result{{"ruleId", rule},
                {"ruleIndex", RuleIndex(rule)},
                {"level", level},
                {"message", {{"text", message}}},
                {"locations", Json::array({location})}};
    // The result already holds its own copy of the location, so the id and message added now
    // appear only in the related one. The hint thus points at the same place as the finding.
    if (!hint.empty()) {
        location["id"] = 0;
        location["message"] = Json{{"text", hint}};
        result["relatedLocations"] = Json::array({location});
    }
    return result;
}

// Turns each problem into a result, in the order given. The source is found again by its report
// name, and a name that matches none leaves the result without a physical location.
void AddProblems(Json& results, const std::vector<Problem>& problems, const std::vector<Source>& sources)
{
    for (const Problem& problem : problems) {
        const Source* source = nullptr;
        for (const Source& s : sources)
            if (s.name == problem.source) source = &s;
        // An unreadable source's message may be just the system's error text, so the name goes in
        // front, as in "a.mhs: No such file or directory".
        const std::string message =
            problem.unreadable ? problem.source + ": " + problem.message : problem.message;
        results.push_back(Result(problem.warning ? "parse_warning" : "parse_error",
                                 problem.warning ? "warning" : "error", message,
                                 Location(source, problem.line, problem.column), problem.hint));
    }
}

// The working directory as the base of the relative URIs, a folder's URI
// ending with '/'.
Json BaseIds()
{
    // The overload with an error code reports failure instead of throwing. The log is then still
    // written, with no base defined.
    std::error_code failed;
    std::string cwd = std::filesystem::current_path(failed).generic_string();
    if (failed) return Json::object();
    if (cwd.empty() || cwd.back() != '/') cwd += '/';
    return Json{{kBase, {{"uri", UriOfPath(cwd, true)}}}};
}

// Each command ends here exactly once, since standard output has to hold a single JSON value. An
// empty `results` still gives a complete log with one run.
void WriteLog(Json results)
{
    Json driver{{"name", kProgram},
                {"version", KEST_MHS_VERSION},
                {"semanticVersion", KEST_MHS_VERSION},
                {"rules", Rules()}};
    Json run{{"tool", {{"driver", driver}}}, {"originalUriBaseIds", BaseIds()}, {"results", results}};
    Json log{{"$schema", "https://json.schemastore.org/sarif-2.1.0.json"},
             {"version", "2.1.0"},
             {"runs", Json::array({run})}};
    // Indents by 2 and escapes everything beyond ASCII. The replace handler matters: names and
    // messages may hold bytes that are not valid UTF-8, and the default handler would throw on
    // them.
    const std::string text = log.dump(2, ' ', true, Json::error_handler_t::replace);
    std::fwrite(text.data(), 1, text.size(), stdout);
    std::fputc('\n', stdout);
}

// The result stands in the first description when the difference has a statement there, otherwise
// in the second. Only a changed statement can also point to its counterpart.
Json DifferenceResult(const MhsDifference& d, const Description& first, const Description& second)
{
    const bool in_first = d.first_source != nullptr;
    const Description& side = in_first ? first : second;
    const Position at = PositionOf(*side.record, in_first ? d.first_source : d.second_source);
    std::string message = DifferencePlace(d);
    // A change quotes both sides, such as "in instance cpu_0: PARAMETER A = 1 in x.mhs, PARAMETER
    // A = 2 in y.mhs"; the other kinds quote the side that has the statement.
    if (d.what == MhsDifference::CHANGED)
        message += Text(d.first) + " in " + first.source->name + ", " + Text(d.second) + " in " +
                   second.source->name;
    else
        message += Text(in_first ? d.first : d.second) + ", only in " + side.source->name;
    // Serves as the rule id, so the names DifferenceKindName gives must match the ids in kRules.
    const char* rule = DifferenceKindName(d.what);
    Json result = Result(rule, "error", message, Location(side.source, at.line, at.column), std::string());
    // Result would repeat the first location for a hint, so it was given none; the related
    // location is built here with the second description's own position and text.
    if (d.what == MhsDifference::CHANGED && d.second_source != nullptr) {
        const Position there = PositionOf(*second.record, d.second_source);
        Json other = Location(second.source, there.line, there.column);
        other["id"] = 0;
        other["message"] = Json{{"text", Text(d.second)}};
        result["relatedLocations"] = Json::array({other});
    }
    return result;
}

} // namespace

std::string UriOfPath(const std::string& path, bool absolute)
{
    static const char hex[] = "0123456789ABCDEF";
    std::string generic = path;
    for (char& c : generic)
        if (c == '\\') c = '/';
    std::string out = absolute ? "file://" : "";
    if (absolute && (generic.empty() || generic[0] != '/')) out += '/'; // "C:/x" is "file:///C:/x"
    for (std::size_t i = 0; i < generic.size(); ++i) {
        // Unsigned, because std::isalnum is undefined for negative values and the shift below has
        // to give an index from 0 to 15.
        const unsigned char c = static_cast<unsigned char>(generic[i]);
        // Only the second character of an absolute path can be a drive's colon. In a relative path
        // "a:b" becomes "a%3Ab", as a bare colon would make "a" read as a URI scheme.
        const bool drive = absolute && c == ':' && i == 1;
        if (std::isalnum(c) || c == '-' || c == '.' || c == '_' || c == '~' || c == '/' || drive) {
            out += static_cast<char>(c);
        } else {
            // Two hex digits per byte, high half first: a space, 0x20, becomes "%20", and a
            // two-byte UTF-8 character becomes two such groups.
            out += '%';
            out += hex[c >> 4];
            out += hex[c & 15];
        }
    }
    return out;
}

// `contained` may be null only when `shortfalls` is. Problems come first, so warnings are listed
// even when the check was answered.
void WriteCheckSarif(const MhsShortfallList* shortfalls, const Description* contained,
                     const std::vector<Problem>& problems, const std::vector<Source>& sources)
{
    Json results = Json::array();
    AddProblems(results, problems, sources);
    if (shortfalls != nullptr)
        for (const MhsShortfall& shortfall : shortfalls->shortfalls) {
            // A shortfall is placed where the expectation is written, in the contained
            // description, since the container has no statement to show for something it lacks.
            const Position at = PositionOf(*contained->record, shortfall.source);
            // An empty hint makes Result leave out the related location.
            const std::string hint =
                shortfall.nearest.IsEmpty() ? std::string() : "did you mean " + Text(shortfall.nearest) + "?";
            results.push_back(Result(ShortfallKindName(shortfall.what), "error",
                                     Text(MhsInclusion::DescribeShortfall(shortfall)),
                                     Location(contained->source, at.line, at.column), hint));
        }
    WriteLog(results);
}

// `first` and `second` are dereferenced only inside the loop, so they may be null when
// `differences` is.
void WriteDiffSarif(const MhsDifferenceList* differences, const Description* first, const Description* second,
                    const std::vector<Problem>& problems, const std::vector<Source>& sources)
{
    Json results = Json::array();
    AddProblems(results, problems, sources);
    if (differences != nullptr)
        for (const MhsDifference& difference : differences->differences)
            results.push_back(DifferenceResult(difference, *first, *second));
    WriteLog(results);
}

// The description itself has no place in the log, so a parse without errors or warnings writes a
// run with no results.
void WriteParseSarif(const std::vector<Problem>& problems, const std::vector<Source>& sources)
{
    Json results = Json::array();
    AddProblems(results, problems, sources);
    WriteLog(results);
}

} // namespace KestMhs
