// Base model: components, files, comments and the shared parser services.
#include <KestBase/Base.h>

#include <atomic>
#include <cstring>
#include <memory>
#include <utility>

#if defined(__GNUC__) || defined(__clang__)
#define KEST_BASE_NOINLINE __attribute__((noinline))
#else
#define KEST_BASE_NOINLINE
#endif

namespace KestBase {

const Port_RangeXL RANGE1(1);
const Port_RangeXL RANGE3(3);
const Port_RangeXL RANGE4(4);
const Port_RangeXL RANGE5(5);
const Port_RangeXL RANGE6(6);
const Port_RangeXL RANGE7(7);
const Port_RangeXL RANGE8(8);
const Port_RangeXL RANGE9(9);
const Port_RangeXL RANGE12(12);
const Port_RangeXL RANGE13(13);

// ---------------------------------------------------------------------------
// Comment

void Comment::AddLine(const char* line)
{
    m_lines.emplace_back(line);
}

StringBase Comment::GetComment() const
{
    StringBase joined;
    for (std::size_t i = 0; i < m_lines.size(); ++i) {
        if (i != 0) {
            joined += '\n';
        }
        joined += m_lines[i];
    }
    return joined;
}

// ---------------------------------------------------------------------------
// PsfComp, NameValue

namespace {

// Atomic: an index is brought up to date on whichever thread looks up.
std::atomic<unsigned long> s_watched_changes(0);

} // namespace

PsfComp::PsfComp() : m_lineno(0), m_population_watched(0), m_comment(nullptr) {}

const unsigned PsfComp::kWatched;

void PsfComp::SetPopulation(unsigned population)
{
    unsigned held = m_population_watched.load(std::memory_order_relaxed);
    while (!m_population_watched.compare_exchange_weak(held, (held & kWatched) | (population & ~kWatched),
                                                       std::memory_order_relaxed)) {
    }
}

unsigned long PsfComp::WatchedChangeCount()
{
    return s_watched_changes.load(std::memory_order_acquire);
}

void PsfComp::NoteChangeIfWatched() const
{
    if (IsWatched()) {
        s_watched_changes.fetch_add(1, std::memory_order_acq_rel);
    }
}

void PsfComp::SetValue(const char*) {}

StringBase PsfComp::GetName() const
{
    return StringBase();
}

void PsfComp::SetName(const char*) {}

PsfComp::~PsfComp()
{
    delete m_comment;
}

void PsfComp::SetComment(Comment* comment)
{
    if (comment != m_comment) {
        delete m_comment;
        m_comment = comment;
    }
}

NameValue::NameValue() = default;

NameValue::NameValue(const char* name, const char* value) : m_name(name), m_value(value) {}

void NameValue::SetValue(const char* value)
{
    NoteChangeIfWatched();
    m_value = value;
}

StringBase NameValue::GetName() const
{
    return m_name;
}

void NameValue::SetName(const char* name)
{
    NoteChangeIfWatched();
    m_name = name;
}

StringBase NameValue::GetValueStr() const
{
    return m_value;
}

// ---------------------------------------------------------------------------
// Property

Property::Property() = default;

Property::Property(const char* name, const char* value) : NameValue(name, value) {}

Property::~Property()
{
    for (NameValue* sub : m_subs) {
        delete sub;
    }
}

NameValue* Property::GetPsfCompByName(const char* name) const
{
    if (name == nullptr) {
        return nullptr;
    }
    // Names are only ever set from C strings, so they hold no NUL and equal
    // `name` exactly when the lengths, kept in the strings, agree and then
    // the characters do.
    const std::size_t length = std::strlen(name);
    for (NameValue* sub : m_subs) {
        const StringBase& held = sub->NameRef();
        if (held.GetLength() == length && std::memcmp(held.GetString(), name, length) == 0) {
            return sub;
        }
    }
    return nullptr;
}

int Property::CreateAddPsfCompSetValue(const char* name, const char* value)
{
    if (name == nullptr || *name == '\0' || GetPsfCompByName(name) != nullptr) {
        return 1;
    }
    std::unique_ptr<NameValue> sub(new NameValue(name, value));
    if (m_subs.empty()) {
        // Room for three costs the allocator's smallest block, as one does.
        m_subs.reserve(3);
    }
    m_subs.push_back(sub.get());
    sub.release();
    return 0;
}

bool Property::SetSubValue(const char* name, const char* value)
{
    NameValue* sub = GetPsfCompByName(name);
    if (sub == nullptr) {
        return false;
    }
    sub->SetValue(value);
    return true;
}

// ---------------------------------------------------------------------------
// PsfFile

PsfFile::PsfFile() : m_end_comment(nullptr) {}

PsfFile::~PsfFile()
{
    for (Comment* comment : m_comments) {
        delete comment;
    }
    delete m_end_comment;
}

void PsfFile::AddComment(Comment* comment)
{
    if (comment == nullptr) {
        return;
    }
    std::unique_ptr<Comment> owned(comment);
    m_comments.push_back(owned.get());
    owned.release();
}

void PsfFile::SetEndKestComment(const Comment* comment)
{
    // Copy before releasing the old one: the caller may hand us our own.
    Comment* copy = comment != nullptr ? new Comment(*comment) : nullptr;
    delete m_end_comment;
    m_end_comment = copy;
}

// ---------------------------------------------------------------------------
// BaseParser

int BaseParser::s_lineno = 0;
int BaseParser::s_numerr = 0;
int BaseParser::s_num_empty_lines = 0;
unsigned char BaseParser::s_first_comp_read = 0;
Comment* BaseParser::s_comment = nullptr;
unsigned BaseParser::s_population = 0;

namespace {
constexpr char kSpaceChars[] = " \t\r\n";
// SPACESET as the splitters test it, made at compile time.
constexpr Port_CharSet kSpaces(kSpaceChars);
} // namespace

const char* const BaseParser::SPACESET = kSpaceChars;

namespace {

// Made on the first report and never destroyed, like the init counters of
// the portability library: a static object built before that report is
// destroyed after a function-local log would be, and its destructor may
// still check a text. The block stays reachable through the pointer.
std::vector<ParseReport>& ReportLog()
{
    static std::vector<ParseReport>* const reports = new std::vector<ParseReport>();
    return *reports;
}

// Per thread: a parse runs on the thread that installs its listener, and its
// reports are that parse's own, whatever other threads install meanwhile.
// The listener is that of the latest live scope, kept here as well so that a
// report finds it in one read.
thread_local ParseErrorListener* s_listener = nullptr;
thread_local ScopedParseErrorListener* s_latest_scope = nullptr;

std::atomic<bool> s_splitters_report(false);

std::size_t FindChar(const StringBase& text, char ch, bool* found)
{
    const void* hit = std::memchr(text.GetString(), ch, text.GetLength());
    *found = hit != nullptr;
    return *found ? static_cast<std::size_t>(static_cast<const char*>(hit) - text.GetString())
                  : text.GetLength();
}

// Words are taken off the front of a statement one at a time: the string
// library copies only the word, and drops it from the text by moving the
// text's start, so the text keeps its buffer for the rest.
StringBase TakeTillChar(StringBase& text, char ch)
{
    return text.TakeFrontWord(ch, kSpaces);
}

} // namespace

void BaseParser::PARSEERR(const char* message)
{
    const char* const text = message != nullptr ? message : "";
    s_numerr = static_cast<int>(static_cast<unsigned>(s_numerr) + 1u);
    std::vector<ParseReport>& log = ReportLog();
    if (log.size() >= kReportLogLimit) {
        // A fifth at a time: each report is moved a few times at most.
        log.erase(log.begin(), log.begin() + static_cast<std::ptrdiff_t>(kReportLogLimit / 5));
    }
    log.push_back(ParseReport{s_lineno, text});
    if (s_listener != nullptr) {
        s_listener->OnParseError(s_lineno, text);
    }
}

namespace {

// Out of the splitters' way, so that without the test hook they only hand
// on to the string library.
KEST_BASE_NOINLINE StringBase ReportAndTake(StringBase& text, char ch, const StringBase& context)
{
    BaseParser::PARSEERR(context);
    return TakeTillChar(text, ch);
}

} // namespace

StringBase BaseParser::GetWordTillChar(StringBase& text, char ch, StringBase context)
{
    if (s_splitters_report.load(std::memory_order_relaxed)) {
        return ReportAndTake(text, ch, context);
    }
    return TakeTillChar(text, ch);
}

StringBase BaseParser::GetTokenTillChar(StringBase& text, char ch, StringBase context)
{
    if (s_splitters_report.load(std::memory_order_relaxed)) {
        return ReportAndTake(text, ch, context);
    }
    return TakeTillChar(text, ch);
}

StringBase BaseParser::GetLineUntilChar(const StringBase& text, char ch)
{
    bool found = false;
    const std::size_t pos = FindChar(text, ch, &found);
    return StringBase(text.GetString(), pos);
}

int BaseParser::AddToComment(const char* text)
{
    if (s_comment == nullptr) {
        s_comment = new Comment();
    }
    s_comment->AddLine(text);
    return 1;
}

int BaseParser::CheckAddGlobalComment(PsfFile* file)
{
    if (file == nullptr || s_comment == nullptr || s_first_comp_read != 0 || s_num_empty_lines <= 0) {
        return 0;
    }
    // The file takes the comment even when it cannot keep it (it then frees
    // it), so the pending pointer is let go of first.
    Comment* comment = s_comment;
    s_comment = nullptr;
    file->AddComment(comment);
    return 1;
}

namespace {

KEST_BASE_NOINLINE void HandComment(PsfComp* comp)
{
    comp->SetComment(BaseParser::s_comment);
    BaseParser::s_comment = nullptr;
}

} // namespace

// Most components find no comment pending: that test comes first, without
// the cost of the hand-over.
int BaseParser::AssociateComment(PsfComp* comp)
{
    if (comp == nullptr || s_comment == nullptr) {
        return 0;
    }
    HandComment(comp);
    return 1;
}

void BaseParser::DiscardComment()
{
    delete s_comment;
    s_comment = nullptr;
}

void BaseParser::SetFileInfo(PsfComp* comp)
{
    if (comp != nullptr) {
        comp->SetLineNo(s_lineno);
        comp->SetPopulation(s_population);
    }
}

unsigned BaseParser::BeginPopulation()
{
    // Below 2^31, where a component keeps its watched mark.
    s_population = s_population >= (1u << 31) - 1 ? 1 : s_population + 1;
    return s_population;
}

ParseErrorListener::~ParseErrorListener() = default;

ScopedParseErrorListener::ScopedParseErrorListener(ParseErrorListener* listener)
    : m_listener(listener), m_earlier(s_latest_scope), m_later(nullptr)
{
    if (m_earlier != nullptr) m_earlier->m_later = this;
    s_latest_scope = this;
    s_listener = listener;
}

// Out of the list wherever it stands; only the end of the latest scope
// changes who listens.
ScopedParseErrorListener::~ScopedParseErrorListener()
{
    if (m_earlier != nullptr) m_earlier->m_later = m_later;
    if (m_later != nullptr) {
        m_later->m_earlier = m_earlier;
        return;
    }
    s_latest_scope = m_earlier;
    s_listener = m_earlier != nullptr ? m_earlier->m_listener : nullptr;
}

const std::size_t BaseParser::kReportLogLimit;

const std::vector<ParseReport>& BaseParser::GetReports()
{
    return ReportLog();
}

void BaseParser::SetSplittersReport(bool report)
{
    s_splitters_report.store(report, std::memory_order_relaxed);
}

void BaseParser::ResetState()
{
    s_lineno = 0;
    s_numerr = 0;
    s_num_empty_lines = 0;
    s_first_comp_read = 0;
    DiscardComment();
    ReportLog().clear();
}

} // namespace KestBase
