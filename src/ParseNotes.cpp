// The words of the parser's warnings and hints. A warning names the words
// as the statement wrote them and says what the parser made of them; a hint
// is one sentence, or none.
#include "ParseNotes.h"

#include "NearestName.h"
#include "StatementParser.h"

#include <KestHardwareTestUtils/MhsPopulation.h>

#include <cstring>
#include <string>
#include <unordered_set>

namespace KestHardwareTestUtils {
namespace parsers {

using KestBase::BaseParser;
using KestBase::RANGE13;
using KestBase::RANGE8;

namespace {

// A character that carries a word on: a keyword followed by one was read out
// of a longer word.
bool IsWordChar(char ch)
{
    return (ch >= 'A' && ch <= 'Z') || (ch >= 'a' && ch <= 'z') || (ch >= '0' && ch <= '9') || ch == '_';
}

bool IsBlankChar(char ch)
{
    return ch == ' ' || ch == '\t';
}

// The statement's first word: up to its first blank, '=' or ','.
StringBase FirstWord(const char* chars, std::size_t length, const char* stops = " \t\r\n=,")
{
    std::size_t end = 0;
    while (end < length && std::strchr(stops, chars[end]) == nullptr) ++end;
    return StringBase(chars, end);
}

StringBase Quoted(const StringBase& word)
{
    StringBase out("'");
    out += word;
    out += '\'';
    return out;
}

bool HoldsBlank(const StringBase& text)
{
    return std::memchr(text.GetString(), ' ', text.GetLength()) != nullptr ||
           std::memchr(text.GetString(), '\t', text.GetLength()) != nullptr;
}

// Endings that several warnings share.
const char kKeptWhole[] = " holds a blank and is kept whole";
const char kGivenNoValue[] = " is given no value: it is kept with an empty one";

std::string Key(const StringBase& name)
{
    return std::string(name.GetString(), name.GetLength());
}

// Where, after a blank, `chars` holds a word followed by '=' (blanks
// between them allowed): the word, or an empty text.
StringBase NameBeforeEquals(const char* chars, std::size_t length)
{
    for (std::size_t i = 0; i < length; ++i) {
        if (!IsBlankChar(chars[i])) continue;
        std::size_t start = i + 1;
        while (start < length && IsBlankChar(chars[start])) ++start;
        std::size_t end = start;
        while (end < length && IsWordChar(chars[end])) ++end;
        std::size_t equals = end;
        while (equals < length && IsBlankChar(chars[equals])) ++equals;
        if (end != start && equals < length && chars[equals] == '=')
            return StringBase(chars + start, end - start);
        i = end > i ? end - 1 : i;
    }
    return StringBase();
}

// Whether a blank stands between two words, with no operator or other
// punctuation between them: `sys clk` and `3 2`, not `a & b`.
bool BlankBetweenWords(const char* chars, std::size_t length)
{
    for (std::size_t i = 1; i < length; ++i) {
        if (!IsBlankChar(chars[i]) || !IsWordChar(chars[i - 1])) continue;
        std::size_t next = i;
        while (next < length && IsBlankChar(chars[next])) ++next;
        if (next < length && IsWordChar(chars[next])) return true;
        i = next;
    }
    return false;
}

} // namespace

// What the warnings keep from statement to statement: the statement in
// hand, and the names already given to instances and system-level entries,
// those of the description before this parse included.
struct ParseNotes::Memory {
    const char* raw = nullptr;
    const char* copy = nullptr;
    std::size_t length = 0;
    StringBase word;          // a keyword's, read out of it
    bool out_of_word = false; // then the statement's other warnings come of it

    struct Names {
        bool read = false; // the description's own names are in
        std::unordered_set<std::string> names;
    };
    Names instances;
    Names system[3]; // parameters, ports, IO interfaces
};

ParseNotes::ParseNotes(StatementWatcher* watcher, const ParserTexts& texts, const Mhs* mhs)
    : m_watcher(watcher), m_texts(texts), m_mhs(mhs), m_memory(watcher != nullptr ? new Memory : nullptr)
{
}

ParseNotes::~ParseNotes() = default;

void ParseNotes::KeepPrepared(const char* raw, const char* copy, std::size_t length) const
{
    m_memory->raw = raw;
    m_memory->copy = copy;
    m_memory->length = length;
    m_memory->out_of_word = false;
}

// Any character but a blank of the services' SPACESET and '=' carries the
// keyword's word on: a letter, a digit, '_' or punctuation.
bool ParseNotes::IsOutOfWord(const char* chars, std::size_t length, const StringBase& keyword) const
{
    const std::size_t kept = keyword.GetLength();
    if (length <= kept || chars[kept] == '=' || std::strchr(BaseParser::SPACESET, chars[kept]) != nullptr)
        return false;
    m_memory->word = FirstWord(chars, length, " \t\r\n=");
    m_memory->out_of_word = true;
    return true;
}

void ParseNotes::WarnKeywordReadAs(const StringBase& keyword, const Word& name) const
{
    const StringBase& word = m_memory->word;
    const std::size_t kept = keyword.GetLength();
    StringBase message = Quoted(word);
    message += " is read as the keyword ";
    message += keyword;
    message += " followed by ";
    message += Quoted(StringBase(word.GetString() + kept, word.GetLength() - kept));
    message += ": it makes a ";
    message += keyword;
    message += " named ";
    message += Quoted(name.text);
    Warn(message);
}

void ParseNotes::WarnEndOutOfWord(const char* chars, std::size_t length) const
{
    const std::size_t kept = m_texts.end.GetLength();
    if (length <= kept || !IsWordChar(chars[kept])) return;
    StringBase message = Quoted(FirstWord(chars, length));
    message += " is read as the keyword ";
    message += m_texts.end;
    Warn(message);
}

// BEGIN drops six characters, itself and the one after it: only a blank
// after it is meant to go.
bool ParseNotes::IsBeginGlued(const char* chars, std::size_t length, StringBase& word) const
{
    const std::size_t kept = m_texts.begin.GetLength();
    if (length <= kept || std::strchr(" \t\r\n", chars[kept]) != nullptr) return false;
    word = FirstWord(chars, length);
    return true;
}

void ParseNotes::BeginReadAs(const StringBase& word, const StringBase& ipname) const
{
    StringBase message = Quoted(word);
    message += " is read as ";
    message += m_texts.begin;
    message += " and the IP name ";
    message += Quoted(ipname);
    message += ": the character after ";
    message += m_texts.begin;
    message += " is dropped";
    Warn(message);
}

void ParseNotes::WarnIpName(const StringBase& ipname) const
{
    if (ipname.IsEmpty()) {
        Warn("BEGIN without an IP name: the instance's IP name is empty");
        return;
    }
    if (!HoldsBlank(ipname)) return;
    StringBase message("the IP name ");
    message += Quoted(ipname);
    message += kKeptWhole;
    message += " as the IP name";
    Warn(message);
}

void ParseNotes::WarnInstanceNamedBy(const Word& name, const Word& value) const
{
    if (name.text.GetLength() <= m_texts.instance.GetLength()) return;
    StringBase message = Quoted(name.text);
    message += " passes the test for INSTANCE: it names the instance ";
    message += Quoted(value.text);
    message += ", and no parameter ";
    message += Quoted(name.text);
    message += " is made";
    Warn(message);
}

void ParseNotes::WarnVersionNamed(const Word& name) const
{
    if (name.text.GetLength() <= m_texts.version.GetLength()) return;
    StringBase message = Quoted(name.text);
    message += " passes the test for VERSION and is kept as a parameter named ";
    message += Quoted(name.text);
    message += ": it needs no variable, its value is checked as the version, and pairs after it are not read";
    Warn(message);
}

void ParseNotes::WarnPositionNamed(const Word& name) const
{
    if (name.text.GetLength() <= m_texts.position.GetLength()) return;
    StringBase message = Quoted(name.text);
    message += " passes the test for POSITION and is kept as a sub-property named ";
    message += Quoted(name.text);
    Warn(message);
}

void ParseNotes::WarnNameHoldsBlank(const Word& name, bool sub_property) const
{
    if (!HoldsBlank(name.text)) return;
    StringBase message(sub_property ? "the sub-property name " : "the name ");
    message += Quoted(name.text);
    message += kKeptWhole;
    Warn(message);
}

void ParseNotes::WarnEntryNameHoldsBlank(const Word& name, const Word& value) const
{
    if (!value.IsEmpty()) WarnNameHoldsBlank(name, false);
}

void ParseNotes::WarnNoValue(const StringBase& keyword, const Word& name, const Word& value) const
{
    if (!value.IsEmpty() || m_memory->out_of_word) return;
    StringBase message("the ");
    message += keyword;
    message += ' ';
    message += Quoted(name.text);
    message += kGivenNoValue;
    Warn(message);
}

void ParseNotes::WarnValueHoldsBlank(const Word& value, bool any_sub_name) const
{
    if (!HoldsBlank(value.text) || IsQuotedBlank(value)) return;
    StringBase message("the value ");
    message += Quoted(value.text);
    const StringBase sub_name = NameBeforeEquals(value.chars, value.text.GetLength());
    if (!sub_name.IsEmpty() && (any_sub_name || sub_name.Compare(RANGE8, m_texts.position, 1) == 0)) {
        message += " holds ";
        StringBase written(sub_name);
        written += " =";
        message += Quoted(written);
        message += ": without a comma before it, ";
        message += sub_name;
        message += " is part of the value, not a sub-property";
    } else if (BlankBetweenWords(value.chars, value.text.GetLength())) {
        message += " holds a blank between two words and is kept whole";
    } else {
        return;
    }
    Warn(message);
}

// Whether every blank of the value stood between double quotes in the
// statement as written (the preparation reads each quote as a blank): the
// value is found in the prepared copy, after its first '='.
bool ParseNotes::IsQuotedBlank(const Word& value) const
{
    const Memory& m = *m_memory;
    if (m.copy == nullptr || std::memchr(m.raw, '"', m.length) == nullptr) return false;
    const char* from = static_cast<const char*>(std::memchr(m.copy, '=', m.length));
    const char* at = std::strstr(from != nullptr ? from : m.copy, value.chars);
    if (at == nullptr) return false;
    const std::size_t start = static_cast<std::size_t>(at - m.copy);
    std::size_t quotes = 0;
    for (std::size_t i = 0; i < start; ++i) quotes += m.raw[i] == '"';
    for (std::size_t i = start; i < start + value.text.GetLength(); ++i) {
        if (m.raw[i] == '"')
            ++quotes;
        else if (IsBlankChar(m.raw[i]) && quotes % 2 == 0)
            return false;
    }
    return true;
}

void ParseNotes::WarnEmptySubValue(const Word& sub_name, const Word& sub_value) const
{
    if (sub_name.IsEmpty() || !sub_value.IsEmpty()) return;
    StringBase message("the sub-property ");
    message += Quoted(sub_name.text);
    message += kGivenNoValue;
    Warn(message);
}

void ParseNotes::WarnSubPropertyRepeated(const Property& owner, const Word& sub_name,
                                         const Word& sub_value) const
{
    if (sub_name.IsEmpty()) return;
    const KestBase::NameValue* earlier = owner.GetPsfCompByName(sub_name.chars);
    if (earlier == nullptr) return;
    StringBase message("the sub-property ");
    message += Quoted(earlier->GetName());
    message += " is given a second time: ";
    message += Quoted(sub_value.text);
    message += " replaces its value ";
    message += Quoted(earlier->GetValueStr());
    Warn(message);
}

void ParseNotes::WarnPairsAfterVersion(const StringBase& rest) const
{
    StringBase dropped(rest);
    dropped.Trim(" \t", 2);
    StringBase message("the pairs after the version are not read: ");
    message += Quoted(dropped);
    message += " is dropped";
    Warn(message);
}

// Only ';' ends a statement of the Statements form, so a comment there runs
// on over line breaks and takes the text after them with it; blanks alone
// after a break hide nothing.
void ParseNotes::WarnCommentAcrossLines(const StringBase& comment) const
{
    const char* const chars = comment.GetString();
    const std::size_t length = comment.GetLength();
    std::size_t i = 0;
    while (i < length && chars[i] != '\n' && chars[i] != '\r') ++i;
    while (i < length && std::strchr(" \t\r\n", chars[i]) != nullptr) ++i;
    if (i == length) return;
    m_watcher->OnWarning("the comment runs across a line break and hides what follows it",
                         "in this form only ';' ends a statement; read the text in the Lines form");
}

// ---------------------------------------------------------------------------
// Names given twice

namespace {

void ReadNames(const std::vector<KestBase::PsfComp*>& entries, bool instances,
               std::unordered_set<std::string>& names)
{
    for (const KestBase::PsfComp* entry : entries)
        names.insert(Key(instances ? static_cast<const MhsInst*>(entry)->GetName() : entry->GetName()));
}

} // namespace

void ParseNotes::WarnInstanceNamed(const MhsInst& open, const Word& name) const
{
    if (!open.GetName().IsEmpty()) {
        StringBase message("a second PARAMETER INSTANCE in the block: the instance ");
        message += Quoted(open.GetName());
        message += " is renamed ";
        message += Quoted(name.text);
        Warn(message);
    }
    Memory::Names& seen = m_memory->instances;
    if (!seen.read) {
        ReadNames(m_mhs->GetPsfCompSeqRef(Mhs::NODE_INSTANCE), true, seen.names);
        seen.read = true;
    }
    if (name.IsEmpty() || seen.names.count(Key(name.text)) == 0) return;
    StringBase message("a second instance named ");
    message += Quoted(name.text);
    message += ": both are kept";
    Warn(message);
}

void ParseNotes::KeepInstanceName(const MhsInst& inst) const
{
    if (!inst.GetName().IsEmpty()) m_memory->instances.names.insert(Key(inst.GetName()));
}

void ParseNotes::WarnSystemEntry(Mhs::NodeType kind, const StringBase& keyword, const Word& name) const
{
    Memory::Names& seen = m_memory->system[kind == Mhs::NODE_PARAMETER ? 0 : kind == Mhs::NODE_PORT ? 1 : 2];
    if (!seen.read) {
        ReadNames(m_mhs->GetPsfCompSeqRef(kind), false, seen.names);
        seen.read = true;
    }
    if (seen.names.insert(Key(name.text)).second) return;
    StringBase message("a second system-level ");
    message += keyword;
    message += " named ";
    message += Quoted(name.text);
    message += ": both are kept";
    Warn(message);
}

// ---------------------------------------------------------------------------
// Hints

// The keyword the statement may have meant, by the nearest-name rule of the
// explanations, among those its place accepts. An unknown keyword meant as
// BEGIN opens no block, and the reports of the statements after it come of
// that.
void ParseNotes::ReportKeyword(const char* report, const char* chars, std::size_t length, bool in_block) const
{
    const StringBase word = FirstWord(chars, length);
    StringBase hint;
    StringBase nearest;
    if (!in_block && StringBase(chars, length).Compare(RANGE13, m_texts.bus_interface, 1) == 0) {
        hint = m_texts.bus_interface;
        hint += " stands only inside a BEGIN ... END block";
    } else if (!word.IsEmpty()) {
        internal::NameList names(word);
        for (const StringBase* keyword : {&m_texts.parameter, &m_texts.port, &m_texts.io_interface})
            names.Add(*keyword);
        names.Add(in_block ? m_texts.bus_interface : m_texts.begin);
        if (in_block) names.Add(m_texts.end);
        nearest = names.Nearest();
        if (!nearest.IsEmpty()) {
            hint = "did you mean ";
            hint += nearest;
            hint += '?';
        }
    }
    m_watcher->OnReport(report, hint);
    if (!in_block && !nearest.IsEmpty() && nearest == m_texts.begin) m_watcher->OnFalseBegin(word);
}

void ParseNotes::ReportSubProperty(const char* report, const Word& sub_name) const
{
    StringBase hint;
    if (!sub_name.IsEmpty()) {
        internal::NameList names(sub_name.text);
        names.Add(m_texts.position);
        if (!names.Nearest().IsEmpty()) {
            hint = "did you mean ";
            hint += m_texts.position;
            hint += '?';
        }
    }
    m_watcher->OnReport(report, hint);
}

void ParseNotes::ReportVariable(const char* report, bool system_parameter) const
{
    StringBase hint(system_parameter ? "system parameters other than VERSION"
                                     : "sub-properties on an instance PARAMETER or PORT");
    hint += " need ";
    hint += kAllowAnyPropertyVariable;
    hint += " set to a non-empty value (kest-mhs --allow-any-property)";
    m_watcher->OnReport(report, hint);
}

} // namespace parsers
} // namespace KestHardwareTestUtils
