// What the parser notices beside its reports, for a watcher that records a
// population: warnings, for what reads legally but is almost always a
// mistake, and hints, one sentence of help for a report. Neither is a
// report: nothing is counted, and no answer of the rules changes.
// Internal: neither installed nor exported.
#ifndef KESTHARDWARETESTUTILS_PARSENOTES_H
#define KESTHARDWARETESTUTILS_PARSENOTES_H

#include "Parser.h"

#include <cstddef>
#include <memory>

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
    ParseNotes(StatementWatcher* watcher, const ParserTexts& texts, const Mhs* mhs);
    ~ParseNotes();
    ParseNotes(const ParseNotes&) = delete;
    ParseNotes& operator=(const ParseNotes&) = delete;

    // The statement as written, without its blanks at either end, and its
    // prepared copy, `length` characters each at the same offsets; both
    // stay as they are while the statement is read.
    void Prepared(const char* raw, const char* copy, std::size_t length) const
    {
        if (m_watcher != nullptr) KeepPrepared(raw, copy, length);
    }

    // Warnings. `chars` and `length` are the prepared statement as its
    // keyword test read it. True when the keyword is followed by what
    // carries its word on, a word kept for the warning.
    bool KeywordOutOfWord(const char* chars, std::size_t length, const StringBase& keyword) const
    {
        return m_watcher != nullptr && IsOutOfWord(chars, length, keyword);
    }
    // The warning for it, once the name after the keyword is known.
    void KeywordReadAs(const StringBase& keyword, const Word& name) const
    {
        if (m_watcher != nullptr) WarnKeywordReadAs(keyword, name);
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
    void IpName(const StringBase& ipname) const
    {
        if (m_watcher != nullptr) WarnIpName(ipname);
    }
    // Names that passed a keyword test for what they start with.
    void InstanceNamedBy(const Word& name, const Word& value) const
    {
        if (m_watcher != nullptr) WarnInstanceNamedBy(name, value);
    }
    void VersionNamed(const Word& name) const
    {
        if (m_watcher != nullptr) WarnVersionNamed(name);
    }
    void PositionNamed(const Word& name) const
    {
        if (m_watcher != nullptr) WarnPositionNamed(name);
    }
    void NameHoldsBlank(const Word& name, bool sub_property) const
    {
        if (m_watcher != nullptr) WarnNameHoldsBlank(name, sub_property);
    }
    // The same for an entry's name, unless its value is missing: that
    // warning, or the report, says it.
    void EntryNameHoldsBlank(const Word& name, const Word& value) const
    {
        if (m_watcher != nullptr) WarnEntryNameHoldsBlank(name, value);
    }
    // A value written without '=' or with nothing after it, where no report
    // says so.
    void NoValue(const StringBase& keyword, const Word& name, const Word& value) const
    {
        if (m_watcher != nullptr) WarnNoValue(keyword, name, value);
    }
    // A value that holds a blank: a missing comma before a sub-property the
    // statement takes (any name, or only POSITION), or a blank not quoted.
    void ValueHoldsBlank(const Word& value, bool any_sub_name) const
    {
        if (m_watcher != nullptr) WarnValueHoldsBlank(value, any_sub_name);
    }
    void EmptySubValue(const Word& sub_name, const Word& sub_value) const
    {
        if (m_watcher != nullptr) WarnEmptySubValue(sub_name, sub_value);
    }
    // A pair about to be added to a parameter, which takes a second value
    // under one sub-name in place of the first.
    void SubPropertyRepeated(const Property& owner, const Word& sub_name, const Word& sub_value) const
    {
        if (m_watcher != nullptr) WarnSubPropertyRepeated(owner, sub_name, sub_value);
    }
    void PairsAfterVersion(const StringBase& rest) const
    {
        if (m_watcher != nullptr && !rest.IsEmpty()) WarnPairsAfterVersion(rest);
    }
    void CommentAcrossLines(const StringBase& comment) const
    {
        if (m_watcher != nullptr) WarnCommentAcrossLines(comment);
    }
    // The open instance is about to be named `name`.
    void InstanceNamed(const MhsInst& open, const Word& name) const
    {
        if (m_watcher != nullptr) WarnInstanceNamed(open, name);
    }
    // The open instance joins the description.
    void InstanceFinished(const MhsInst& inst) const
    {
        if (m_watcher != nullptr) KeepInstanceName(inst);
    }
    // A system-level entry of `kind` named `name` is about to join.
    void SystemEntry(Mhs::NodeType kind, const StringBase& keyword, const Word& name) const
    {
        if (m_watcher != nullptr) WarnSystemEntry(kind, keyword, name);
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
    void BlockClosed() const
    {
        if (m_watcher != nullptr) m_watcher->OnBlockClosed();
    }

private:
    struct Memory;

    void KeepPrepared(const char* raw, const char* copy, std::size_t length) const;
    bool IsOutOfWord(const char* chars, std::size_t length, const StringBase& keyword) const;
    void WarnKeywordReadAs(const StringBase& keyword, const Word& name) const;
    void WarnEndOutOfWord(const char* chars, std::size_t length) const;
    bool IsBeginGlued(const char* chars, std::size_t length, StringBase& word) const;
    void WarnIpName(const StringBase& ipname) const;
    void WarnInstanceNamedBy(const Word& name, const Word& value) const;
    void WarnVersionNamed(const Word& name) const;
    void WarnPositionNamed(const Word& name) const;
    void WarnNameHoldsBlank(const Word& name, bool sub_property) const;
    void WarnEntryNameHoldsBlank(const Word& name, const Word& value) const;
    void WarnNoValue(const StringBase& keyword, const Word& name, const Word& value) const;
    void WarnValueHoldsBlank(const Word& value, bool any_sub_name) const;
    bool IsQuotedBlank(const Word& value) const;
    void WarnEmptySubValue(const Word& sub_name, const Word& sub_value) const;
    void WarnSubPropertyRepeated(const Property& owner, const Word& sub_name, const Word& sub_value) const;
    void WarnPairsAfterVersion(const StringBase& rest) const;
    void WarnCommentAcrossLines(const StringBase& comment) const;
    void WarnInstanceNamed(const MhsInst& open, const Word& name) const;
    void KeepInstanceName(const MhsInst& inst) const;
    void WarnSystemEntry(Mhs::NodeType kind, const StringBase& keyword, const Word& name) const;
    void ReportKeyword(const char* report, const char* chars, std::size_t length, bool in_block) const;
    void ReportSubProperty(const char* report, const Word& sub_name) const;
    void ReportVariable(const char* report, bool system_parameter) const;
    void Warn(const StringBase& message) const { m_watcher->OnWarning(message, StringBase()); }

    StatementWatcher* m_watcher;
    const ParserTexts& m_texts;
    const Mhs* m_mhs;
    // What the warnings remember from statement to statement: made only
    // for a watcher.
    std::unique_ptr<Memory> m_memory;
};

} // namespace parsers
} // namespace KestHardwareTestUtils

#endif // KESTHARDWARETESTUTILS_PARSENOTES_H
