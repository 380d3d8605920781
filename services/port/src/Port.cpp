// Portability layer: byte strings, ranges, environment, debug sink and the
// initialisation counters.
#include <KestPort/Port.h>

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <utility>

// ---------------------------------------------------------------------------
// Port_Range

Port_Range::Port_Range() : m_start(1), m_end(0) {}

Port_Range::Port_Range(std::size_t start, std::size_t end) : m_start(start), m_end(end) {}

void Port_Range::SetStartAndLength(std::size_t start, std::size_t length)
{
    if (length == 0) {
        // start, start - 1 is empty for every start but 0, where the
        // subtraction would wrap; the canonical empty range covers both.
        m_start = start == 0 ? 1 : start;
        m_end = start == 0 ? 0 : start - 1;
        return;
    }
    m_start = start;
    m_end = start + length - 1;
}

Port_Range Port_Range::FromStartAndLength(std::size_t start, std::size_t length)
{
    Port_Range range;
    range.SetStartAndLength(start, length);
    return range;
}

// ---------------------------------------------------------------------------
// StringBase

namespace {

char FoldAsciiCase(char ch)
{
    return (ch >= 'A' && ch <= 'Z') ? static_cast<char>(ch - 'A' + 'a') : ch;
}

// strcmp-like result over two spans; mode 1 folds ASCII letters only, so the
// result never depends on the process locale.
int CompareSpans(const char* a, std::size_t a_len, const char* b, std::size_t b_len, int mode)
{
    const std::size_t common = a_len < b_len ? a_len : b_len;
    for (std::size_t i = 0; i < common; ++i) {
        char ca = a[i];
        char cb = b[i];
        if (mode == 1) {
            ca = FoldAsciiCase(ca);
            cb = FoldAsciiCase(cb);
        }
        if (ca != cb) {
            return static_cast<unsigned char>(ca) < static_cast<unsigned char>(cb) ? -1 : 1;
        }
    }
    if (a_len == b_len) {
        return 0;
    }
    return a_len < b_len ? -1 : 1;
}

// Last position of a non-empty range that starts inside a string of `size`
// characters. Works from the end, not the length, which wraps for a range
// ending at the largest index.
std::size_t ClippedEnd(const Port_Range& range, std::size_t size)
{
    return range.GetEnd() < size ? range.GetEnd() : size - 1;
}

// The sets are a few characters long; a loop beats a library call per
// character tested.
bool InSet(const char* set, char ch)
{
    for (const char* p = set; *p != '\0'; ++p) {
        if (*p == ch) {
            return true;
        }
    }
    return false;
}

}  // namespace

namespace Port {

template <class C>
StringBase<C>::StringBase() = default;

// Built in place rather than assigned: most strings are made once and
// never changed.
template <class C>
StringBase<C>::StringBase(const C* text) : m_text(text != nullptr ? text : "")
{
}

template <class C>
StringBase<C>::StringBase(const C* text, std::size_t length)
    : m_text(text != nullptr ? text : "", text != nullptr ? length : 0)
{
}

template <class C>
StringBase<C>::StringBase(const StringBase& other) : m_text(other.m_text, other.m_skip)
{
}

template <class C>
StringBase<C>::StringBase(StringBase&& other) noexcept : m_text(std::move(other.m_text)), m_skip(other.m_skip)
{
    other.m_text.clear();
    other.m_skip = 0;
}

template <class C>
StringBase<C>::~StringBase() = default;

template <class C>
StringBase<C>& StringBase<C>::operator=(const StringBase& other)
{
    if (this != &other) {
        m_text.assign(other.m_text, other.m_skip, std::basic_string<C>::npos);
        m_skip = 0;
    }
    return *this;
}

template <class C>
StringBase<C>& StringBase<C>::operator=(StringBase&& other) noexcept
{
    if (this != &other) {
        m_text = std::move(other.m_text);
        m_skip = other.m_skip;
        other.m_text.clear();
        other.m_skip = 0;
    }
    return *this;
}

template <class C>
StringBase<C>& StringBase<C>::operator=(const C* text)
{
    // `text` may point into this very string; assign copes with that.
    if (text == nullptr) {
        m_text.clear();
    } else {
        m_text.assign(text);
    }
    m_skip = 0;
    return *this;
}

template <class C>
StringBase<C>::operator const C*() const
{
    return m_text.c_str() + m_skip;
}

template <class C>
const C* StringBase<C>::GetString() const
{
    return m_text.c_str() + m_skip;
}

template <class C>
std::size_t StringBase<C>::GetLength() const
{
    return m_text.size() - m_skip;
}

template <class C>
bool StringBase<C>::IsEmpty() const
{
    return m_text.size() == m_skip;
}

template <class C>
void StringBase<C>::DropFront(std::size_t count)
{
    m_skip += count;
    if (m_skip >= m_text.size()) {
        m_text.clear();
        m_skip = 0;
    }
}

template <class C>
void StringBase<C>::CompactIfSparse()
{
    // Each erase moves fewer characters than were dropped since the last
    // one, so a string fed at the back and eaten at the front stays linear.
    if (m_skip != 0 && m_skip >= m_text.size() - m_skip) {
        m_text.erase(0, m_skip);
        m_skip = 0;
    }
}

template <class C>
StringBase<C>& StringBase<C>::operator+=(const StringBase& other)
{
    // Appending to itself reads the part before the append.
    const std::size_t other_skip = other.m_skip;
    if (this != &other) {
        CompactIfSparse();
    }
    m_text.append(other.m_text, other_skip, std::basic_string<C>::npos);
    return *this;
}

template <class C>
StringBase<C>& StringBase<C>::operator+=(const C* text)
{
    if (text != nullptr) {
        // Compacting would move a `text` that points into this string.
        const std::less<const C*> before;
        if (before(text, m_text.data()) || before(m_text.data() + m_text.size(), text)) {
            CompactIfSparse();
        }
        m_text.append(text);
    }
    return *this;
}

template <class C>
StringBase<C>& StringBase<C>::operator+=(C ch)
{
    CompactIfSparse();
    m_text += ch;
    return *this;
}

template <class C>
void StringBase<C>::Trim(const C* set, int mode)
{
    if (set == nullptr || IsEmpty()) {
        return;
    }
    std::size_t first = m_skip;
    std::size_t last = m_text.size();
    if (mode == 0 || mode == 2) {
        while (first < last && InSet(set, m_text[first])) {
            ++first;
        }
    }
    if (mode == 1 || mode == 2) {
        while (last > first && InSet(set, m_text[last - 1])) {
            --last;
        }
    }
    m_text.erase(last);
    DropFront(first - m_skip);
}

template <class C>
int StringBase<C>::Compare(const Port_Range& range, const StringBase& other, int mode) const
{
    const C* const text = m_text.data() + m_skip;
    const std::size_t size = GetLength();
    const C* const theirs = other.m_text.data() + other.m_skip;
    const std::size_t their_size = other.GetLength();
    if (range.IsEmpty()) {
        return CompareSpans("", 0, theirs, their_size, mode);
    }
    if (range.GetEnd() >= size) {
        // Too short to hold the range: never equal. The sign follows the
        // characters that are there, as strcmp would.
        const int partial = range.GetStart() < size ? CompareSpans(text + range.GetStart(), size - range.GetStart(),
                                                                   theirs, their_size, mode)
                                                    : -1;
        return partial != 0 ? partial : -1;
    }
    return CompareSpans(text + range.GetStart(), range.GetLength(), theirs, their_size, mode);
}

template <class C>
int StringBase<C>::Compare(const C* text, int mode) const
{
    const C* other = text != nullptr ? text : "";
    return CompareSpans(m_text.data() + m_skip, GetLength(), other, std::strlen(other), mode);
}

template <class C>
void StringBase<C>::Remove(const Port_Range& range)
{
    const std::size_t size = GetLength();
    if (range.IsEmpty() || range.GetStart() >= size) {
        return;
    }
    const std::size_t count = ClippedEnd(range, size) - range.GetStart() + 1;
    if (range.GetStart() == 0) {
        DropFront(count);
    } else {
        m_text.erase(m_skip + range.GetStart(), count);
    }
}

template <class C>
void StringBase<C>::Reduce(const Port_Range& range)
{
    const std::size_t size = GetLength();
    if (range.IsEmpty() || range.GetStart() >= size) {
        m_text.clear();
        m_skip = 0;
        return;
    }
    m_text.erase(m_skip + ClippedEnd(range, size) + 1);
    DropFront(range.GetStart());
}

template <class C>
int StringBase<C>::ReplaceChars(C from, C to)
{
    // Most texts hold none of `from`: memchr finds that out fastest.
    int count = 0;
    C* const end = &m_text[0] + m_text.size();
    for (C* p = &m_text[0] + m_skip; p != end; ++p) {
        p = static_cast<C*>(std::memchr(p, from, static_cast<std::size_t>(end - p)));
        if (p == nullptr) {
            break;
        }
        *p = to;
        ++count;
    }
    return count;
}

template <class C>
int StringBase<C>::GetCharCount(C ch) const
{
    int count = 0;
    for (std::size_t i = m_skip; i < m_text.size(); ++i) {
        if (m_text[i] == ch) {
            ++count;
        }
    }
    return count;
}

template <class C>
StringBase<C> StringBase<C>::doFormat(const char* format, ...)
{
    StringBase result;
    if (format == nullptr) {
        return result;
    }
    va_list args;
    va_start(args, format);
    va_list sizing;
    va_copy(sizing, args);
    const int needed = std::vsnprintf(nullptr, 0, format, sizing);
    va_end(sizing);
    if (needed > 0) {
        // The extra byte is vsnprintf's terminator, dropped again below.
        result.m_text.resize(static_cast<std::size_t>(needed) + 1);
        std::vsnprintf(&result.m_text[0], result.m_text.size(), format, args);
        result.m_text.resize(static_cast<std::size_t>(needed));
    }
    va_end(args);
    return result;
}

// The export mark sits on the extern declaration in the header; GCC ignores
// (and warns about) a second one here, since the class is complete by now.
template class StringBase<char>;

}  // namespace Port

// ---------------------------------------------------------------------------
// Port_Env

const char* Port_Env::GetEnv(const char* name)
{
    if (name == nullptr || *name == '\0') {
        return "";
    }
    const char* value = std::getenv(name);
    return value != nullptr ? value : "";
}

int Port_Env::SetEnv(const char* name, const char* value)
{
    if (name == nullptr || *name == '\0') {
        return -1;
    }
    const char* text = value != nullptr ? value : "";
#ifdef _WIN32
    // An empty value removes the variable here, which GetEnv reads the same
    // way as an empty one.
    return _putenv_s(name, text) == 0 ? 0 : -1;
#else
    return setenv(name, text, 1) == 0 ? 0 : -1;
#endif
}

int Port_Env::UnsetEnv(const char* name)
{
    if (name == nullptr || *name == '\0') {
        return -1;
    }
#ifdef _WIN32
    return _putenv_s(name, "") == 0 ? 0 : -1;
#else
    return unsetenv(name) == 0 ? 0 : -1;
#endif
}

// ---------------------------------------------------------------------------
// Port_MsgManData

namespace {

std::vector<std::string>& DebugLines()
{
    static std::vector<std::string> lines;
    return lines;
}

}  // namespace

namespace {

// The parsers trace with %s conversions only, one or two per line and one
// line per statement or pair; putting those lines together by hand costs a
// fraction of two vsnprintf passes. False, with `line` unfinished, for any
// other conversion.
bool FormatStringsOnly(const char* format, va_list args, std::string& line)
{
    // Sized first, so the line is allocated once.
    std::size_t length = std::strlen(format);
    {
        va_list sizing;
        va_copy(sizing, args);
        for (const char* percent = std::strchr(format, '%'); percent != nullptr;
             percent = std::strchr(percent + 2, '%')) {
            if (percent[1] != 's') {
                break;
            }
            const char* text = va_arg(sizing, const char*);
            length += text != nullptr ? std::strlen(text) : 6;
        }
        va_end(sizing);
    }
    line.reserve(length);
    const char* run = format;
    while (const char* percent = std::strchr(run, '%')) {
        line.append(run, static_cast<std::size_t>(percent - run));
        if (percent[1] == 's') {
            const char* text = va_arg(args, const char*);
            line += text != nullptr ? text : "(null)";  // what the C libraries print
        } else if (percent[1] == '%') {
            line += '%';
        } else {
            return false;
        }
        run = percent + 2;
    }
    line += run;
    return true;
}

}  // namespace

void Port_MsgManData::debugStub(const char* format, ...)
{
    if (format == nullptr) {
        return;
    }
    va_list args;
    va_start(args, format);
    {
        va_list strings_only;
        va_copy(strings_only, args);
        std::string line;
        const bool done = FormatStringsOnly(format, strings_only, line);
        va_end(strings_only);
        if (done) {
            va_end(args);
            DebugLines().push_back(std::move(line));
            return;
        }
    }
    va_list sizing;
    va_copy(sizing, args);
    const int needed = std::vsnprintf(nullptr, 0, format, sizing);
    va_end(sizing);
    std::string line;
    if (needed > 0) {
        line.resize(static_cast<std::size_t>(needed) + 1);
        std::vsnprintf(&line[0], line.size(), format, args);
        line.resize(static_cast<std::size_t>(needed));
    }
    va_end(args);
    DebugLines().push_back(std::move(line));
}

const std::vector<std::string>& Port_MsgManData::GetDebugLines()
{
    return DebugLines();
}

void Port_MsgManData::ClearDebugLines()
{
    DebugLines().clear();
}

// ---------------------------------------------------------------------------
// Port_InitTrace
//
// Plain zero-initialised data only: the init objects of libraries unloaded
// after this one still call Leave, so nothing here may have a destructor.

namespace {

int s_init_live_counts[PORT_INIT_KIND_COUNT];
Port_InitTrace::Observer s_init_observer;

bool IsInitKind(Port_InitKind kind)
{
    return kind >= PORT_INIT_FILE && kind < PORT_INIT_KIND_COUNT;
}

}  // namespace

void Port_InitTrace::SetObserver(Observer observer)
{
    s_init_observer = observer;
}

int Port_InitTrace::LiveCount(Port_InitKind kind)
{
    return IsInitKind(kind) ? s_init_live_counts[kind] : 0;
}

const char* Port_InitTrace::KindName(Port_InitKind kind)
{
    switch (kind) {
    case PORT_INIT_FILE:
        return "file";
    case PORT_INIT_PATH_LIST:
        return "path list";
    case PORT_INIT_INST_TABLE:
        return "instance table";
    case PORT_INIT_FACTORY:
        return "factory";
    case PORT_INIT_MSG_MAN:
        return "message manager";
    case PORT_INIT_KIND_COUNT:
        break;
    }
    return "";
}

void Port_InitTrace::Arrive(Port_InitKind kind)
{
    if (!IsInitKind(kind)) {
        return;
    }
    ++s_init_live_counts[kind];
    if (s_init_observer != nullptr) {
        s_init_observer(kind, 1);
    }
}

void Port_InitTrace::Leave(Port_InitKind kind)
{
    if (!IsInitKind(kind)) {
        return;
    }
    --s_init_live_counts[kind];
    if (s_init_observer != nullptr) {
        s_init_observer(kind, 0);
    }
}
