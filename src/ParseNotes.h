// What the parser notices beside its reports, for a watcher that records a
// population: warnings, for what reads legally but is almost always a
// mistake, and hints, one sentence of help for a report. Neither is a
// report: nothing is counted, and no answer of the rules changes.
// Internal: neither installed nor exported.
#ifndef KESTHARDWARETESTUTILS_PARSENOTES_H
#define KESTHARDWARETESTUTILS_PARSENOTES_H

#include "Parser.h"

#include <cstddef>

namespace KestHardwareTestUtils {
namespace parsers {

using driver::StatementWatcher;

class Word;
struct ParserTexts;

// One report: one error counted, and the parse goes on.
inline void Report(const char* text)
{
    KestBase::BaseParser::PARSEERR(text);
}

// Each call does nothing beyond its report without a watcher, at the cost of
// one test, so that a population nobody records pays no more.
class ParseNotes {
public:
    ParseNotes(StatementWatcher* watcher, const ParserTexts& texts) : m_watcher(watcher), m_texts(texts) {}

    // Warnings. `chars` and `length` are the prepared statement as its
    // keyword test read it.
    // True when it warned.
    bool KeywordOutOfWord(const char* chars, std::size_t length, const StringBase& keyword) const
    {
        return m_watcher != nullptr && WarnKeywordOutOfWord(chars, length, keyword);
    }
    void EndOutOfWord(const char* chars, std::size_t length) const
    {
        if (m_watcher != nullptr) WarnEndOutOfWord(chars, length);
    }
    // True when the BEGIN statement has no blank after its keyword, whose
    // first word it then returns in `word`.
    bool BeginGlued(const char* chars, std::size_t length, StringBase& word) const
    {
        return m_watcher != nullptr && IsBeginGlued(chars, length, word);
    }
    void BeginReadAs(const StringBase& word, const StringBase& ipname) const;
    // A name a keyword test took for the keyword it starts with:
    // "'VERSIONS' is read as VERSION, the format version".
    void NameReadAs(const Word& name, std::size_t keyword_length, const char* reading) const
    {
        if (m_watcher != nullptr) WarnNameReadAs(name, keyword_length, reading);
    }
    void NameHoldsBlank(const Word& name, bool sub_property) const
    {
        if (m_watcher != nullptr) WarnNameHoldsBlank(name, sub_property);
    }
    void CommentAcrossLines(const StringBase& comment) const
    {
        if (m_watcher != nullptr) WarnCommentAcrossLines(comment);
    }

    // Reports that come with a hint, the two handed over in one call: the
    // hint is worked out only for a watcher.
    void UnknownKeyword(const char* report, const char* chars, std::size_t length, bool in_block) const
    {
        if (m_watcher == nullptr)
            Report(report);
        else
            ReportKeyword(report, chars, length, in_block);
    }
    void UnknownSubProperty(const char* report, const Word& sub_name) const
    {
        if (m_watcher == nullptr)
            Report(report);
        else
            ReportSubProperty(report, sub_name);
    }
    void NeedsVariable(const char* report, bool system_parameter) const
    {
        if (m_watcher == nullptr)
            Report(report);
        else
            ReportVariable(report, system_parameter);
    }
    // A report about the block opened last: its BEGIN is where to look.
    void AboutBlock(const char* report) const
    {
        if (m_watcher == nullptr)
            Report(report);
        else
            m_watcher->OnBlockReport(report);
    }
    void BlockOpened() const
    {
        if (m_watcher != nullptr) m_watcher->OnBlockOpened();
    }

private:
    bool WarnKeywordOutOfWord(const char* chars, std::size_t length, const StringBase& keyword) const;
    void WarnEndOutOfWord(const char* chars, std::size_t length) const;
    bool IsBeginGlued(const char* chars, std::size_t length, StringBase& word) const;
    void WarnNameReadAs(const Word& name, std::size_t keyword_length, const char* reading) const;
    void WarnNameHoldsBlank(const Word& name, bool sub_property) const;
    void WarnCommentAcrossLines(const StringBase& comment) const;
    void ReportKeyword(const char* report, const char* chars, std::size_t length, bool in_block) const;
    void ReportSubProperty(const char* report, const Word& sub_name) const;
    void ReportVariable(const char* report, bool system_parameter) const;

    StatementWatcher* m_watcher;
    const ParserTexts& m_texts;
};

} // namespace parsers
} // namespace KestHardwareTestUtils

#endif // KESTHARDWARETESTUTILS_PARSENOTES_H
