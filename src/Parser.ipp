// The statement driver: takes the population lock, makes one StatementParser
// for the parse, reads the text as it finds the end of each statement (or
// walks a list of statements already apart), and for each statement counts
// the line, prepares it, splits its comment off with the toolset's splitter
// and tells BEGIN and END from the other statements with its Compare.
#include "Parser.h"

#include "StatementParser.h"

#include <cstring>
#include <mutex>
#include <stdexcept>

namespace KestHardwareTestUtils {
namespace driver {

using KestBase::BaseParser;

namespace {

// One more, wrapping past INT_MAX as unsigned arithmetic does: the counters
// of the parser services are never reset by this library.
void CountOn(int& counter)
{
    counter = static_cast<int>(static_cast<unsigned>(counter) + 1u);
}

std::mutex& PopulationMutex()
{
    static std::mutex lock;
    return lock;
}

// Whether this thread holds the population lock: the listeners of the
// services run under it, and one that started a population would wait for
// itself for ever.
thread_local bool t_populating = false;

// Populations take turns, whichever thread asks. The parse's own state is
// its StatementParser's; what still needs the lock is the imported
// services' process-wide state: the parser services' counters, pending
// comment and report log, and the debug sink's log.
class PopulationLock {
public:
    PopulationLock()
    {
        if (t_populating)
            throw std::logic_error(
                "KestHardwareTestUtils: a population or text check was started on a thread "
                "that is already populating; one population at a time, and listeners "
                "must not start populations");
        PopulationMutex().lock();
        t_populating = true;
    }
    ~PopulationLock()
    {
        t_populating = false;
        PopulationMutex().unlock();
    }
    PopulationLock(const PopulationLock&) = delete;
    PopulationLock& operator=(const PopulationLock&) = delete;
};

// What every parse does before its first statement and after its last;
// `each` hands the parser the statements in between.
template <class Each> int Parse(Mhs* mhs, StatementWatcher* watcher, Each each)
{
    // Held for the imported services' process-wide state only (see
    // PopulationLock): the parse's own is the parser's below.
    const PopulationLock lock;
    // The components this parse stamps carry its number, so that a record
    // knows its own after the counters are reset or wrap.
    BaseParser::BeginPopulation();
    if (watcher != nullptr) watcher->OnStart();
    parsers::StatementParser parser(mhs, watcher);
    each(parser);
    return parser.Finish();
}

// StatementEnd, inlined into the driver's loop.
inline const char* FindStatementEnd(const char* p, const char* end, bool lines, std::size_t& width)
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

} // namespace

void StatementWatcher::OnReport(const char* message, const StringBase&)
{
    BaseParser::PARSEERR(message);
}

void StatementWatcher::OnBlockReport(const char* message)
{
    BaseParser::PARSEERR(message);
}

TextHolds TextHolds::Of(const char* text, std::size_t length)
{
    TextHolds holds;
    holds.nul = std::memchr(text, '\0', length) != nullptr;
    holds.quote = std::memchr(text, '"', length) != nullptr;
    return holds;
}

char* StatementRoom::For(std::size_t length)
{
    if (length < sizeof m_inline) return m_inline;
    if (length >= m_heap_size) {
        const std::size_t size = length + 1 > 2 * m_heap_size ? length + 1 : 2 * m_heap_size;
        m_heap.reset(new char[size]);
        m_heap_size = size;
    }
    return m_heap.get();
}

} // namespace driver

// The driver's steps of the one parse.
namespace parsers {

using driver::CountOn;
using KestBase::BaseParser;
using KestBase::RANGE1;
using KestBase::RANGE3;
using KestBase::RANGE5;
using KestBase::RANGE6;

StatementParser::StatementParser(Mhs* mhs, StatementWatcher* watcher)
    : m_mhs(mhs), m_is_space(), m_texts(ParserTexts::Shared()), m_notes(watcher, m_texts, mhs)
{
    for (const char* space = BaseParser::SPACESET; *space != '\0'; ++space)
        m_is_space[static_cast<unsigned char>(*space)] = true;
}

StatementParser::~StatementParser()
{
    BaseParser::DiscardComment();
}

// The statement's own copy in the working string, without blanks and tabs at
// its ends and with its double quotes read as blanks; false when nothing is
// left. The model and the services read texts up to their first NUL: what
// follows one would vanish without a word, so it is reported and cut off.
KEST_PARSE_STEP bool StatementParser::Prepare(const char* first, std::size_t raw_length,
                                              const TextHolds& holds)
{
    const char* last = first + raw_length;
    if (const void* nul = holds.nul ? std::memchr(first, '\0', raw_length) : nullptr) {
        Report("Statement holds a NUL byte: the rest of it is not read");
        last = static_cast<const char*>(nul);
    }
    while (first != last && IsBlank(*first)) ++first;
    while (last != first && IsBlank(last[-1])) --last;
    const std::size_t length = static_cast<std::size_t>(last - first);
    char* const room = m_room.For(length);
    std::memcpy(room, first, length);
    room[length] = '\0';
    if (holds.quote) {
        char* const end = room + length;
        for (char* quote = room;
             (quote = static_cast<char*>(std::memchr(quote, '"', static_cast<std::size_t>(end - quote))));
             ++quote)
            *quote = ' ';
    }
    m_notes.Prepared(first, room, length);
    m_statement = room; // into the buffer the string kept from the statements before
    return length != 0;
}

KEST_PARSE_STEP void StatementParser::ParseStatement(const char* raw, std::size_t length,
                                                     const TextHolds& holds)
{
    CountOn(BaseParser::s_lineno);
    if (Prepare(raw, length, holds))
        BaseParser::s_num_empty_lines = 0;
    else
        CountOn(BaseParser::s_num_empty_lines);

    // The text before the first '#' is the statement; the working string
    // keeps the comment after it. The split's empty context is made in its
    // place, which costs less than a copy of a kept one.
    StringBase before = BaseParser::GetWordTillChar(m_statement, '#', StringBase());
    if (!m_statement.IsEmpty()) {
        m_notes.CommentAcrossLines(m_statement);
        BaseParser::AddToComment(m_statement);
    }
    BaseParser::CheckAddGlobalComment(m_mhs);
    m_statement = std::move(before);

    if (!TrimmedStatement() || StartsWith(RANGE1, m_texts.hash)) return;
    BaseParser::s_first_comp_read = 1;
    if (StartsWith(RANGE5, m_texts.begin)) {
        StringBase word;
        const bool glued = m_notes.BeginGlued(m_statement_chars, m_statement_length, word);
        OpenBlock();
        if (glued) m_notes.BeginReadAs(word, m_open_inst->GetValueStr());
    } else if (StartsWith(RANGE3, m_texts.end)) {
        m_notes.EndOutOfWord(m_statement_chars, m_statement_length);
        m_notes.BlockClosed();
        CloseBlock();
    } else if (m_in_block)
        ParseInstanceStatement();
    else
        ParseSystemStatement();
}

// Trim(kBlankChars, 2) on the statement before its comment, called only
// when there is a blank or tab at either end to drop; false when nothing is
// left.
KEST_PARSE_STEP bool StatementParser::TrimmedStatement()
{
    m_statement_length = m_statement.GetLength();
    if (m_statement_length == 0) return false;
    m_statement_chars = m_statement.GetString();
    if (!IsBlank(m_statement_chars[0]) && !IsBlank(m_statement_chars[m_statement_length - 1])) return true;
    m_statement.Trim(kBlankChars, 2);
    m_statement_length = m_statement.GetLength();
    m_statement_chars = m_statement.GetString();
    return m_statement_length != 0;
}

int StatementParser::Finish()
{
    // The open instance is never handed to the description.
    if (m_in_block) {
        m_notes.AboutBlock("No END found. Every BEGIN block must have an END\n");
    }
    KestBase::Comment* pending = BaseParser::s_comment;
    // The description keeps a copy of its own.
    if (pending != nullptr && !pending->GetComment().IsEmpty()) m_mhs->SetEndKestComment(pending);
    return BaseParser::s_numerr;
}

void StatementParser::OpenBlock()
{
    if (m_in_block) {
        Report("Using BEGIN when previous component has not END. Use END for the previous instance. "
               "Assuming you want to start a new instance");
        FinishInstance();
    }
    m_in_block = true;
    m_statement.Remove(RANGE6); // six characters, not five: the keyword and the one after it
    m_statement.Trim(BaseParser::SPACESET, 0);
    StartInstance();
}

// What is left after the trim is the IP name, unchecked.
void StatementParser::StartInstance()
{
    m_statement.Trim(BaseParser::SPACESET, 1);
    m_open_inst.reset(new MhsInst());
    BaseParser::SetFileInfo(m_open_inst.get());
    BaseParser::AssociateComment(m_open_inst.get());
    m_open_inst->SetValue(m_statement);
    m_notes.IpName(m_open_inst->GetValueStr());
    if (Property* ipname = m_open_inst->GetPropertyByName(MhsInst::NODE_IPNAME, "IPNAME"))
        BaseParser::SetFileInfo(ipname);
    m_notes.BlockOpened();
}

// The description takes the open instance, named or not.
void StatementParser::FinishInstance()
{
    if (m_open_inst->GetName().IsEmpty()) {
        m_notes.AboutBlock(StringBase::doFormat("IP %s does not have instance name\n",
                                                m_open_inst->GetValueStr().GetString()));
    }
    m_notes.InstanceFinished(*m_open_inst);
    m_mhs->AddPsfComp(Mhs::NODE_INSTANCE, m_open_inst.get());
    m_open_inst.release();
}

void StatementParser::CloseBlock()
{
    m_statement.Remove(RANGE3);
    if (!m_in_block) {
        Report("Using END without BEGINNING a component. Line ignored");
        return;
    }
    m_in_block = false;
    FinishInstance();
    m_statement.Trim(BaseParser::SPACESET, 0);
    if (!m_statement.IsEmpty()) Report("Any thing after keyword END on the same line is ignored");
}

} // namespace parsers

namespace driver {

const char* StatementEnd(const char* p, const char* end, bool lines, std::size_t& width)
{
    return FindStatementEnd(p, end, lines, width);
}

int ParseStatements(const std::vector<StringBase>& statements, Mhs* mhs)
{
    return Parse(mhs, nullptr, [&statements](parsers::StatementParser& parser) {
        const TextHolds unknown;
        for (const StringBase& statement : statements)
            parser.ParseStatement(statement.GetString(), statement.GetLength(), unknown);
    });
}

int ParseText(const char* text, std::size_t length, bool lines, Mhs* mhs, StatementWatcher* watcher)
{
    return Parse(mhs, watcher, [=](parsers::StatementParser& parser) {
        const TextHolds holds = TextHolds::Of(text, length);
        const char* const end = text + length;
        for (const char* p = text; p != end;) {
            std::size_t width = 0;
            const char* const stop = FindStatementEnd(p, end, lines, width);
            if (watcher != nullptr)
                watcher->OnStatement(static_cast<std::size_t>(p - text),
                                     static_cast<std::size_t>(stop - text));
            parser.ParseStatement(p, static_cast<std::size_t>(stop - p), holds);
            p = stop + width;
        }
    });
}

} // namespace driver
} // namespace KestHardwareTestUtils
