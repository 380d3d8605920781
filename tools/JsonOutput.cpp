// The documents of kest-mhs --format=json, for CI bots and editors: the
// answer of check with every shortfall, or the description parse made, and
// in both the errors with their positions.
//
// Keys stand in a fixed order and every key is always there, null or empty
// when there is nothing to say, so that a reader never has to ask whether a
// key exists. The output is ASCII: a Windows console or pipe that decodes
// in its own code page passes \u escapes unharmed, where it would garble
// UTF-8. Bytes that are not UTF-8 (a file saved in a legacy code page) come
// out as U+FFFD rather than making the document invalid.
#include "JsonOutput.h"

#include "Load.h"

#include <nlohmann/json.hpp>

#include <cstdio>
#include <string>
#include <vector>

namespace KestMhs {

namespace {

using KestBase::NameValue;
using KestBase::Property;
using KestBase::PsfComp;
using KestHardware::MhsInst;
using KestHardwareTestUtils::MhsCandidate;
using KestHardwareTestUtils::MhsDifference;
using KestHardwareTestUtils::MhsDifferenceList;
using KestHardwareTestUtils::MhsShortfall;
using KestHardwareTestUtils::MhsShortfallList;
typedef nlohmann::ordered_json Json;

// The version of the documents' schema, their first member: a reader can
// tell a document it knows from one it does not.
const int kFormatVersion = 1;

Json TextOrNull(const StringBase& text)
{
    return text.IsEmpty() ? Json() : Json(Text(text));
}

Json NumberOrNull(int number)
{
    return number > 0 ? Json(number) : Json();
}

// Writes a document as it is made, one value at a time, so that a large
// description never stands whole as JSON in memory. Each value is dumped on
// its own and its lines indented to its depth: the document reads byte for
// byte as one dump of the whole would.
class JsonWriter {
public:
    JsonWriter()
    {
        Put("{");
        m_counts.push_back(0);
    }
    ~JsonWriter() { Put("\n}\n"); }
    JsonWriter(const JsonWriter&) = delete;
    JsonWriter& operator=(const JsonWriter&) = delete;

    // The next member of the object in hand: its key, then one value, array
    // or object.
    void Key(const char* key)
    {
        Next();
        Put("\"");
        Put(key);
        Put("\": ");
    }
    void Value(const Json& value)
    {
        const std::string text = value.dump(2, ' ', true, Json::error_handler_t::replace);
        const std::string indent = "\n" + std::string(2 * m_counts.size(), ' ');
        std::size_t start = 0;
        for (std::size_t stop; (stop = text.find('\n', start)) != std::string::npos; start = stop + 1) {
            Put(text.substr(start, stop - start));
            Put(indent);
        }
        Put(text.substr(start));
    }
    void Member(const char* key, const Json& value)
    {
        Key(key);
        Value(value);
    }
    // An array's next item: one value.
    void Item(const Json& value)
    {
        Next();
        Value(value);
    }
    void Open(char bracket)
    {
        Put(std::string(1, bracket));
        m_counts.push_back(0);
    }
    void Close(char bracket)
    {
        const bool empty = m_counts.back() == 0;
        m_counts.pop_back();
        if (!empty) Put("\n" + std::string(2 * m_counts.size(), ' '));
        Put(std::string(1, bracket));
    }

private:
    void Next()
    {
        Put(m_counts.back()++ == 0 ? "\n" : ",\n");
        Put(std::string(2 * m_counts.size(), ' '));
    }
    static void Put(const std::string& text) { std::fwrite(text.data(), 1, text.size(), stdout); }

    std::vector<std::size_t> m_counts; // members or items written, one per open object or array
};

// The errors and warnings of the descriptions, each with its severity and
// hint, in the order the descriptions were populated.
void WriteErrors(JsonWriter& out, const std::vector<Problem>& problems)
{
    out.Key("errors");
    out.Open('[');
    for (const Problem& problem : problems) {
        Json error;
        error["source"] = problem.source;
        error["line"] = NumberOrNull(problem.line);
        error["column"] = NumberOrNull(problem.column);
        error["severity"] = problem.warning ? "warning" : "error";
        error["message"] = problem.message;
        error["hint"] = problem.hint.empty() ? Json() : Json(problem.hint);
        out.Item(error);
    }
    out.Close(']');
}

Json Candidates(const std::vector<MhsCandidate>& candidates)
{
    Json out = Json::array();
    for (const MhsCandidate& candidate : candidates) {
        Json one;
        one["entry"] = Text(candidate.entry);
        one["lacks"] = TextOrNull(candidate.lacks);
        one["nearest"] = TextOrNull(candidate.nearest);
        out.push_back(one);
    }
    return out;
}

const char* What(MhsShortfall::What what)
{
    switch (what) {
    case MhsShortfall::MISSING_INSTANCE: return "missing_instance";
    case MhsShortfall::UNMATCHED_ENTRY: return "unmatched_entry";
    case MhsShortfall::MISSING_KIND: return "missing_kind";
    case MhsShortfall::UNNAMED_INSTANCE: return "unnamed_instance";
    case MhsShortfall::EMPTY_EXPECTATION: return "empty_expectation";
    case MhsShortfall::DIFFERENT_IP: return "different_ip";
    case MhsShortfall::EMPTY_CONTAINER: return "empty_container";
    case MhsShortfall::PRESENT: return "present";
    case MhsShortfall::BROKEN_EXPECTATION: return "broken_expectation";
    case MhsShortfall::IGNORED_INSTANCE: return "ignored_instance";
    }
    return "";
}

Json Shortfall(const MhsShortfall& shortfall, const Description& contained)
{
    const Position at = PositionOf(*contained.record, shortfall.source);
    Json out;
    out["what"] = What(shortfall.what);
    out["instance"] = TextOrNull(shortfall.instance);
    out["kind"] = TextOrNull(shortfall.keyword);
    out["expected"] = TextOrNull(shortfall.expected);
    out["source"] = contained.source->name;
    out["line"] = NumberOrNull(at.line);
    out["column"] = NumberOrNull(at.column);
    out["candidates"] = Candidates(shortfall.candidates);
    Json names = Json::array();
    for (const StringBase& name : shortfall.names) names.push_back(Text(name));
    out["names"] = names;
    out["names_total"] = shortfall.names_total;
    out["nearest"] = TextOrNull(shortfall.nearest);
    out["found"] = TextOrNull(shortfall.found);
    out["message"] = Text(KestHardwareTestUtils::MhsInclusion::DescribeShortfall(shortfall));
    return out;
}

const char* WhatName(MhsDifference::What what)
{
    switch (what) {
    case MhsDifference::ONLY_IN_FIRST: return "only_in_first";
    case MhsDifference::ONLY_IN_SECOND: return "only_in_second";
    case MhsDifference::BROKEN_EXPECTATION: return "broken_expectation";
    case MhsDifference::IGNORED_INSTANCE: return "ignored_instance";
    case MhsDifference::CHANGED: break;
    }
    return "changed";
}

// One difference, with the line of each side's statement in its own
// description.
Json Difference(const MhsDifference& difference, const Description& first, const Description& second)
{
    Json out;
    out["what"] = WhatName(difference.what);
    out["instance"] = difference.system_level ? Json() : Json(Text(difference.instance));
    out["keyword"] = Text(difference.keyword);
    out["name"] = Text(difference.name);
    out["first"] = difference.first_source != nullptr ? Json(Text(difference.first)) : Json();
    out["second"] = difference.second_source != nullptr ? Json(Text(difference.second)) : Json();
    out["first_line"] = NumberOrNull(PositionOf(*first.record, difference.first_source).line);
    out["second_line"] = NumberOrNull(PositionOf(*second.record, difference.second_source).line);
    if (difference.what == MhsDifference::IGNORED_INSTANCE) out["ignored"] = Text(difference.ignored);
    return out;
}

// One entry with its sub-properties (a list, since their order is kept and
// a name may come twice) and the position of its statement.
Json Entry(const Property* entry, const MhsPopulation& record)
{
    Json out;
    out["name"] = Text(entry->GetName());
    out["value"] = Text(entry->GetValueStr());
    Json subs = Json::array();
    for (const NameValue* sub : entry->GetPsfCompSeqRef()) {
        Json one;
        one["name"] = Text(sub->GetName());
        one["value"] = Text(sub->GetValueStr());
        subs.push_back(one);
    }
    out["subproperties"] = subs;
    const Position at = PositionOf(record, entry);
    out["line"] = NumberOrNull(at.line);
    out["column"] = NumberOrNull(at.column);
    return out;
}

template <class Item>
void WriteEntries(JsonWriter& out, const char* key, const std::vector<Item*>& entries,
                  const MhsPopulation& record)
{
    out.Key(key);
    out.Open('[');
    for (const Item* entry : entries) out.Item(Entry(static_cast<const Property*>(entry), record));
    out.Close(']');
}

template <class Item> Json Entries(const std::vector<Item*>& entries, const MhsPopulation& record)
{
    Json out = Json::array();
    for (const Item* entry : entries) out.push_back(Entry(static_cast<const Property*>(entry), record));
    return out;
}

// One instance at a time: the largest value that stands whole in memory.
Json Instance(const MhsInst* inst, const MhsPopulation& record)
{
    Json out;
    out["ipname"] = Text(inst->GetValueStr());
    out["name"] = TextOrNull(inst->GetName());
    const Position at = PositionOf(record, inst);
    out["line"] = NumberOrNull(at.line);
    out["column"] = NumberOrNull(at.column);
    // In the order the printer writes them.
    out["parameters"] = Entries(inst->GetPropSeqRef(MhsInst::NODE_PARAMETER), record);
    out["bus_interfaces"] = Entries(inst->GetPropSeqRef(MhsInst::NODE_BUS_INTERFACE), record);
    out["io_interfaces"] = Entries(inst->GetPropSeqRef(MhsInst::NODE_IO_INTERFACE), record);
    out["ports"] = Entries(inst->GetPropSeqRef(MhsInst::NODE_PORT), record);
    return out;
}

void WriteDescription(JsonWriter& out, const Description& description)
{
    const Mhs& mhs = *description.mhs;
    const MhsPopulation& record = *description.record;
    out.Key("description");
    out.Open('{');
    WriteEntries(out, "parameters", mhs.GetPsfCompSeqRef(Mhs::NODE_PARAMETER), record);
    WriteEntries(out, "io_interfaces", mhs.GetPsfCompSeqRef(Mhs::NODE_IO_INTERFACE), record);
    WriteEntries(out, "ports", mhs.GetPsfCompSeqRef(Mhs::NODE_PORT), record);
    out.Key("instances");
    out.Open('[');
    for (const PsfComp* comp : mhs.GetPsfCompSeqRef(Mhs::NODE_INSTANCE))
        out.Item(Instance(static_cast<const MhsInst*>(comp), record));
    out.Close(']');
    out.Close('}');
}

} // namespace

const char* ShortfallKindName(MhsShortfall::What what)
{
    return What(what);
}

const char* DifferenceKindName(MhsDifference::What what)
{
    return WhatName(what);
}

void WriteCheckDocument(const Options& options, const MhsShortfallList* shortfalls, bool holds,
                        const Description* contained, const std::vector<Problem>& problems)
{
    JsonWriter out;
    out.Member("format", kFormatVersion);
    // The answer's key says the question: inclusion, or with --absent
    // absence.
    out.Member(options.absent ? "excluded" : "included", shortfalls != nullptr ? Json(holds) : Json());
    out.Member("strict", options.strict);
    out.Member("absent", options.absent);
    out.Member("total", shortfalls != nullptr ? Json(shortfalls->total) : Json());
    out.Key("shortfalls");
    out.Open('[');
    if (shortfalls != nullptr)
        for (const MhsShortfall& shortfall : shortfalls->shortfalls)
            out.Item(Shortfall(shortfall, *contained));
    out.Close(']');
    WriteErrors(out, problems);
}

void WriteDiffDocument(const MhsDifferenceList* differences, const Description* first,
                       const Description* second, const std::vector<Problem>& problems)
{
    JsonWriter out;
    out.Member("format", kFormatVersion);
    out.Member("equal", differences != nullptr ? Json(differences->total == 0) : Json());
    out.Member("total", differences != nullptr ? Json(differences->total) : Json());
    out.Key("differences");
    out.Open('[');
    if (differences != nullptr)
        for (const MhsDifference& difference : differences->differences)
            out.Item(Difference(difference, *first, *second));
    out.Close(']');
    WriteErrors(out, problems);
}

void WriteParseDocument(const Description* description, const std::vector<Problem>& problems)
{
    JsonWriter out;
    out.Member("format", kFormatVersion);
    if (description != nullptr)
        WriteDescription(out, *description);
    else
        out.Member("description", Json());
    WriteErrors(out, problems);
}

} // namespace KestMhs
