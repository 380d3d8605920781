// The statement parsers: what a prepared statement says inside a block and
// outside one. The keyword is told by the toolset's Compare, the name, the
// value and each pair after them are taken off the statement's front by its
// splitters with the construct's context, and what they make is stamped and
// handed to the model.
#include "StatementParser.h"

#include <KestHardwareTestUtils/MhsPopulation.h>

#include <memory>

namespace KestHardwareTestUtils {
namespace parsers {

using KestBase::BaseParser;
using KestBase::NameValue;
using KestBase::PsfComp;
using KestBase::RANGE12;
using KestBase::RANGE13;
using KestBase::RANGE4;
using KestBase::RANGE7;
using KestBase::RANGE8;
using KestBase::RANGE9;
using KestHardware::BusIf;
using KestHardware::HwPort;
using KestHardware::HwPortUtil;
using KestHardware::IoIf;
using KestHardware::Param;

// What a checked sub-property add says. The add failure is a format, kept
// a literal at the call that uses it.
struct SubPropertyTexts {
    const char* name_missing;
    const char* value_missing;
    void (*add_failed)(const char* sub_name);
};

// What tells a bus interface statement from an IO interface statement,
// beside the class made.
struct InterfaceTexts {
    MhsInst::NodeType node;
    const char* value_missing;
    const char* refused;
    const char* unknown_sub;
};

// One row per keyword at either level; in order, the first match wins. The
// texts are the parse's own, made once for it.
struct KeywordRow {
    const Port_RangeXL& range;
    const StringBase ParserTexts::*keyword;
    const StringBase ParserTexts::*context;
    const char* name_missing;
    StatementParser::Construct construct;
};

namespace {

// A literal's text, its length known here.
template <std::size_t N> StringBase Literal(const char (&text)[N])
{
    return StringBase(text, N - 1);
}

const SubPropertyTexts kParamSubs = {
    "property name is not specified", "property value is not specified",
    [](const char* sub) { Report(StringBase::doFormat("Error adding subproperty '%s' to PARAM", sub)); }};
const SubPropertyTexts kInstancePortSubs = {
    "property name is not specified", "property value is not specified",
    [](const char* sub) { Report(StringBase::doFormat("Error adding subproperty '%s' to PORT", sub)); }};
const SubPropertyTexts kSystemPortSubs = {
    "Port property name is not specified", "Port property value is not specified",
    [](const char* sub) { Report(StringBase::doFormat("Error adding subproperty '%s' to PORT", sub)); }};
const SubPropertyTexts kSystemIoSubs = {
    "IO_INTERFACE property name is not specified", "IO_INTERFACE property value is not specified",
    [](const char* sub) {
        Report(StringBase::doFormat("Error adding subproperty '%s' to IO_INTERFACE", sub));
    }};

const InterfaceTexts kBusInterface = {MhsInst::NODE_BUS_INTERFACE, "BUS_INTERFACE value is not specified",
                                      "BUS_INTERFACE is already added", "Unknown BUS_INTERFACE sub-property"};
const InterfaceTexts kIoInterface = {MhsInst::NODE_IO_INTERFACE, "IO_INTERFACE value is not specified",
                                     "IO_INTERFACE is already added", "Unknown IO_INTERFACE sub-property"};

void Stamp(PsfComp* entry)
{
    BaseParser::SetFileInfo(entry);
    BaseParser::AssociateComment(entry);
}

// A new entry of the statement in hand, with its line and the pending
// comment; held by the caller until the model takes it.
template <class Made> KEST_PARSE_STEP std::unique_ptr<Made> NewEntry(const Word& name, const Word& value)
{
    std::unique_ptr<Made> entry(new Made(name.chars, value.chars));
    Stamp(entry.get());
    return entry;
}

// The description appends without any test, and from then on owns the
// object: its answer is not a verdict to act on.
template <class Made> void AddToMhs(Mhs& mhs, Mhs::NodeType kind, std::unique_ptr<Made>& comp)
{
    mhs.AddPsfComp(kind, comp.get());
    comp.release();
}

// Read afresh at every use, and every read traced.
bool AnyPropertyAllowed()
{
    const char* value = Port_Env::GetEnv(kAllowAnyPropertyVariable);
    if (value == nullptr) value = ""; // read as unset, as an empty string would
    Port_MsgManData::debugStub("%s=%s\n", kAllowAnyPropertyVariable, value);
    return *value != '\0';
}

// A parameter takes its sub-properties as string copies, and with the flag
// that lets a second value of one sub-name replace the first.
int AddSubProperty(Param& owner, const StatementParser::SubPair& pair)
{
    return owner.CreateAddPsfCompSetValue(pair.name.text, pair.value.text, true);
}

int AddSubProperty(Property& owner, const StatementParser::SubPair& pair)
{
    return owner.CreateAddPsfCompSetValue(pair.name.chars, pair.value.chars);
}

// A parameter's second value under one sub-name replaces its first without
// a report; a port's or an interface's is refused with one.
void NoteRepeat(const ParseNotes& notes, const Param& owner, const StatementParser::SubPair& pair)
{
    notes.SubPropertyRepeated(owner, pair.name, pair.value);
}

void NoteRepeat(const ParseNotes&, const Property&, const StatementParser::SubPair&) {}

// The checked add shared by parameters and ports at both levels and by
// system IO interfaces: an empty sub-name skips the pair, an empty sub-value
// is reported and added all the same, and the sub-component is stamped
// whether or not the add succeeded. Returns the sub-component found under
// the sub-name, or null.
template <class Owner>
NameValue* AddCheckedSubProperty(const SubPropertyTexts& texts, Owner& owner,
                                 const StatementParser::SubPair& pair)
{
    if (pair.name.IsEmpty()) {
        Report(texts.name_missing);
        return nullptr;
    }
    if (pair.value.IsEmpty()) Report(texts.value_missing);
    if (AddSubProperty(owner, pair) != 0) texts.add_failed(pair.name.chars);
    NameValue* sub = owner.GetPsfCompByName(pair.name.chars);
    BaseParser::SetFileInfo(sub);
    return sub;
}

} // namespace

ParserTexts::ParserTexts()
    : hash(Literal("#")), begin(Literal("BEGIN")), end(Literal("END")), parameter(Literal("PARAMETER")),
      port(Literal("PORT")), bus_interface(Literal("BUS_INTERFACE")), io_interface(Literal("IO_INTERFACE")),
      instance(Literal("INSTANCE")), position(Literal("POSITION")), version(Literal("VERSION")),
      hdl_parameter(Literal("while parsing HDL parameter")), hdl_signal(Literal("while parsing HDL Signal")),
      bus_interface_context(Literal("while parsing Bus Interface")),
      io_interface_context(Literal("while parsing IO Interface")),
      system_port(Literal("Error parsing system port in MHS file\n")),
      system_attribute(Literal("Error parsing system attribute in MHS file\n"))
{
}

const ParserTexts& ParserTexts::Shared()
{
    static const ParserTexts* const texts = new ParserTexts;
    return *texts;
}

KEST_PARSE_STEP StatementParser::SubPair StatementParser::TakePair(const StringBase& context)
{
    return SubPair{Word(&BaseParser::GetWordTillChar, m_statement, '=', context),
                   Word(&BaseParser::GetTokenTillChar, m_statement, ',', context)};
}

// The pairs after the value, read only when the environment variable admits
// them, each traced as soon as it is taken; false, with nothing read, when
// the variable does not admit them. `known_pairs`: the caller has seen the
// statement hold more, and the first pair is taken without a second look.
template <class Owner>
KEST_PARSE_STEP bool StatementParser::ReadAdmittedSubProperties(Owner& owner, const StringBase& context,
                                                                const SubPropertyTexts& texts,
                                                                void (*trace)(const char* sub_name),
                                                                bool known_pairs)
{
    if (!AnyPropertyAllowed()) return false;
    if (!known_pairs && m_statement.IsEmpty()) return true;
    do {
        const SubPair pair = TakePair(context);
        trace(pair.name.chars);
        m_notes.NameHoldsBlank(pair.name, true);
        NoteRepeat(m_notes, owner, pair);
        AddCheckedSubProperty(texts, owner, pair);
    } while (!m_statement.IsEmpty());
    return true;
}

// Hands the object to the instance being built; false, the object staying
// with the caller, when the instance already holds one of that name.
template <class Made> bool StatementParser::AddToInstance(MhsInst::NodeType kind, std::unique_ptr<Made>& prop)
{
    if (m_open_inst->AddProperty(kind, prop.get()) == -1) return false;
    prop.release();
    return true;
}

// ---------------------------------------------------------------------------
// Instance statements

// The value names the instance; the INSTANCE parameter that SetName keeps
// takes the rest of the statement. Null if the model breaks that promise.
Param* StatementParser::NameInstance(const Word& value)
{
    m_notes.InstanceNamed(*m_open_inst, value);
    m_open_inst->SetName(value.chars);
    if (value.text.GetCharCount(' ') != 0 || value.text.GetCharCount('\t') != 0)
        Report(StringBase::doFormat("INSTANCE name '%s' contains space", value.chars));
    // Every parameter of an instance that this parser builds is a Param,
    // the one SetName makes included. A static cast: a dynamic one would
    // make this library emit, and export, the type information of Param.
    return static_cast<Param*>(m_open_inst->GetPropertyByName(MhsInst::NODE_PARAMETER, "INSTANCE"));
}

KEST_PARSE_STEP void StatementParser::ParseInstanceParameter(Entry& entry)
{
    if (entry.value.IsEmpty()) Report("PARAMETER value is not specified");

    std::unique_ptr<Param> fresh;
    Param* param = nullptr;
    if (entry.name.text.Compare(RANGE8, m_texts.instance, 1) == 0) {
        m_notes.InstanceNamedBy(entry.name, entry.value);
        param = NameInstance(entry.value);
        if (param == nullptr) return;
    } else {
        m_notes.ValueHoldsBlank(entry.value, true);
        fresh.reset(new Param(entry.name.chars));
        fresh->SetValue(entry.value.chars);
        param = fresh.get();
    }
    if (!m_statement.IsEmpty()) {
        // The sub-properties' context: the parameter's, its name appended
        // without a separator. Only the splits of the pairs read it.
        m_parameter_context = entry.context.GetString();
        m_parameter_context += entry.name.text;
        const auto trace = [](const char* sub) {
            Port_MsgManData::debugStub("\nDealing with IP param sub-attribute:%s\n", sub);
        };
        if (!ReadAdmittedSubProperties(*param, m_parameter_context, kParamSubs, trace, true)) {
            m_notes.NeedsVariable("Can not overwrite any sub-property on PARAMETER in MHS file.", false);
        }
    }
    // Stamped after its sub-properties, and joins after them; the INSTANCE
    // parameter is the instance's own already.
    Stamp(param);
    if (param->GetName().Compare("INSTANCE", 1) == 0) return;
    if (m_open_inst->AddProperty(MhsInst::NODE_PARAMETER, param) == -1)
        Report("PARAMETER is already added.");
    else
        fresh.release();
}

// The statement's blanks and tabs at both ends went with the trims of the
// statement and of its keyword: the trim the rules give the port and
// interface texts again would find nothing to do.
KEST_PARSE_STEP void StatementParser::ParseInstancePort(Entry& entry)
{
    m_notes.NoValue(m_texts.port, entry.name, entry.value);
    m_notes.ValueHoldsBlank(entry.value, true);
    std::unique_ptr<HwPort> owner = NewEntry<HwPort>(entry.name, entry.value);
    HwPort& port = *owner;
    // Unlike the interfaces, a port joins before its sub-properties, and a
    // refused port still collects them (into `owner`, which then drops it).
    if (!AddToInstance(MhsInst::NODE_PORT, owner)) Report("PORT is already added\n");
    const auto trace = [](const char* sub) {
        Port_MsgManData::debugStub("\nDealing with IP port sub-attribute:%s\n", sub);
    };
    if (!m_statement.IsEmpty() &&
        !ReadAdmittedSubProperties(port, entry.context, kInstancePortSubs, trace, true)) {
        m_notes.NeedsVariable("Can not overwrite any sub-properties on PORT in MHS file.", false);
    }
}

template <class Interface>
KEST_PARSE_STEP void StatementParser::ParseInstanceInterface(Entry& entry, const InterfaceTexts& texts)
{
    if (entry.value.IsEmpty()) Report(texts.value_missing);
    m_notes.ValueHoldsBlank(entry.value, false);
    std::unique_ptr<Interface> object = NewEntry<Interface>(entry.name, entry.value);

    // Read whatever the environment says; an empty sub-name fails both the
    // POSITION test and the add.
    while (!m_statement.IsEmpty()) {
        const SubPair pair = TakePair(entry.context);
        if (pair.name.text.Compare(RANGE8, m_texts.position, 1) != 0) {
            m_notes.NameHoldsBlank(pair.name, true);
            m_notes.UnknownSubProperty(texts.unknown_sub, pair.name);
        } else {
            // The name that passed the test is kept as written: one warning
            // says so, a blank in it included.
            m_notes.PositionNamed(pair.name);
            m_notes.EmptySubValue(pair.name, pair.value);
        }
        if (object->CreateAddPsfCompSetValue(pair.name.chars, pair.value.chars) != 0) {
            Report(StringBase::doFormat("Error while adding subproperty %s\n", pair.name.chars));
        } else if (NameValue* sub = object->GetPsfCompByName(pair.name.chars)) {
            BaseParser::SetFileInfo(sub);
        }
    }
    // An interface joins only once all its sub-properties are in it.
    if (!AddToInstance(texts.node, object)) Report(texts.refused);
}

// ---------------------------------------------------------------------------
// System-level statements

void StatementParser::ParseSystemIoInterface(Entry& entry)
{
    m_notes.NoValue(m_texts.io_interface, entry.name, entry.value);
    m_notes.ValueHoldsBlank(entry.value, true);
    m_notes.SystemEntry(Mhs::NODE_IO_INTERFACE, m_texts.io_interface, entry.name);
    std::unique_ptr<IoIf> owner = NewEntry<IoIf>(entry.name, entry.value);
    IoIf& io = *owner;
    AddToMhs(*m_mhs, Mhs::NODE_IO_INTERFACE, owner);
    while (!m_statement.IsEmpty()) {
        const SubPair pair = TakePair(entry.context);
        m_notes.NameHoldsBlank(pair.name, true);
        AddCheckedSubProperty(kSystemIoSubs, io, pair);
    }
}

void StatementParser::ParseSystemPort(Entry& entry)
{
    m_notes.NoValue(m_texts.port, entry.name, entry.value);
    m_notes.ValueHoldsBlank(entry.value, true);
    m_notes.SystemEntry(Mhs::NODE_PORT, m_texts.port, entry.name);
    std::unique_ptr<HwPort> owner = NewEntry<HwPort>(entry.name, entry.value);
    HwPort& port = *owner;
    AddToMhs(*m_mhs, Mhs::NODE_PORT, owner);

    // One message string for the whole statement: a check that finds nothing
    // wrong leaves the last complaint in it.
    StringBase message;
    while (!m_statement.IsEmpty()) {
        const SubPair pair = TakePair(entry.context);
        m_notes.NameHoldsBlank(pair.name, true);
        NameValue* sub = AddCheckedSubProperty(kSystemPortSubs, port, pair);
        if (pair.name.IsEmpty()) continue;
        if (sub != nullptr && HwPortUtil::CheckSubPropertyValue(sub, message) != 0) Report(message);
        // Whatever the add and the check said.
        if (pair.name.text.Compare("DIR", 1) == 0) HwPortUtil::AssignDirectionDefaults(&port);
    }
}

void StatementParser::ParseSystemParameter(Entry& entry)
{
    if (entry.value.IsEmpty()) Report("PARAMETER value is not specified");
    // Its value is set between its stamp and its comment, as the rules have it.
    std::unique_ptr<Param> param(new Param(entry.name.chars));
    BaseParser::SetFileInfo(param.get());
    param->SetValue(entry.value.chars);
    BaseParser::AssociateComment(param.get());

    if (entry.name.text.Compare(RANGE7, m_texts.version, 1) == 0) {
        m_notes.VersionNamed(entry.name);
        if (entry.value.text.Compare("2.1.0", 1) != 0) Report("Only version 2.1.0 is supported.");
        m_notes.PairsAfterVersion(m_statement);
        m_notes.SystemEntry(Mhs::NODE_PARAMETER, m_texts.parameter, entry.name);
        // Added whatever its value; pairs after the version are not read.
        AddToMhs(*m_mhs, Mhs::NODE_PARAMETER, param);
        return;
    }
    // The variable is read for every such parameter, pairs or none.
    const auto trace = [](const char* sub) { Port_MsgManData::debugStub("\nDealing with %s\n", sub); };
    if (!ReadAdmittedSubProperties(*param, entry.context, kParamSubs, trace, false)) {
        m_notes.NeedsVariable("Only PARAMETER VERSION is allowed in MHS file", true);
        return;
    }
    // Unlike ports and IO interfaces, a system parameter joins after its
    // sub-properties.
    m_notes.ValueHoldsBlank(entry.value, true);
    m_notes.SystemEntry(Mhs::NODE_PARAMETER, m_texts.parameter, entry.name);
    AddToMhs(*m_mhs, Mhs::NODE_PARAMETER, param);
}

// ---------------------------------------------------------------------------
// Keywords

// Remove(range) for a keyword's range, which starts at 0, then
// Trim(SPACESET, 0), as one Remove: the blanks after the keyword are
// counted here. The statement's characters end with a NUL, which is in no
// set of blanks, so the count stops at the statement's end by itself.
KEST_PARSE_STEP void StatementParser::DropKeyword(const Port_Range& range)
{
    const std::size_t length = m_statement_length;
    const char* const text = m_statement_chars;
    std::size_t end = range.GetEnd() + 1 < length ? range.GetEnd() + 1 : length;
    while (IsSpace(text[end])) ++end;
    if (end != 0) m_statement.Remove(Port_Range(0, end - 1));
}

// The row whose keyword heads the statement takes it, once its name and
// value are read; an empty name is reported instead. False when no row's
// keyword heads it.
template <std::size_t N>
KEST_PARSE_STEP bool StatementParser::ParseKeywordStatement(const KeywordRow (&rows)[N])
{
    for (const KeywordRow& row : rows) {
        if (!StartsWith(row.range, m_texts.*row.keyword)) continue;
        // The blank of a name read out of the keyword's word is the
        // keyword's warning, not one of its own.
        const bool out_of_word =
            m_notes.KeywordOutOfWord(m_statement_chars, m_statement_length, m_texts.*row.keyword);
        DropKeyword(row.range);
        const StringBase& context = m_texts.*row.context;
        Entry entry{Word(&BaseParser::GetWordTillChar, m_statement, '=', context),
                    Word(&BaseParser::GetTokenTillChar, m_statement, ',', context), context};
        if (entry.name.IsEmpty()) {
            Report(row.name_missing);
        } else {
            if (out_of_word)
                m_notes.KeywordReadAs(m_texts.*row.keyword, entry.name);
            else
                m_notes.EntryNameHoldsBlank(entry.name, entry.value);
            ParseConstruct(row.construct, entry);
        }
        return true;
    }
    return false;
}

// The statement parser of the row; each is called from here alone, and is
// inlined here.
KEST_PARSE_STEP void StatementParser::ParseConstruct(Construct construct, Entry& entry)
{
    switch (construct) {
    case INSTANCE_PARAMETER: return ParseInstanceParameter(entry);
    case INSTANCE_PORT: return ParseInstancePort(entry);
    case INSTANCE_BUS_INTERFACE: return ParseInstanceInterface<BusIf>(entry, kBusInterface);
    case INSTANCE_IO_INTERFACE: return ParseInstanceInterface<IoIf>(entry, kIoInterface);
    case SYSTEM_IO_INTERFACE: return ParseSystemIoInterface(entry);
    case SYSTEM_PORT: return ParseSystemPort(entry);
    case SYSTEM_PARAMETER: return ParseSystemParameter(entry);
    }
}

// The tables are made on their first use, not when the library loads: a
// DLL reads the addresses of another's ranges at run time.
void StatementParser::ParseInstanceStatement()
{
    static const KeywordRow keywords[] = {
        {RANGE9, &ParserTexts::parameter, &ParserTexts::hdl_parameter, "PARAMETER name is not specified",
         INSTANCE_PARAMETER},
        {RANGE4, &ParserTexts::port, &ParserTexts::hdl_signal, "PORT name is not specified", INSTANCE_PORT},
        {RANGE13, &ParserTexts::bus_interface, &ParserTexts::bus_interface_context,
         "BUS_INTERFACE name is not specified", INSTANCE_BUS_INTERFACE},
        {RANGE12, &ParserTexts::io_interface, &ParserTexts::io_interface_context,
         "IO_INTERFACE name is not specified", INSTANCE_IO_INTERFACE},
    };
    // The text names three of the four keywords; IO_INTERFACE is accepted too.
    if (ParseKeywordStatement(keywords)) return;
    m_notes.UnknownKeyword("Syntax error. Use PARAMETER, PORT, or BUS_INTERFACE", m_statement_chars,
                           m_statement_length, true);
}

void StatementParser::ParseSystemStatement()
{
    static const KeywordRow keywords[] = {
        {RANGE12, &ParserTexts::io_interface, &ParserTexts::system_port, "IO_INTERFACE name is not specified",
         SYSTEM_IO_INTERFACE},
        {RANGE4, &ParserTexts::port, &ParserTexts::system_port, "Port name is not specified", SYSTEM_PORT},
        {RANGE9, &ParserTexts::parameter, &ParserTexts::system_attribute, "PARAMETER name is not specified",
         SYSTEM_PARAMETER},
    };
    if (ParseKeywordStatement(keywords)) return;
    m_notes.UnknownKeyword("Syntax error. Unsupported keyword.", m_statement_chars, m_statement_length,
                           false);
}

} // namespace parsers
} // namespace KestHardwareTestUtils
