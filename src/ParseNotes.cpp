// The words of the parser's warnings and hints. A warning names the words
// as the statement wrote them; a hint is one sentence, or none.
#include "ParseNotes.h"

#include "NearestName.h"
#include "StatementParser.h"

#include <KestHardwareTestUtils/MhsPopulation.h>

#include <cstring>

namespace KestHardwareTestUtils {
namespace parsers {

namespace {

// A character that carries a word on: a keyword followed by one was read out
// of a longer word.
bool IsWordChar(char ch)
{
    return (ch >= 'A' && ch <= 'Z') || (ch >= 'a' && ch <= 'z') || (ch >= '0' && ch <= '9') || ch == '_';
}

// The statement's first word: up to its first blank, '=' or ','.
StringBase FirstWord(const char* chars, std::size_t length)
{
    std::size_t end = 0;
    while (end < length && std::strchr(" \t\r\n=,", chars[end]) == nullptr) ++end;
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

} // namespace

bool ParseNotes::WarnKeywordOutOfWord(const char* chars, std::size_t length, const StringBase& keyword) const
{
    const std::size_t kept = keyword.GetLength();
    if (length <= kept || !IsWordChar(chars[kept])) return false;
    const StringBase word = FirstWord(chars, length);
    StringBase message = Quoted(word);
    message += " is read as the keyword ";
    message += keyword;
    message += " followed by ";
    message += Quoted(StringBase(word.GetString() + kept, word.GetLength() - kept));
    m_watcher->OnWarning(message, StringBase());
    return true;
}

void ParseNotes::WarnEndOutOfWord(const char* chars, std::size_t length) const
{
    const std::size_t kept = m_texts.end.GetLength();
    if (length <= kept || !IsWordChar(chars[kept])) return;
    StringBase message = Quoted(FirstWord(chars, length));
    message += " is read as the keyword ";
    message += m_texts.end;
    m_watcher->OnWarning(message, StringBase());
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
    m_watcher->OnWarning(message, StringBase());
}

void ParseNotes::WarnNameReadAs(const Word& name, std::size_t keyword_length, const char* reading) const
{
    if (name.text.GetLength() <= keyword_length) return;
    StringBase message = Quoted(name.text);
    message += " is read as ";
    message += reading;
    m_watcher->OnWarning(message, StringBase());
}

void ParseNotes::WarnNameHoldsBlank(const Word& name, bool sub_property) const
{
    if (!HoldsBlank(name.text)) return;
    StringBase message(sub_property ? "the sub-property name " : "the name ");
    message += Quoted(name.text);
    message += " holds a blank";
    m_watcher->OnWarning(message, StringBase());
}

// Only ';' ends a statement of the Statements form, so a comment there runs
// on over line breaks and takes the lines after it with it.
void ParseNotes::WarnCommentAcrossLines(const StringBase& comment) const
{
    if (std::memchr(comment.GetString(), '\n', comment.GetLength()) == nullptr &&
        std::memchr(comment.GetString(), '\r', comment.GetLength()) == nullptr)
        return;
    m_watcher->OnWarning("the comment runs across a line break and hides what follows it",
                         "in this form only ';' ends a statement; read the text in the Lines form");
}

// The keyword the statement may have meant, by the nearest-name rule of the
// explanations. An unknown keyword meant as BEGIN opens no block, and the
// reports of the statements after it come of that.
void ParseNotes::ReportKeyword(const char* report, const char* chars, std::size_t length, bool in_block) const
{
    const StringBase word = FirstWord(chars, length);
    StringBase hint;
    StringBase nearest;
    if (!word.IsEmpty() && !in_block && word == m_texts.bus_interface) {
        hint = m_texts.bus_interface;
        hint += " stands only inside a BEGIN ... END block";
    } else if (!word.IsEmpty()) {
        internal::NameList names(word);
        for (const StringBase* keyword :
             {&m_texts.parameter, &m_texts.port, &m_texts.io_interface, &m_texts.begin, &m_texts.end})
            names.Add(*keyword);
        if (in_block) names.Add(m_texts.bus_interface);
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
    hint += " set (kest-mhs --allow-any-property)";
    m_watcher->OnReport(report, hint);
}

} // namespace parsers
} // namespace KestHardwareTestUtils
