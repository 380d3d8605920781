// The statement driver and the statement parsers: one prepared statement at
// a time, from the list that the split made, into the description in hand.
#include <KestHardwareTestUtils/MhsTestUtil.h>

#include <cstring>
#include <memory>

namespace KestHardwareTestUtils {

using KestBase::BaseParser;
using KestBase::NameValue;
using KestBase::RANGE1;
using KestBase::RANGE12;
using KestBase::RANGE13;
using KestBase::RANGE3;
using KestBase::RANGE4;
using KestBase::RANGE5;
using KestBase::RANGE6;
using KestBase::RANGE7;
using KestBase::RANGE8;
using KestBase::RANGE9;
using KestHardware::BusIf;
using KestHardware::HwPort;
using KestHardware::HwPortUtil;
using KestHardware::IoIf;
using KestHardware::Param;

namespace {

// Parser state, process-wide: one parse at a time.
Mhs* s_mhs = nullptr;
bool s_in_block = false;
MhsInst* s_cur_inst = nullptr;
const char* s_blank_chars = " \t";

// Owns s_cur_inst from its BEGIN until the description takes it at END.
std::unique_ptr<MhsInst> s_open_inst;

const char* const kAllowAnyPropertyVariable = "QOR_VANT_ALLOW_ANY_MHS_PROPERTY";

void Report(const char* text) { BaseParser::PARSEERR(text); }

void ReportWith(const char* format, const StringBase& argument)
{
    Report(StringBase::doFormat(format, argument.GetString()));
}

bool StartsWith(const StringBase& statement, const Port_Range& range, const char* keyword)
{
    return statement.Compare(range, StringBase(keyword), 1) == 0;
}

void DropKeyword(StringBase& statement, const Port_Range& range)
{
    statement.Remove(range);
    statement.Trim(BaseParser::SPACESET, 0);
}

// Read afresh at every use, and every read traced.
StringBase ReadAllowAnyProperty()
{
    StringBase value(Port_Env::GetEnv(kAllowAnyPropertyVariable));
    Port_MsgManData::debugStub("%s=%s\n", kAllowAnyPropertyVariable, value.GetString());
    return value;
}

// Hands the object to the instance being built; false, the object staying
// with the caller, when the instance already holds one of that name.
bool AddToInstance(MhsInst::NodeType kind, std::unique_ptr<Property>& prop)
{
    if (s_cur_inst->AddProperty(kind, prop.get()) == -1) return false;
    prop.release();
    return true;
}

// The description appends without any test, and from then on owns the
// object: its answer is not a verdict to act on.
template <class Comp>
void AddToMhs(Mhs::NodeType kind, std::unique_ptr<Comp>& comp)
{
    s_mhs->AddPsfComp(kind, comp.get());
    comp.release();
}

// ---------------------------------------------------------------------------
// Sub-properties

struct SubPair {
    StringBase name;
    StringBase value;
};

// Both halves are taken before either is tested, so a pair with an empty
// name is consumed whole.
SubPair TakePair(StringBase& statement, const StringBase& context)
{
    SubPair pair;
    pair.name = BaseParser::GetWordTillChar(statement, '=', context);
    pair.value = BaseParser::GetTokenTillChar(statement, ',', context);
    return pair;
}

struct SubTexts {
    const char* name_missing;
    const char* value_missing;
    const char* add_failed;  // format, the sub-name for %s
};

const SubTexts kParamSubTexts = {"property name is not specified", "property value is not specified",
                                 "Error adding subproperty '%s' to PARAM"};
const SubTexts kInstancePortSubTexts = {"property name is not specified",
                                        "property value is not specified",
                                        "Error adding subproperty '%s' to PORT"};

// The checked add shared by parameters and ports at both levels: an empty
// sub-name skips the pair, an empty sub-value is reported and added all the
// same, and the sub-component is stamped whether or not the add succeeded.
// Returns the sub-component found under the sub-name, or null.
template <class Add>
NameValue* AddCheckedSubProperty(const SubTexts& texts, Property& owner, const SubPair& pair, Add add)
{
    if (pair.name.IsEmpty()) {
        Report(texts.name_missing);
        return nullptr;
    }
    if (pair.value.IsEmpty()) Report(texts.value_missing);
    if (add(pair) != 0) ReportWith(texts.add_failed, pair.name);
    NameValue* sub = owner.GetPsfCompByName(pair.name);
    BaseParser::SetFileInfo(sub);
    return sub;
}

// ---------------------------------------------------------------------------
// Instance statements

void ParseInstanceParameter(StringBase& statement)
{
    // Made once: a copy of a string shares its characters.
    static const StringBase kContext("while parsing HDL parameter");
    const StringBase name = BaseParser::GetWordTillChar(statement, '=', kContext);
    const StringBase value = BaseParser::GetTokenTillChar(statement, ',', kContext);

    if (name.IsEmpty()) {
        Report("PARAMETER name is not specified");
        return;
    }
    if (value.IsEmpty()) Report("PARAMETER value is not specified");

    std::unique_ptr<Property> fresh;
    Param* param = nullptr;
    if (StartsWith(name, RANGE8, "INSTANCE")) {
        s_cur_inst->SetName(value);
        if (value.GetCharCount(' ') != 0 || value.GetCharCount('\t') != 0)
            ReportWith("INSTANCE name '%s' contains space", value);
        // Every parameter of an instance that this parser builds is a Param,
        // the one SetName makes included. A static cast: a dynamic one would
        // make this library emit, and export, the type information of Param.
        param = static_cast<Param*>(
            s_cur_inst->GetPropertyByName(MhsInst::NODE_PARAMETER, "INSTANCE"));
        // The model promises this parameter after SetName; without it there
        // is nothing to attach the rest of the statement to.
        if (param == nullptr) return;
    } else {
        param = new Param(name);
        fresh.reset(param);
        param->SetValue(value);
    }

    if (!statement.IsEmpty()) {
        if (ReadAllowAnyProperty().IsEmpty()) {
            Report("Can not overwrite any sub-property on PARAMETER in MHS file.");
        } else {
            StringBase context(kContext);
            context += name;  // no separator: the sub-properties are read with this text
            while (!statement.IsEmpty()) {
                const SubPair pair = TakePair(statement, context);
                Port_MsgManData::debugStub("\nDealing with IP param sub-attribute:%s\n",
                                           pair.name.GetString());
                AddCheckedSubProperty(kParamSubTexts, *param, pair, [param](const SubPair& p) {
                    return param->CreateAddPsfCompSetValue(p.name, p.value, true);
                });
            }
        }
    }

    BaseParser::SetFileInfo(param);
    BaseParser::AssociateComment(param);
    // The INSTANCE parameter is the instance's own already.
    if (param->GetName().Compare("INSTANCE", 1) != 0 && !AddToInstance(MhsInst::NODE_PARAMETER, fresh))
        Report("PARAMETER is already added.");
}

void ParseInstancePort(StringBase& statement)
{
    static const StringBase context("while parsing HDL Signal");  // made once, shared by its copies
    statement.Trim(s_blank_chars, 2);
    const StringBase name = BaseParser::GetWordTillChar(statement, '=', context);
    const StringBase value = BaseParser::GetTokenTillChar(statement, ',', context);
    if (name.IsEmpty()) {
        Report("PORT name is not specified");
        return;
    }

    HwPort* port = new HwPort(name, value);
    std::unique_ptr<Property> owner(port);
    BaseParser::SetFileInfo(port);
    BaseParser::AssociateComment(port);
    // Unlike the interfaces, a port joins before its sub-properties, and a
    // refused port still collects them (into `owner`, which then drops it).
    if (!AddToInstance(MhsInst::NODE_PORT, owner)) Report("PORT is already added\n");

    if (statement.IsEmpty()) return;
    if (ReadAllowAnyProperty().IsEmpty()) {
        Report("Can not overwrite any sub-properties on PORT in MHS file.");
        return;
    }
    while (!statement.IsEmpty()) {
        const SubPair pair = TakePair(statement, context);
        Port_MsgManData::debugStub("\nDealing with IP port sub-attribute:%s\n", pair.name.GetString());
        AddCheckedSubProperty(kInstancePortSubTexts, *port, pair, [port](const SubPair& p) {
            return port->CreateAddPsfCompSetValue(p.name, p.value);
        });
    }
}

// What tells a bus interface statement from an IO interface statement.
struct InterfaceKind {
    const char* context;
    MhsInst::NodeType kind;
    const char* name_missing;
    const char* value_missing;
    const char* refused;
    const char* unknown_sub;
    Property* (*make)(const char* name, const char* value);
};

const InterfaceKind kBusInterface = {
    "while parsing Bus Interface",
    MhsInst::NODE_BUS_INTERFACE,
    "BUS_INTERFACE name is not specified",
    "BUS_INTERFACE value is not specified",
    "BUS_INTERFACE is already added",
    "Unknown BUS_INTERFACE sub-property",
    [](const char* name, const char* value) -> Property* { return new BusIf(name, value); }};

const InterfaceKind kIoInterface = {
    "while parsing IO Interface",
    MhsInst::NODE_IO_INTERFACE,
    "IO_INTERFACE name is not specified",
    "IO_INTERFACE value is not specified",
    "IO_INTERFACE is already added",
    "Unknown IO_INTERFACE sub-property",
    [](const char* name, const char* value) -> Property* { return new IoIf(name, value); }};

// The context texts, made once: a copy of a string shares its characters.
const StringBase& ContextOf(const InterfaceKind& kind)
{
    static const StringBase bus_context(kBusInterface.context);
    static const StringBase io_context(kIoInterface.context);
    return &kind == &kBusInterface ? bus_context : io_context;  // the only two kinds
}

void ParseInstanceInterface(StringBase& statement, const InterfaceKind& kind)
{
    const StringBase& context = ContextOf(kind);
    statement.Trim(s_blank_chars, 2);
    const StringBase name = BaseParser::GetWordTillChar(statement, '=', context);
    const StringBase value = BaseParser::GetTokenTillChar(statement, ',', context);
    if (name.IsEmpty()) {
        Report(kind.name_missing);
        return;
    }
    if (value.IsEmpty()) Report(kind.value_missing);

    std::unique_ptr<Property> object(kind.make(name, value));
    BaseParser::SetFileInfo(object.get());
    BaseParser::AssociateComment(object.get());

    // Read whatever the environment says; an empty sub-name fails both the
    // POSITION test and the add.
    while (!statement.IsEmpty()) {
        const SubPair pair = TakePair(statement, context);
        if (!StartsWith(pair.name, RANGE8, "POSITION")) Report(kind.unknown_sub);
        if (object->CreateAddPsfCompSetValue(pair.name, pair.value) != 0) {
            ReportWith("Error while adding subproperty %s\n", pair.name);
        } else if (NameValue* sub = object->GetPsfCompByName(pair.name)) {
            BaseParser::SetFileInfo(sub);
        }
    }
    // An interface joins only once all its sub-properties are in it.
    if (!AddToInstance(kind.kind, object)) Report(kind.refused);
}

void ParseInstanceBusInterface(StringBase& statement) { ParseInstanceInterface(statement, kBusInterface); }

void ParseInstanceIoInterface(StringBase& statement) { ParseInstanceInterface(statement, kIoInterface); }

struct InstanceKeyword {
    const Port_RangeXL& range;
    const char* keyword;
    void (*parse)(StringBase& statement);
};

void ParseInstanceStatement(StringBase& statement)
{
    // In order; the first match wins.
    const InstanceKeyword keywords[] = {
        {RANGE9, "PARAMETER", ParseInstanceParameter},
        {RANGE4, "PORT", ParseInstancePort},
        {RANGE13, "BUS_INTERFACE", ParseInstanceBusInterface},
        {RANGE12, "IO_INTERFACE", ParseInstanceIoInterface},
    };
    for (const InstanceKeyword& row : keywords) {
        if (StartsWith(statement, row.range, row.keyword)) {
            DropKeyword(statement, row.range);
            row.parse(statement);
            return;
        }
    }
    // The text names three of the four keywords; IO_INTERFACE is accepted too.
    Report("Syntax error. Use PARAMETER, PORT, or BUS_INTERFACE");
}

// ---------------------------------------------------------------------------
// System-level statements

const SubTexts kSystemIoSubTexts = {"IO_INTERFACE property name is not specified",
                                    "IO_INTERFACE property value is not specified",
                                    "Error adding subproperty '%s' to IO_INTERFACE"};
const SubTexts kSystemPortSubTexts = {"Port property name is not specified",
                                      "Port property value is not specified",
                                      "Error adding subproperty '%s' to PORT"};

void ParseSystemIoInterface(StringBase& statement, const StringBase& context, const StringBase& name,
                            const StringBase& value)
{
    IoIf* io = new IoIf(name, value);
    std::unique_ptr<IoIf> owner(io);
    BaseParser::SetFileInfo(io);
    BaseParser::AssociateComment(io);
    AddToMhs(Mhs::NODE_IO_INTERFACE, owner);

    while (!statement.IsEmpty()) {
        const SubPair pair = TakePair(statement, context);
        AddCheckedSubProperty(kSystemIoSubTexts, *io, pair, [io](const SubPair& p) {
            return io->CreateAddPsfCompSetValue(p.name, p.value);
        });
    }
}

void ParseSystemPort(StringBase& statement, const StringBase& context, const StringBase& name,
                     const StringBase& value)
{
    HwPort* port = new HwPort(name, value);
    std::unique_ptr<HwPort> owner(port);
    BaseParser::SetFileInfo(port);
    BaseParser::AssociateComment(port);
    AddToMhs(Mhs::NODE_PORT, owner);

    // One message string for the whole statement: a check that finds nothing
    // wrong leaves the last complaint in it.
    StringBase message;
    while (!statement.IsEmpty()) {
        const SubPair pair = TakePair(statement, context);
        NameValue* sub = AddCheckedSubProperty(kSystemPortSubTexts, *port, pair, [port](const SubPair& p) {
            return port->CreateAddPsfCompSetValue(p.name, p.value);
        });
        if (sub != nullptr && HwPortUtil::CheckSubPropertyValue(sub, message) != 0) Report(message);
        // Whatever the add and the check said.
        if (pair.name.Compare("DIR", 1) == 0) HwPortUtil::AssignDirectionDefaults(port);
    }
}

void ParseSystemParameter(StringBase& statement, const StringBase& context, const StringBase& name,
                          const StringBase& value)
{
    if (value.IsEmpty()) Report("PARAMETER value is not specified");

    Param* param = new Param(name);
    std::unique_ptr<Param> owner(param);
    BaseParser::SetFileInfo(param);
    param->SetValue(value);
    BaseParser::AssociateComment(param);

    if (StartsWith(name, RANGE7, "VERSION")) {
        if (value.Compare("2.1.0", 1) != 0) Report("Only version 2.1.0 is supported.");
        // Added whatever its value; pairs after the version are not read.
        AddToMhs(Mhs::NODE_PARAMETER, owner);
        return;
    }

    if (ReadAllowAnyProperty().IsEmpty()) {
        Report("Only PARAMETER VERSION is allowed in MHS file");
        return;
    }
    while (!statement.IsEmpty()) {
        const SubPair pair = TakePair(statement, context);
        Port_MsgManData::debugStub("\nDealing with %s\n", pair.name.GetString());
        AddCheckedSubProperty(kParamSubTexts, *param, pair, [param](const SubPair& p) {
            return param->CreateAddPsfCompSetValue(p.name, p.value, true);
        });
    }
    // Unlike ports and IO interfaces, a system parameter joins after its
    // sub-properties.
    AddToMhs(Mhs::NODE_PARAMETER, owner);
}

struct SystemKeyword {
    const Port_RangeXL& range;
    const char* keyword;
    const char* context;
    const char* name_missing;
    void (*parse)(StringBase& statement, const StringBase& context, const StringBase& name,
                  const StringBase& value);
};

void ParseSystemStatement(StringBase& statement)
{
    // In order; the first match wins.
    const SystemKeyword keywords[] = {
        {RANGE12, "IO_INTERFACE", "Error parsing system port in MHS file\n", "IO_INTERFACE name is not specified",
         ParseSystemIoInterface},
        {RANGE4, "PORT", "Error parsing system port in MHS file\n", "Port name is not specified", ParseSystemPort},
        {RANGE9, "PARAMETER", "Error parsing system attribute in MHS file\n", "PARAMETER name is not specified",
         ParseSystemParameter},
    };
    for (const SystemKeyword& row : keywords) {
        if (!StartsWith(statement, row.range, row.keyword)) continue;
        DropKeyword(statement, row.range);
        const StringBase context(row.context);
        const StringBase name = BaseParser::GetWordTillChar(statement, '=', context);
        const StringBase value = BaseParser::GetTokenTillChar(statement, ',', context);
        if (name.IsEmpty()) {
            Report(row.name_missing);
            return;
        }
        row.parse(statement, context, name, value);
        return;
    }
    Report("Syntax error. Unsupported keyword.");
}

// ---------------------------------------------------------------------------
// Blocks

void StartInstance(StringBase& statement)
{
    statement.Trim(BaseParser::SPACESET, 1);  // what is left is the IP name, unchecked
    s_open_inst.reset(new MhsInst());
    s_cur_inst = s_open_inst.get();
    BaseParser::SetFileInfo(s_cur_inst);
    BaseParser::AssociateComment(s_cur_inst);
    s_cur_inst->SetValue(statement);
    BaseParser::SetFileInfo(s_cur_inst->GetPropertyByName(MhsInst::NODE_IPNAME, "IPNAME"));
}

// The description takes the open instance, named or not.
void FinishInstance()
{
    if (s_cur_inst->GetName().IsEmpty())
        ReportWith("IP %s does not have instance name\n", s_cur_inst->GetValueStr());
    AddToMhs(Mhs::NODE_INSTANCE, s_open_inst);
}

void OpenBlock(StringBase& statement)
{
    if (s_in_block) {
        Report("Using BEGIN when previous component has not END. Use END for the previous instance. "
               "Assuming you want to start a new instance");
        FinishInstance();
        s_cur_inst = nullptr;
    }
    s_in_block = true;
    DropKeyword(statement, RANGE6);  // six characters, not five: the keyword and the one after it
    StartInstance(statement);
}

void CloseBlock(StringBase& statement)
{
    statement.Remove(RANGE3);
    if (!s_in_block) {
        Report("Using END without BEGINNING a component. Line ignored");
        return;
    }
    s_in_block = false;
    FinishInstance();
    statement.Trim(BaseParser::SPACESET, 0);
    if (!statement.IsEmpty()) Report("Any thing after keyword END on the same line is ignored");
}

void ParseStatement(const StringBase& raw)
{
    ++BaseParser::s_lineno;
    StringBase working(raw);
    // The model and the services read texts up to their first NUL: what
    // follows one would vanish without a word, so it is cut off with one.
    if (const void* nul = std::memchr(working.GetString(), '\0', working.GetLength())) {
        Report("Statement holds a NUL byte: the rest of it is not read");
        working.Reduce(Port_Range::FromStartAndLength(
            0, static_cast<std::size_t>(static_cast<const char*>(nul) - working.GetString())));
    }
    working.Trim(s_blank_chars, 2);
    working.ReplaceChars('"', ' ');
    if (working.IsEmpty())
        ++BaseParser::s_num_empty_lines;
    else
        BaseParser::s_num_empty_lines = 0;

    // The working string keeps what follows the first '#': the comment.
    StringBase statement = BaseParser::GetWordTillChar(working, '#', StringBase());
    if (!working.IsEmpty()) BaseParser::AddToComment(working);
    BaseParser::CheckAddGlobalComment(s_mhs);

    statement.Trim(s_blank_chars, 2);
    if (statement.IsEmpty() || StartsWith(statement, RANGE1, "#")) return;
    BaseParser::s_first_comp_read = 1;

    if (StartsWith(statement, RANGE5, "BEGIN"))
        OpenBlock(statement);
    else if (StartsWith(statement, RANGE3, "END"))
        CloseBlock(statement);
    else if (s_in_block)
        ParseInstanceStatement(statement);
    else
        ParseSystemStatement(statement);
}

// Whether the parse ends or an exception (an allocation that failed) cuts
// it short, nothing is left behind for the next one: no open instance, no
// pending comment (it would land on the first component of the next parse),
// no pointer into a description that the caller is free to destroy.
void ForgetParse()
{
    s_open_inst.reset();
    s_in_block = false;
    BaseParser::DiscardComment();
    s_cur_inst = nullptr;
    s_mhs = nullptr;
}

void FinishParse()
{
    // The open instance is never handed to the description.
    if (s_in_block) Report("No END found. Every BEGIN block must have an END\n");
    KestBase::Comment* pending = BaseParser::s_comment;
    // The description keeps a copy of its own.
    if (pending != nullptr && !pending->GetComment().IsEmpty()) s_mhs->SetEndKestComment(pending);
    ForgetParse();
}

}  // namespace

int MhsTestUtil::ParseStringLines(std::vector<StringBase>& statements, Mhs* mhs)
{
    s_mhs = mhs;
    s_in_block = false;
    try {
        for (const StringBase& statement : statements) ParseStatement(statement);
        FinishParse();
    } catch (...) {
        ForgetParse();
        throw;
    }
    return BaseParser::s_numerr;
}

}  // namespace KestHardwareTestUtils
