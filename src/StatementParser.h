// One parse: the description in hand, the open instance, the block flag and
// the statement being read, as the members of one object made for each
// population, beside the constant texts all parses hand to the toolset's
// services. The driver (namespace driver, Parser.cpp) prepares each
// statement and handles blocks; the statement parsers (namespace parsers,
// StatementParsers.cpp) read what stands in and outside blocks. The one
// class of both, StatementParser, says at each member which file defines it.
// Internal: neither installed nor exported.
#ifndef KESTHARDWARETESTUTILS_STATEMENTPARSER_H
#define KESTHARDWARETESTUTILS_STATEMENTPARSER_H

#include "ParseNotes.h"

#include <KestHardwareTestUtils/MhsTestUtil.h>

#include <cstddef>
#include <memory>

// A step of the statement path called from few places, a function of its
// own for reading: inlined where it is called, as the step's own call would
// cost about as much as its work. A port whose compiler refuses the
// attribute, or that wants the calls back, defines it first.
#ifndef KEST_PARSE_STEP
#if defined(__GNUC__) || defined(__clang__)
#define KEST_PARSE_STEP __attribute__((always_inline)) inline
#else
#define KEST_PARSE_STEP inline
#endif
#endif

namespace KestHardwareTestUtils {
namespace driver {

// Which of the characters that a statement's preparation looks for a text
// holds at all: a text without any of one kind spares every statement that
// search. Statements of unknown origin are searched.
struct TextHolds {
    bool nul = true;
    bool quote = true;

    static TextHolds Of(const char* text, std::size_t length);
};

// Room for one statement's characters while the driver trims it, for the
// whole parse. Most statements fit in the object itself; a longer one takes
// a heap block, which the longer ones after it share.
class StatementRoom {
public:
    // Room for `length` characters and a NUL.
    char* For(std::size_t length);

private:
    char m_inline[200];
    std::unique_ptr<char[]> m_heap;
    std::size_t m_heap_size = 0;
};

} // namespace driver

namespace parsers {

using driver::StatementWatcher;
using driver::TextHolds;

struct SubPropertyTexts;
struct InterfaceTexts;
struct KeywordRow;

// The texts the parses hand to Compare and to the splitters: constants,
// made once, by the first parse, rather than once per test, split or parse,
// and never destroyed, so that a population run from a static object's
// destructor still finds them.
struct ParserTexts {
    static const ParserTexts& Shared();

    const StringBase hash, begin, end;
    const StringBase parameter, port, bus_interface, io_interface;
    const StringBase instance, position, version;

    // The splitters' contexts, one per construct (the comment's split has
    // none, an empty string made at the call).
    const StringBase hdl_parameter, hdl_signal, bus_interface_context, io_interface_context;
    const StringBase system_port, system_attribute;

private:
    ParserTexts();
};

// A word taken off the statement by one of the toolset's splitters, its
// characters read once. The statement holds no NUL (the driver cuts it at
// its first), so neither does a word: it is empty exactly when its first
// character is the NUL. Neither copied nor moved, so that `chars` stays the
// characters of its own `text`.
class Word {
public:
    typedef StringBase (*Splitter)(StringBase& text, char ch, StringBase context);

    Word(Splitter split, StringBase& statement, char separator, const StringBase& context)
        : text(split(statement, separator, context)), chars(text.GetString())
    {
    }
    Word(const Word&) = delete;
    Word& operator=(const Word&) = delete;

    bool IsEmpty() const { return *chars == '\0'; }

    const StringBase text;
    const char* const chars;
};

// Its members are defined in Parser.cpp (the driver's: the constructor and
// destructor, ParseStatement, Finish and the steps marked so below) and in
// StatementParsers.cpp (the statement parsers' steps).
class StatementParser {
public:
    // `watcher`, when given, is told of what the parser notices beside its
    // reports.
    StatementParser(Mhs* mhs, StatementWatcher* watcher);
    // Whether the parse ran to its end or an exception (a failed allocation,
    // a listener's) cut it short, nothing is left behind for the next one:
    // no open instance, no pending comment (it would land on the first
    // component of the next parse), no pointer into the description.
    ~StatementParser();
    StatementParser(const StatementParser&) = delete;
    StatementParser& operator=(const StatementParser&) = delete;

    // One raw statement: counted, prepared, then read. Inlined into the
    // driver's loops (Parser.cpp), which alone call it.
    KEST_PARSE_STEP void ParseStatement(const char* raw, std::size_t length, const TextHolds& holds);
    // The end of the list; returns the shared error counter.
    int Finish();

    // The statement after its keyword: name and value taken; the pairs after
    // them are still in the working statement.
    struct Entry {
        Word name;
        Word value;
        const StringBase& context;
    };

    // One sub-property: both halves are taken before either is tested, so a
    // pair with an empty name is consumed whole.
    struct SubPair {
        Word name;
        Word value;
    };

    // The statement parser a keyword row hands its entry to.
    enum Construct {
        INSTANCE_PARAMETER,
        INSTANCE_PORT,
        INSTANCE_BUS_INTERFACE,
        INSTANCE_IO_INTERFACE,
        SYSTEM_IO_INTERFACE,
        SYSTEM_PORT,
        SYSTEM_PARAMETER,
    };

private:
    // Driver steps (Parser.cpp).
    KEST_PARSE_STEP bool Prepare(const char* raw, std::size_t length, const TextHolds& holds);
    KEST_PARSE_STEP bool TrimmedStatement();
    // Compare(range, keyword, 1) == 0: the toolset says whether the statement
    // starts with the keyword, letter case and all.
    bool StartsWith(const Port_Range& range, const StringBase& keyword) const
    {
        return m_statement.Compare(range, keyword, 1) == 0;
    }
    void OpenBlock();
    void CloseBlock();
    void StartInstance();
    void FinishInstance();

    // Statement parsers (StatementParsers.cpp), and the pair types above.
    template <std::size_t N> KEST_PARSE_STEP bool ParseKeywordStatement(const KeywordRow (&rows)[N]);
    KEST_PARSE_STEP void ParseConstruct(Construct construct, Entry& entry);
    KEST_PARSE_STEP void DropKeyword(const Port_Range& range);
    void ParseInstanceStatement();
    void ParseSystemStatement();
    KEST_PARSE_STEP void ParseInstanceParameter(Entry& entry);
    KEST_PARSE_STEP void ParseInstancePort(Entry& entry);
    template <class Interface>
    KEST_PARSE_STEP void ParseInstanceInterface(Entry& entry, const InterfaceTexts& texts);
    void ParseSystemIoInterface(Entry& entry);
    void ParseSystemPort(Entry& entry);
    void ParseSystemParameter(Entry& entry);
    KestHardware::Param* NameInstance(const Word& value);
    KEST_PARSE_STEP SubPair TakePair(const StringBase& context);
    template <class Owner>
    KEST_PARSE_STEP bool ReadAdmittedSubProperties(Owner& owner, const StringBase& context,
                                                   const SubPropertyTexts& texts,
                                                   void (*trace)(const char* sub_name), bool known_pairs);
    template <class Owner> bool AddToInstance(MhsInst::NodeType kind, std::unique_ptr<Owner>& prop);

    // The set of the statement trims (the rules' s_blank_chars): the blank
    // and the tab.
    static constexpr char kBlankChars[] = " \t";
    static bool IsBlank(char ch) { return ch == kBlankChars[0] || ch == kBlankChars[1]; }
    bool IsSpace(char ch) const { return m_is_space[static_cast<unsigned char>(ch)]; }

    Mhs* const m_mhs;
    // The services' SPACESET, looked up rather than searched.
    bool m_is_space[256];
    bool m_in_block = false;
    // The instance of the latest BEGIN, owned until the description takes
    // it at its END (or at the next BEGIN).
    std::unique_ptr<MhsInst> m_open_inst;
    // The statement in hand, consumed from the front by the statement
    // parsers; one string for the whole parse, so that its buffer serves
    // every statement.
    StringBase m_statement;
    // Its characters and length as the driver last read them, for the
    // keyword steps that follow before anything changes it.
    const char* m_statement_chars = nullptr;
    std::size_t m_statement_length = 0;
    // A parameter's context with its name, for its sub-properties.
    StringBase m_parameter_context;
    driver::StatementRoom m_room;
    const ParserTexts& m_texts;
    const ParseNotes m_notes;
};

} // namespace parsers
} // namespace KestHardwareTestUtils

#endif // KESTHARDWARETESTUTILS_STATEMENTPARSER_H
