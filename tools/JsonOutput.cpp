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

#include "Population.h"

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

Json TextOrNull(const StringBase& text)
{
    return text.IsEmpty() ? Json() : Json(Text(text));
}

Json NumberOrNull(int number)
{
    return number > 0 ? Json(number) : Json();
}

void Write(const Json& document)
{
    std::string text = document.dump(2, ' ', true, Json::error_handler_t::replace);
    text += '\n';
    std::fwrite(text.data(), 1, text.size(), stdout);
}

Json Errors(const std::vector<Problem>& problems)
{
    Json errors = Json::array();
    for (const Problem& problem : problems) {
        Json error;
        error["source"] = problem.source;
        error["line"] = NumberOrNull(problem.line);
        error["column"] = NumberOrNull(problem.column);
        error["message"] = problem.message;
        errors.push_back(error);
    }
    return errors;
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

Json Shortfall(const MhsShortfall& shortfall, const Description& contained)
{
    const Position at = PositionOf(*contained.record, shortfall.source);
    Json out;
    out["instance"] = TextOrNull(shortfall.instance);
    out["kind"] = Text(shortfall.keyword);
    out["expected"] = Text(shortfall.expected);
    out["source"] = contained.source->name;
    out["line"] = NumberOrNull(at.line);
    out["column"] = NumberOrNull(at.column);
    out["candidates"] = Candidates(shortfall.candidates);
    Json names = Json::array();
    for (const StringBase& name : shortfall.names) names.push_back(Text(name));
    out["names"] = names;
    out["names_total"] = shortfall.names_total;
    out["nearest"] = TextOrNull(shortfall.nearest);
    out["message"] = Text(KestHardwareTestUtils::MhsInclusion::DescribeShortfall(shortfall));
    return out;
}

const char* WhatName(MhsDifference::What what)
{
    switch (what) {
    case MhsDifference::ONLY_IN_FIRST: return "only_in_first";
    case MhsDifference::ONLY_IN_SECOND: return "only_in_second";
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

template <class Item> Json Entries(const std::vector<Item*>& entries, const MhsPopulation& record)
{
    Json out = Json::array();
    for (const Item* entry : entries) out.push_back(Entry(static_cast<const Property*>(entry), record));
    return out;
}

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

Json DescriptionData(const Description& description)
{
    const Mhs& mhs = *description.mhs;
    const MhsPopulation& record = *description.record;
    Json out;
    out["parameters"] = Entries(mhs.GetPsfCompSeqRef(Mhs::NODE_PARAMETER), record);
    out["io_interfaces"] = Entries(mhs.GetPsfCompSeqRef(Mhs::NODE_IO_INTERFACE), record);
    out["ports"] = Entries(mhs.GetPsfCompSeqRef(Mhs::NODE_PORT), record);
    Json instances = Json::array();
    for (const PsfComp* comp : mhs.GetPsfCompSeqRef(Mhs::NODE_INSTANCE))
        instances.push_back(Instance(static_cast<const MhsInst*>(comp), record));
    out["instances"] = instances;
    return out;
}

} // namespace

void WriteCheckDocument(const MhsShortfallList* shortfalls, const Description* contained,
                        const std::vector<Problem>& problems)
{
    Json document;
    Json list = Json::array();
    if (shortfalls != nullptr) {
        document["included"] = shortfalls->total == 0;
        for (const MhsShortfall& shortfall : shortfalls->shortfalls)
            list.push_back(Shortfall(shortfall, *contained));
    } else {
        document["included"] = nullptr;
    }
    document["shortfalls"] = list;
    document["errors"] = Errors(problems);
    Write(document);
}

void WriteDiffDocument(const MhsDifferenceList* differences, const Description* first,
                       const Description* second, const std::vector<Problem>& problems)
{
    Json document;
    document["format"] = 1;
    Json list = Json::array();
    if (differences != nullptr) {
        document["equal"] = differences->total == 0;
        for (const MhsDifference& difference : differences->differences)
            list.push_back(Difference(difference, *first, *second));
    } else {
        document["equal"] = nullptr;
    }
    document["differences"] = list;
    document["errors"] = Errors(problems);
    Write(document);
}

void WriteParseDocument(const Description* description, const std::vector<Problem>& problems)
{
    Json document;
    document["description"] = description != nullptr ? DescriptionData(*description) : Json();
    document["errors"] = Errors(problems);
    Write(document);
}

} // namespace KestMhs
