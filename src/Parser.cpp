// The statement driver and the statement parsers: one prepared statement at
// a time, from the list that the split made or straight from the text, into
// the description in hand.
//
// Each statement is copied once into room of the parse's own and read there in
// place: keywords are compared where they stand, and each word is ended with
// a NUL where its separator or first trailing blank stood, so that the copy
// the model makes of it is the only other one.
#include "Parser.h"

#include <KestHardwareTestUtils/MhsPopulation.h>
#include <KestHardwareTestUtils/MhsTestUtil.h>

#include <cstdarg>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>

namespace KestHardwareTestUtils {

using KestBase::BaseParser;
using KestBase::NameValue;
using KestBase::PsfComp;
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

void Report(const char* text)
{
    BaseParser::PARSEERR(text);
}

void ReportWith(const char* format, ...) KEST_PORT_PRINTF(1, 2);

// doFormat takes its arguments as `...` only, so a format handed on can
// reach it unchecked; this formats with the standard library's va_list
// form instead, which the compiler checks through the attribute above.
void ReportWith(const char* format, ...)
{
    va_list args;
    va_start(args, format);
    va_list sizing;
    va_copy(sizing, args);
    const int needed = std::vsnprintf(nullptr, 0, format, sizing);
    va_end(sizing);
    std::string text;
    if (needed > 0) {
        text.resize(static_cast<std::size_t>(needed));
        std::vsnprintf(&text[0], text.size() + 1, format, args);
    }
    va_end(args);
    Report(text.c_str());
}

// ---------------------------------------------------------------------------
// Statements in place

// Characters of the statement in hand, in the parse's room. A word taken
// off a statement has a NUL at `last`, so `first` is its C string too.
struct Span {
    char* first;
    char* last;

    bool IsEmpty() const { return first == last; }
    std::size_t Length() const { return static_cast<std::size_t>(last - first); }
};

// A set of characters looked up rather than searched for: the trims test
// the characters at both ends of every word.
class CharSet {
public:
    void Fill(const char* chars)
    {
        for (; *chars != '\0'; ++chars) m_has[static_cast<unsigned char>(*chars)] = true;
    }
    bool Has(char ch) const { return m_has[static_cast<unsigned char>(ch)]; }

private:
    bool m_has[256];
};

// SPACESET and s_blank_chars, both constant: filled by the first parse.
CharSet s_spaces;
CharSet s_blanks;
bool s_sets_filled = false;

// Room for the statement in hand, for the whole parse. Most statements fit
// in the object itself; a longer one takes a heap block, which the longer
// ones after it share.
class StatementRoom {
public:
    // Room for `length` characters and a NUL.
    char* For(std::size_t length)
    {
        if (length < sizeof m_inline) return m_inline;
        if (length >= m_heap_size) {
            const std::size_t size = length + 1 > 2 * m_heap_size ? length + 1 : 2 * m_heap_size;
            m_heap.reset(new char[size]);
            m_heap_size = size;
        }
        return m_heap.get();
    }

private:
    char m_inline[200];
    std::unique_ptr<char[]> m_heap;
    std::size_t m_heap_size = 0;
};

void TrimFront(Span& text, const CharSet& set)
{
    while (text.first != text.last && set.Has(*text.first)) ++text.first;
}

void TrimBoth(Span& text, const CharSet& set)
{
    TrimFront(text, set);
    while (text.last != text.first && set.Has(text.last[-1])) --text.last;
}

// Letter case as the portability library's comparison mode 1 ignores it:
// ASCII letters only, whatever the locale.
struct FoldTable {
    constexpr FoldTable() : to()
    {
        for (int ch = 0; ch < 256; ++ch)
            to[ch] = static_cast<char>(ch >= 'A' && ch <= 'Z' ? ch - 'A' + 'a' : ch);
    }
    char to[256];
};
constexpr FoldTable kFold;

// A keyword shorter than `length` stops the loop at its NUL, which no
// character of a statement equals: the driver cuts statements at their first.
bool SameFolded(const char* text, const char* keyword, std::size_t length)
{
    for (std::size_t i = 0; i < length; ++i) {
        if (text[i] != keyword[i] &&
            kFold.to[static_cast<unsigned char>(text[i])] != kFold.to[static_cast<unsigned char>(keyword[i])])
            return false;
    }
    return keyword[length] == '\0';
}

// Compare(range, keyword, 1) == 0 for a keyword's range, which starts at 0:
// the first range.GetLength() characters equal the keyword; a text too short
// to hold the range never does. Most tests fail at the first character, read
// before the range: every text here ends in a NUL, which starts no keyword.
inline bool StartsWith(const Span& text, const Port_Range& range, const char* keyword)
{
    if (kFold.to[static_cast<unsigned char>(*text.first)] != kFold.to[static_cast<unsigned char>(*keyword)])
        return false;
    const std::size_t length = range.GetLength();
    return length <= text.Length() && SameFolded(text.first, keyword, length);
}

// Compare(text, 1) == 0: the whole text.
bool Equals(const Span& text, const char* other)
{
    return SameFolded(text.first, other, text.Length());
}

// Remove(range), then Trim(SPACESET, 0), for a keyword's range, which starts
// at 0. The driver leaves no SPACESET character at the end of a statement,
// and this none at its start, so the trims the rules give the port,
// interface and IP name texts again find nothing to do.
void DropKeyword(Span& statement, const Port_Range& range)
{
    const std::size_t end = range.GetEnd() + 1;
    statement.first += end < statement.Length() ? end : statement.Length();
    TrimFront(statement, s_spaces);
}

// What BaseParser::GetWordTillChar and GetTokenTillChar return, by their
// rule, taken here in place: the text before the first `ch` without SPACESET
// characters around it, that text and the `ch` taken off the front, the
// whole rest without a `ch`. Their copies would be one more of each word,
// and the context they take names the construct for reports they never make.
// The first `ch` in [at, last), or `last`: eight characters at a time, as
// words run to a dozen characters and more, without the cost of a call.
inline char* Find(char* at, char* last, char ch)
{
    const std::uint64_t ones = 0x0101010101010101ULL;
    const std::uint64_t pattern = ones * static_cast<unsigned char>(ch);
    for (; last - at >= 8; at += 8) {
        std::uint64_t chunk;
        std::memcpy(&chunk, at, sizeof chunk);
        const std::uint64_t x = chunk ^ pattern; // a zero byte where `ch` stands
        // The lowest bit set marks the first zero byte exactly; the ones
        // above it may be borrows.
        const std::uint64_t zeros = (x - ones) & ~x & (ones << 7);
        if (zeros == 0) continue;
#if (defined(__GNUC__) || defined(__clang__)) && defined(__BYTE_ORDER__) &&                                  \
    __BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__
        return at + (__builtin_ctzll(zeros) >> 3);
#else
        break;
#endif
    }
    while (at != last && *at != ch) ++at;
    return at;
}

inline Span TakeWord(Span& text, char ch)
{
    char* at = text.first;
    while (at != text.last && s_spaces.Has(*at)) ++at;
    char* const stop = Find(at, text.last, ch);
    Span word = {at, stop};
    while (word.last != word.first && s_spaces.Has(word.last[-1])) --word.last;
    text.first = stop != text.last ? stop + 1 : stop;
    *word.last = '\0'; // a blank, the `ch`, or the statement's own end
    return word;
}

struct SubPair {
    Span name;
    Span value;
};

// Both halves are taken before either is tested, so a pair with an empty
// name is consumed whole.
SubPair TakePair(Span& statement)
{
    SubPair pair;
    pair.name = TakeWord(statement, '=');
    pair.value = TakeWord(statement, ',');
    return pair;
}

// The statement after its keyword: name and value taken, the pairs after them.
struct Entry {
    Span name;
    Span value;
    Span rest;
};

// ---------------------------------------------------------------------------
// Entries and their hand-over

void Stamp(PsfComp* entry)
{
    BaseParser::SetFileInfo(entry);
    BaseParser::AssociateComment(entry);
}

// A new entry of the statement in hand, with its line and the pending
// comment; held by the caller until the model takes it.
template <class Made, class... Texts> std::unique_ptr<Made> NewEntry(Texts... texts)
{
    std::unique_ptr<Made> entry(new Made(texts...));
    Stamp(entry.get());
    return entry;
}

// Hands the object to the instance being built; false, the object staying
// with the caller, when the instance already holds one of that name.
template <class Made> bool AddToInstance(MhsInst::NodeType kind, std::unique_ptr<Made>& prop)
{
    if (s_cur_inst->AddProperty(kind, prop.get()) == -1) return false;
    prop.release();
    return true;
}

// The description appends without any test, and from then on owns the
// object: its answer is not a verdict to act on.
template <class Made> void AddToMhs(Mhs::NodeType kind, std::unique_ptr<Made>& comp)
{
    s_mhs->AddPsfComp(kind, comp.get());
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

// ---------------------------------------------------------------------------
// Sub-properties

// What a checked sub-property add says. The add failure is a format, kept
// a literal at the call that uses it.
struct SubPropertyTexts {
    const char* name_missing;
    const char* value_missing;
    void (*add_failed)(const char* sub_name);
};

const SubPropertyTexts kParamSubs = {
    "property name is not specified", "property value is not specified",
    [](const char* sub) { ReportWith("Error adding subproperty '%s' to PARAM", sub); }};
const SubPropertyTexts kInstancePortSubs = {
    "property name is not specified", "property value is not specified",
    [](const char* sub) { ReportWith("Error adding subproperty '%s' to PORT", sub); }};
const SubPropertyTexts kSystemPortSubs = {
    "Port property name is not specified", "Port property value is not specified",
    [](const char* sub) { ReportWith("Error adding subproperty '%s' to PORT", sub); }};
const SubPropertyTexts kSystemIoSubs = {
    "IO_INTERFACE property name is not specified", "IO_INTERFACE property value is not specified",
    [](const char* sub) { ReportWith("Error adding subproperty '%s' to IO_INTERFACE", sub); }};

// A parameter takes its sub-properties as string copies, and with the flag
// that lets a second value of one sub-name replace the first.
int AddSubProperty(Param& owner, const SubPair& pair)
{
    return owner.CreateAddPsfCompSetValue(StringBase(pair.name.first, pair.name.Length()),
                                          StringBase(pair.value.first, pair.value.Length()), true);
}

int AddSubProperty(Property& owner, const SubPair& pair)
{
    return owner.CreateAddPsfCompSetValue(pair.name.first, pair.value.first);
}

// The checked add shared by parameters and ports at both levels and by
// system IO interfaces: an empty sub-name skips the pair, an empty sub-value
// is reported and added all the same, and the sub-component is stamped
// whether or not the add succeeded. Returns the sub-component found under
// the sub-name, or null.
template <class Owner>
NameValue* AddCheckedSubProperty(const SubPropertyTexts& texts, Owner& owner, const SubPair& pair)
{
    if (pair.name.IsEmpty()) {
        Report(texts.name_missing);
        return nullptr;
    }
    if (pair.value.IsEmpty()) Report(texts.value_missing);
    if (AddSubProperty(owner, pair) != 0) texts.add_failed(pair.name.first);
    NameValue* sub = owner.GetPsfCompByName(pair.name.first);
    BaseParser::SetFileInfo(sub);
    return sub;
}

// The pairs after the value, read only when the environment variable admits
// them, each traced as soon as it is taken; false, with nothing read, when
// the variable does not admit them.
template <class Owner>
bool ReadAdmittedSubProperties(Span& rest, Owner& owner, const SubPropertyTexts& texts,
                               void (*trace)(const char* sub_name))
{
    if (!AnyPropertyAllowed()) return false;
    while (!rest.IsEmpty()) {
        const SubPair pair = TakePair(rest);
        trace(pair.name.first);
        AddCheckedSubProperty(texts, owner, pair);
    }
    return true;
}

// ---------------------------------------------------------------------------
// Instance statements

// The value names the instance; the INSTANCE parameter that SetName keeps
// takes the rest of the statement. Null if the model breaks that promise.
Param* NameInstance(const Span& value)
{
    s_cur_inst->SetName(value.first);
    if (std::memchr(value.first, ' ', value.Length()) != nullptr ||
        std::memchr(value.first, '\t', value.Length()) != nullptr)
        ReportWith("INSTANCE name '%s' contains space", value.first);
    // Every parameter of an instance that this parser builds is a Param,
    // the one SetName makes included. A static cast: a dynamic one would
    // make this library emit, and export, the type information of Param.
    return static_cast<Param*>(s_cur_inst->GetPropertyByName(MhsInst::NODE_PARAMETER, "INSTANCE"));
}

void ParseInstanceParameter(Entry& entry)
{
    if (entry.value.IsEmpty()) Report("PARAMETER value is not specified");

    std::unique_ptr<Param> fresh;
    Param* param = nullptr;
    if (StartsWith(entry.name, RANGE8, "INSTANCE")) {
        param = NameInstance(entry.value);
        if (param == nullptr) return;
    } else {
        fresh.reset(new Param(entry.name.first));
        fresh->SetValue(entry.value.first);
        param = fresh.get();
    }
    const auto trace = [](const char* sub) {
        Port_MsgManData::debugStub("\nDealing with IP param sub-attribute:%s\n", sub);
    };
    if (!entry.rest.IsEmpty() && !ReadAdmittedSubProperties(entry.rest, *param, kParamSubs, trace))
        Report("Can not overwrite any sub-property on PARAMETER in MHS file.");

    // Stamped after its sub-properties, and joins after them; the INSTANCE
    // parameter is the instance's own already.
    Stamp(param);
    if (fresh && !AddToInstance(MhsInst::NODE_PARAMETER, fresh)) Report("PARAMETER is already added.");
}

void ParseInstancePort(Entry& entry)
{
    std::unique_ptr<HwPort> owner = NewEntry<HwPort>(entry.name.first, entry.value.first);
    HwPort& port = *owner;
    // Unlike the interfaces, a port joins before its sub-properties, and a
    // refused port still collects them (into `owner`, which then drops it).
    if (!AddToInstance(MhsInst::NODE_PORT, owner)) Report("PORT is already added\n");
    const auto trace = [](const char* sub) {
        Port_MsgManData::debugStub("\nDealing with IP port sub-attribute:%s\n", sub);
    };
    if (!entry.rest.IsEmpty() && !ReadAdmittedSubProperties(entry.rest, port, kInstancePortSubs, trace))
        Report("Can not overwrite any sub-properties on PORT in MHS file.");
}

// What tells a bus interface statement from an IO interface statement,
// beside the class made.
struct InterfaceTexts {
    MhsInst::NodeType node;
    const char* value_missing;
    const char* refused;
    const char* unknown_sub;
};

const InterfaceTexts kBusInterface = {MhsInst::NODE_BUS_INTERFACE, "BUS_INTERFACE value is not specified",
                                      "BUS_INTERFACE is already added", "Unknown BUS_INTERFACE sub-property"};
const InterfaceTexts kIoInterface = {MhsInst::NODE_IO_INTERFACE, "IO_INTERFACE value is not specified",
                                     "IO_INTERFACE is already added", "Unknown IO_INTERFACE sub-property"};

template <class Interface> void ParseInstanceInterface(Entry& entry, const InterfaceTexts& texts)
{
    if (entry.value.IsEmpty()) Report(texts.value_missing);
    std::unique_ptr<Interface> object = NewEntry<Interface>(entry.name.first, entry.value.first);

    // Read whatever the environment says; an empty sub-name fails both the
    // POSITION test and the add.
    while (!entry.rest.IsEmpty()) {
        const SubPair pair = TakePair(entry.rest);
        if (!StartsWith(pair.name, RANGE8, "POSITION")) Report(texts.unknown_sub);
        if (object->CreateAddPsfCompSetValue(pair.name.first, pair.value.first) != 0) {
            ReportWith("Error while adding subproperty %s\n", pair.name.first);
        } else if (NameValue* sub = object->GetPsfCompByName(pair.name.first)) {
            BaseParser::SetFileInfo(sub);
        }
    }
    // An interface joins only once all its sub-properties are in it.
    if (!AddToInstance(texts.node, object)) Report(texts.refused);
}

void ParseInstanceBusInterface(Entry& entry)
{
    ParseInstanceInterface<BusIf>(entry, kBusInterface);
}

void ParseInstanceIoInterface(Entry& entry)
{
    ParseInstanceInterface<IoIf>(entry, kIoInterface);
}

// ---------------------------------------------------------------------------
// System-level statements

void ParseSystemIoInterface(Entry& entry)
{
    std::unique_ptr<IoIf> owner = NewEntry<IoIf>(entry.name.first, entry.value.first);
    IoIf& io = *owner;
    AddToMhs(Mhs::NODE_IO_INTERFACE, owner);
    while (!entry.rest.IsEmpty()) AddCheckedSubProperty(kSystemIoSubs, io, TakePair(entry.rest));
}

void ParseSystemPort(Entry& entry)
{
    std::unique_ptr<HwPort> owner = NewEntry<HwPort>(entry.name.first, entry.value.first);
    HwPort& port = *owner;
    AddToMhs(Mhs::NODE_PORT, owner);

    // One message string for the whole statement: a check that finds nothing
    // wrong leaves the last complaint in it.
    StringBase message;
    while (!entry.rest.IsEmpty()) {
        const SubPair pair = TakePair(entry.rest);
        NameValue* sub = AddCheckedSubProperty(kSystemPortSubs, port, pair);
        if (sub != nullptr && HwPortUtil::CheckSubPropertyValue(sub, message) != 0) Report(message);
        // Whatever the add and the check said.
        if (Equals(pair.name, "DIR")) HwPortUtil::AssignDirectionDefaults(&port);
    }
}

void ParseSystemParameter(Entry& entry)
{
    if (entry.value.IsEmpty()) Report("PARAMETER value is not specified");
    // Its value is set between its stamp and its comment, as the rules have it.
    std::unique_ptr<Param> param(new Param(entry.name.first));
    BaseParser::SetFileInfo(param.get());
    param->SetValue(entry.value.first);
    BaseParser::AssociateComment(param.get());

    if (StartsWith(entry.name, RANGE7, "VERSION")) {
        if (!Equals(entry.value, "2.1.0")) Report("Only version 2.1.0 is supported.");
        // Added whatever its value; pairs after the version are not read.
        AddToMhs(Mhs::NODE_PARAMETER, param);
        return;
    }
    // The variable is read for every such parameter, pairs or none.
    const auto trace = [](const char* sub) { Port_MsgManData::debugStub("\nDealing with %s\n", sub); };
    if (!ReadAdmittedSubProperties(entry.rest, *param, kParamSubs, trace)) {
        Report("Only PARAMETER VERSION is allowed in MHS file");
        return;
    }
    // Unlike ports and IO interfaces, a system parameter joins after its
    // sub-properties.
    AddToMhs(Mhs::NODE_PARAMETER, param);
}

// ---------------------------------------------------------------------------
// Keywords

// One row per keyword at either level; in order, the first match wins.
struct KeywordRow {
    const Port_RangeXL& range;
    const char* keyword;
    const char* name_missing;
    void (*parse)(Entry& entry);
};

// The row whose keyword heads the statement takes it, once its name and
// value are read; an empty name is reported instead. False when no row's
// keyword heads it.
template <std::size_t N> bool ParseKeywordStatement(Span& statement, const KeywordRow (&rows)[N])
{
    // Most rows fail at their first character, told here without a call.
    const char head = kFold.to[static_cast<unsigned char>(*statement.first)];
    for (const KeywordRow& row : rows) {
        if (kFold.to[static_cast<unsigned char>(*row.keyword)] != head) continue;
        if (!StartsWith(statement, row.range, row.keyword)) continue;
        DropKeyword(statement, row.range);
        Entry entry;
        entry.name = TakeWord(statement, '=');
        entry.value = TakeWord(statement, ',');
        entry.rest = statement;
        if (entry.name.IsEmpty())
            Report(row.name_missing);
        else
            row.parse(entry);
        return true;
    }
    return false;
}

// The tables are made on their first use, not when the library loads: a
// DLL reads the addresses of another's ranges at run time.
void ParseInstanceStatement(Span& statement)
{
    static const KeywordRow keywords[] = {
        {RANGE9, "PARAMETER", "PARAMETER name is not specified", ParseInstanceParameter},
        {RANGE4, "PORT", "PORT name is not specified", ParseInstancePort},
        {RANGE13, "BUS_INTERFACE", "BUS_INTERFACE name is not specified", ParseInstanceBusInterface},
        {RANGE12, "IO_INTERFACE", "IO_INTERFACE name is not specified", ParseInstanceIoInterface},
    };
    // The text names three of the four keywords; IO_INTERFACE is accepted too.
    if (!ParseKeywordStatement(statement, keywords))
        Report("Syntax error. Use PARAMETER, PORT, or BUS_INTERFACE");
}

void ParseSystemStatement(Span& statement)
{
    static const KeywordRow keywords[] = {
        {RANGE12, "IO_INTERFACE", "IO_INTERFACE name is not specified", ParseSystemIoInterface},
        {RANGE4, "PORT", "Port name is not specified", ParseSystemPort},
        {RANGE9, "PARAMETER", "PARAMETER name is not specified", ParseSystemParameter},
    };
    if (!ParseKeywordStatement(statement, keywords)) Report("Syntax error. Unsupported keyword.");
}

// ---------------------------------------------------------------------------
// Blocks

// What is left is the IP name, unchecked.
void StartInstance(const Span& ipname)
{
    s_open_inst = NewEntry<MhsInst>();
    s_cur_inst = s_open_inst.get();
    s_cur_inst->SetValue(ipname.first);
    BaseParser::SetFileInfo(s_cur_inst->GetPropertyByName(MhsInst::NODE_IPNAME, "IPNAME"));
}

// The description takes the open instance, named or not.
void FinishInstance()
{
    if (s_cur_inst->GetName().IsEmpty())
        ReportWith("IP %s does not have instance name\n", s_cur_inst->GetValueStr().GetString());
    AddToMhs(Mhs::NODE_INSTANCE, s_open_inst);
}

void OpenBlock(Span& statement)
{
    if (s_in_block) {
        Report("Using BEGIN when previous component has not END. Use END for the previous instance. "
               "Assuming you want to start a new instance");
        FinishInstance();
        s_cur_inst = nullptr;
    }
    s_in_block = true;
    DropKeyword(statement, RANGE6); // six characters, not five: the keyword and the one after it
    StartInstance(statement);
}

void CloseBlock(Span& statement)
{
    if (!s_in_block) {
        Report("Using END without BEGINNING a component. Line ignored");
        return;
    }
    s_in_block = false;
    FinishInstance();
    DropKeyword(statement, RANGE3);
    if (!statement.IsEmpty()) Report("Any thing after keyword END on the same line is ignored");
}

// The statement's own copy in the parse's room, without blanks and tabs at its ends
// and with its double quotes read as blanks. The model and the services read
// texts up to their first NUL: what follows one would vanish without a word,
// so it is cut off with one.
// Which of the characters that a statement's preparation looks for a text
// holds at all: a text without any of one kind spares every statement that
// search. Statements of unknown origin are searched.
struct TextHolds {
    bool nul = true;
    bool quote = true;
    bool hash = true;

    static TextHolds Of(const char* text, std::size_t length)
    {
        TextHolds holds;
        holds.nul = std::memchr(text, '\0', length) != nullptr;
        holds.quote = std::memchr(text, '"', length) != nullptr;
        holds.hash = std::memchr(text, '#', length) != nullptr;
        return holds;
    }
};

Span Prepared(const char* first, std::size_t raw_length, const TextHolds& holds, StatementRoom& room)
{
    const char* last = first + raw_length;
    if (const void* nul = holds.nul ? std::memchr(first, '\0', raw_length) : nullptr) {
        Report("Statement holds a NUL byte: the rest of it is not read");
        last = static_cast<const char*>(nul);
    }
    while (first != last && s_blanks.Has(*first)) ++first;
    while (last != first && s_blanks.Has(last[-1])) --last;
    const std::size_t length = static_cast<std::size_t>(last - first);
    Span working = {room.For(length), nullptr};
    std::memcpy(working.first, first, length);
    working.last = working.first + length;
    *working.last = '\0';
    if (!holds.quote) return working;
    for (char* quote = working.first;
         (quote =
              static_cast<char*>(std::memchr(quote, '"', static_cast<std::size_t>(working.last - quote))));
         ++quote)
        *quote = ' ';
    return working;
}

void ParseStatement(const char* raw, std::size_t raw_length, const TextHolds& holds, StatementRoom& room)
{
    BaseParser::s_lineno = static_cast<int>(static_cast<unsigned>(BaseParser::s_lineno) + 1u);
    Span statement = Prepared(raw, raw_length, holds, room);
    if (statement.IsEmpty())
        ++BaseParser::s_num_empty_lines;
    else
        BaseParser::s_num_empty_lines = 0;

    // What follows the first '#' is the comment, up to the statement's NUL.
    if (char* hash = holds.hash ? static_cast<char*>(std::memchr(statement.first, '#', statement.Length()))
                                : nullptr) {
        if (hash + 1 != statement.last) BaseParser::AddToComment(hash + 1);
        statement.last = hash;
    }
    BaseParser::CheckAddGlobalComment(s_mhs);

    // With its comment gone, the statement cannot start with '#' either.
    TrimBoth(statement, s_spaces);
    if (statement.IsEmpty()) return;
    *statement.last = '\0'; // the comment is the services' own by now
    BaseParser::s_first_comp_read = 1;

    // Told by the first character before a call, as most statements are
    // neither.
    const char head = kFold.to[static_cast<unsigned char>(*statement.first)];
    if (head == 'b' && StartsWith(statement, RANGE5, "BEGIN"))
        OpenBlock(statement);
    else if (head == 'e' && StartsWith(statement, RANGE3, "END"))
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

// What every parse does before its first statement and after its last, and
// when an exception cuts it short; `each` parses the statements in between.
template <class Each> int Parse(Mhs* mhs, Each each)
{
    s_mhs = mhs;
    s_in_block = false;
    if (!s_sets_filled) {
        s_spaces.Fill(BaseParser::SPACESET);
        s_blanks.Fill(s_blank_chars);
        s_sets_filled = true;
    }
    StatementRoom room; // each statement in turn, read and cut in place
    try {
        each(room);
        FinishParse();
    } catch (...) {
        ForgetParse();
        throw;
    }
    return BaseParser::s_numerr;
}

} // namespace

const char* driver::StatementEnd(const char* p, const char* end, bool lines, std::size_t& width)
{
    width = 1;
    if (!lines) {
        const void* semicolon = std::memchr(p, ';', static_cast<std::size_t>(end - p));
        if (semicolon != nullptr) return static_cast<const char*>(semicolon);
    } else {
        for (; p != end; ++p) {
            if (*p == ';' || *p == '\n') return p;
            if (*p == '\r') {
                if (p + 1 != end && p[1] == '\n') width = 2;
                return p;
            }
        }
    }
    width = 0;
    return end;
}

int driver::ParseStatements(const std::vector<StringBase>& statements, Mhs* mhs)
{
    return Parse(mhs, [&statements](StatementRoom& room) {
        const TextHolds unknown;
        for (const StringBase& statement : statements)
            ParseStatement(statement.GetString(), statement.GetLength(), unknown, room);
    });
}

int driver::ParseText(const char* text, std::size_t length, bool lines, Mhs* mhs, StatementWatcher* watcher)
{
    return Parse(mhs, [=](StatementRoom& room) {
        const TextHolds holds = TextHolds::Of(text, length);
        const char* const end = text + length;
        for (const char* p = text; p != end;) {
            std::size_t width = 0;
            const char* const stop = StatementEnd(p, end, lines, width);
            if (watcher != nullptr)
                watcher->OnStatement(static_cast<std::size_t>(p - text),
                                     static_cast<std::size_t>(stop - text));
            ParseStatement(p, static_cast<std::size_t>(stop - p), holds, room);
            p = stop + width;
        }
    });
}

} // namespace KestHardwareTestUtils
