// Portability layer: byte strings, ranges, environment, debug sink and the
// initialisation counters.
#include <KestPort/Port.h>

#include <atomic>
#include <cstdarg>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <new>
#include <utility>

// ---------------------------------------------------------------------------
// Port_Range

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

// Read at every comparison: a relaxed load costs what a plain one does.
std::atomic<bool> s_mode_one_keeps_case(false);

char FoldAsciiCase(char ch)
{
    return static_cast<unsigned char>(ch - 'A') < 26u ? static_cast<char>(ch - 'A' + 'a') : ch;
}

// FoldAsciiCase as a table, for the first character of a comparison, which
// settles most of them.
struct FoldTable {
    unsigned char folded[256];
    constexpr FoldTable() : folded()
    {
        for (int ch = 0; ch < 256; ++ch) {
            folded[ch] = static_cast<unsigned char>(ch >= 'A' && ch <= 'Z' ? ch - 'A' + 'a' : ch);
        }
    }
};
constexpr FoldTable kFolded;

// Whether mode `mode` ignores letter case: mode 1, unless the test hook says
// otherwise.
inline bool Folds(int mode)
{
    return mode == 1 && !s_mode_one_keeps_case.load(std::memory_order_relaxed);
}

#if defined(__GNUC__) || defined(__clang__)
#define KEST_PORT_NOINLINE __attribute__((noinline))
#else
#define KEST_PORT_NOINLINE
#endif

// Whether `count` characters at `a` and at `b` are the same exactly: whole
// words, the last one overlapping, as keywords mostly stand as they are
// written.
inline bool SameExactly(const char* a, const char* b, std::size_t count)
{
    if (count >= 8) {
        std::uint64_t wa;
        std::uint64_t wb;
        for (std::size_t i = 0; i + 8 <= count; i += 8) {
            std::memcpy(&wa, a + i, 8);
            std::memcpy(&wb, b + i, 8);
            if (wa != wb) {
                return false;
            }
        }
        std::memcpy(&wa, a + count - 8, 8);
        std::memcpy(&wb, b + count - 8, 8);
        return wa == wb;
    }
    if (count >= 4) {
        std::uint32_t ha;
        std::uint32_t hb;
        std::uint32_t ta;
        std::uint32_t tb;
        std::memcpy(&ha, a, 4);
        std::memcpy(&hb, b, 4);
        std::memcpy(&ta, a + count - 4, 4);
        std::memcpy(&tb, b + count - 4, 4);
        return ha == hb && ta == tb;
    }
    for (std::size_t i = 0; i < count; ++i) {
        if (a[i] != b[i]) {
            return false;
        }
    }
    return true;
}

// strcmp-like result over two spans; `fold` folds ASCII letters only, so the
// result never depends on the process locale. Out of line, so that the
// callers' test of the first character needs no registers saved.
KEST_PORT_NOINLINE int CompareSpans(const char* a, std::size_t a_len, const char* b, std::size_t b_len,
                                    bool fold)
{
    if (a_len == b_len && SameExactly(a, b, a_len)) {
        return 0;
    }
    const std::size_t common = a_len < b_len ? a_len : b_len;
    for (std::size_t i = 0; i < common; ++i) {
        char ca = a[i];
        char cb = b[i];
        if (ca == cb) {
            continue;
        }
        if (fold) {
            ca = FoldAsciiCase(ca);
            cb = FoldAsciiCase(cb);
            if (ca == cb) {
                continue;
            }
        }
        return static_cast<unsigned char>(ca) < static_cast<unsigned char>(cb) ? -1 : 1;
    }
    if (a_len == b_len) {
        return 0;
    }
    return a_len < b_len ? -1 : 1;
}

// CompareSpans against a C string, measured here, out of the callers' way.
KEST_PORT_NOINLINE int CompareText(const char* a, std::size_t a_len, const char* text, bool fold)
{
    return CompareSpans(a, a_len, text, std::strlen(text), fold);
}

// What CompareSpans answers when the first characters differ, in mode
// `fold`; 0 when they do not, and the rest is to be compared.
inline int FirstCharacters(char a, char b, bool fold)
{
    const unsigned char ua = static_cast<unsigned char>(a);
    const unsigned char ub = static_cast<unsigned char>(b);
    const unsigned char fa = fold ? kFolded.folded[ua] : ua;
    const unsigned char fb = fold ? kFolded.folded[ub] : ub;
    return fa == fb ? 0 : (fa < fb ? -1 : 1);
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

// Copies a short text (up to an inline string's room) without a call: two
// overlapping moves of the largest power of two that fits, or bytes.
inline void CopyShort(char* to, const char* from, std::size_t count)
{
    if (count >= 8) {
        std::uint64_t head;
        std::uint64_t tail;
        std::memcpy(&head, from, 8);
        std::memcpy(&tail, from + count - 8, 8);
        if (count > 16) {
            std::uint64_t middle;
            std::memcpy(&middle, from + 8, 8);
            std::memcpy(to + 8, &middle, 8);
        }
        std::memcpy(to, &head, 8);
        std::memcpy(to + count - 8, &tail, 8);
    } else if (count >= 4) {
        std::uint32_t head;
        std::uint32_t tail;
        std::memcpy(&head, from, 4);
        std::memcpy(&tail, from + count - 4, 4);
        std::memcpy(to, &head, 4);
        std::memcpy(to + count - 4, &tail, 4);
    } else if (count != 0) {
        // One, two or three characters: the first, the middle and the last.
        to[0] = from[0];
        to[count / 2] = from[count / 2];
        to[count - 1] = from[count - 1];
    }
}

} // namespace

namespace Port {

// ---- buffers

template <class C> const C* StringBase<C>::Data() const
{
    return m_rep == nullptr ? m_store.chars : reinterpret_cast<const C*>(m_rep + 1) + m_store.offset;
}

namespace {

// A buffer of room for `capacity` characters and a terminator, held once.
// Taken through operator new, like the blocks of std::string.
template <class Rep, class C> Rep* NewRep(std::size_t capacity)
{
    void* block = ::operator new(sizeof(Rep) + (capacity + 1) * sizeof(C));
    Rep* rep = new (block) Rep;
    rep->holders.store(1, std::memory_order_relaxed);
    rep->capacity = capacity;
    return rep;
}

template <class C, class Rep> C* CharsOf(Rep* rep)
{
    return reinterpret_cast<C*>(rep + 1);
}

template <class Rep> bool HeldOnce(const Rep* rep)
{
    return rep->holders.load(std::memory_order_acquire) == 1;
}

} // namespace

template <class C> void StringBase<C>::Release()
{
    if (m_rep != nullptr && m_rep->holders.fetch_sub(1, std::memory_order_acq_rel) == 1) {
        m_rep->~Rep();
        ::operator delete(m_rep);
    }
    m_rep = nullptr;
}

// A buffer held once stays, for the next text.
template <class C> void StringBase<C>::Clear()
{
    if (m_rep != nullptr && HeldOnce(m_rep)) {
        m_store.offset = 0;
        CharsOf<C>(m_rep)[0] = C();
    } else {
        Release();
        m_store.chars[0] = C();
    }
    m_length = 0;
}

template <class C> void StringBase<C>::Assign(const C* text, std::size_t length)
{
    // A buffer held once takes any text it has room for, however short.
    if (m_rep != nullptr && HeldOnce(m_rep) && m_rep->capacity >= length) {
        C* const chars = CharsOf<C>(m_rep);
        std::memmove(chars, text, length * sizeof(C));
        chars[length] = C();
        m_store.offset = 0;
        m_length = length;
        return;
    }
    // `text` may lie in this string's own characters: it is copied from
    // before the buffer it lies in is given up.
    if (length <= kInlineLength) {
        C buffer[kInlineLength + 1];
        std::memcpy(buffer, text, length * sizeof(C));
        Release();
        std::memcpy(m_store.chars, buffer, length * sizeof(C));
        m_store.chars[length] = C();
        m_length = length;
        return;
    }
    Rep* const rep = NewRep<Rep, C>(length);
    std::memcpy(CharsOf<C>(rep), text, length * sizeof(C));
    CharsOf<C>(rep)[length] = C();
    Release();
    m_rep = rep;
    m_store.offset = 0;
    m_length = length;
}

template <class C> void StringBase<C>::Append(const C* text, std::size_t length)
{
    if (length == 0) {
        return;
    }
    const std::size_t old_length = m_length;
    const std::size_t new_length = old_length + length;
    if (m_rep == nullptr && new_length <= kInlineLength) {
        std::memmove(m_store.chars + old_length, text, length * sizeof(C));
        m_store.chars[new_length] = C();
        m_length = new_length;
        return;
    }
    if (m_rep != nullptr && HeldOnce(m_rep) && m_store.offset + new_length <= m_rep->capacity) {
        C* const end = CharsOf<C>(m_rep) + m_store.offset + old_length;
        std::memmove(end, text, length * sizeof(C));
        end[length] = C();
        m_length = new_length;
        return;
    }
    // A new buffer with room to grow, so that appending stays linear; the
    // dropped front stays behind. Both parts are copied before the old
    // buffer, which `text` may lie in, is given up.
    const std::size_t capacity =
        m_rep == nullptr && old_length == 0 ? new_length : new_length + new_length / 2;
    Rep* const rep = NewRep<Rep, C>(capacity);
    C* const chars = CharsOf<C>(rep);
    std::memcpy(chars, Data(), old_length * sizeof(C));
    std::memcpy(chars + old_length, text, length * sizeof(C));
    chars[new_length] = C();
    Release();
    m_rep = rep;
    m_store.offset = 0;
    m_length = new_length;
}

template <class C> void StringBase<C>::Keep(std::size_t start, std::size_t count)
{
    if (count == 0) {
        Clear();
        return;
    }
    if (start == 0 && count == m_length) {
        return;
    }
    if (m_rep == nullptr) {
        std::memmove(m_store.chars, m_store.chars + start, count * sizeof(C));
        m_store.chars[count] = C();
        m_length = count;
        return;
    }
    C* const chars = CharsOf<C>(m_rep) + m_store.offset;
    const bool end_moves = start + count != m_length;
    // A NUL after the new end terminates it already, whoever else holds the
    // buffer; otherwise only a buffer held once may take one.
    if (end_moves && chars[start + count] != C()) {
        if (!HeldOnce(m_rep)) {
            Assign(chars + start, count);
            return;
        }
        chars[start + count] = C();
    }
    m_store.offset += start;
    m_length = count;
}

template <class C> C* StringBase<C>::Unshared()
{
    if (m_rep == nullptr) {
        return m_store.chars;
    }
    if (!HeldOnce(m_rep)) {
        Assign(Data(), m_length);
        if (m_rep == nullptr) {
            return m_store.chars;
        }
    }
    return CharsOf<C>(m_rep) + m_store.offset;
}

// ---- construction and assignment

template <class C> StringBase<C>::StringBase() : m_rep(nullptr), m_length(0)
{
    m_store.chars[0] = C();
}

template <class C> StringBase<C>::StringBase(const C* text) : m_rep(nullptr), m_length(0)
{
    m_store.chars[0] = C();
    if (text != nullptr) {
        Construct(text, std::char_traits<C>::length(text));
    }
}

template <class C> StringBase<C>::StringBase(const C* text, std::size_t length) : m_rep(nullptr), m_length(0)
{
    m_store.chars[0] = C();
    if (text != nullptr) {
        Construct(text, length);
    }
}

// A new string's text cannot lie in its own characters: a short one is
// copied straight in.
template <class C> void StringBase<C>::Construct(const C* text, std::size_t length)
{
    if (length > kInlineLength) {
        Assign(text, length);
        return;
    }
    std::memcpy(m_store.chars, text, length * sizeof(C));
    m_store.chars[length] = C();
    m_length = length;
}

// A text held inline goes into a buffer of this string's own that has room
// for it: a string reused as a working copy keeps its buffer.
template <class C> bool StringBase<C>::TakeInline(const StringBase& other)
{
    if (other.m_rep != nullptr || m_rep == nullptr || !HeldOnce(m_rep) || m_rep->capacity < other.m_length) {
        return false;
    }
    CopyShort(CharsOf<C>(m_rep), other.m_store.chars, other.m_length + 1);
    m_store.offset = 0;
    m_length = other.m_length;
    return true;
}

template <class C>
StringBase<C>::StringBase(const StringBase& other)
    : m_rep(other.m_rep), m_length(other.m_length), m_store(other.m_store)
{
    if (m_rep != nullptr) {
        m_rep->holders.fetch_add(1, std::memory_order_relaxed);
    }
}

template <class C>
StringBase<C>::StringBase(StringBase&& other) noexcept
    : m_rep(other.m_rep), m_length(other.m_length), m_store(other.m_store)
{
    other.m_rep = nullptr;
    other.m_length = 0;
    other.m_store.chars[0] = C();
}

template <class C> StringBase<C>::~StringBase()
{
    Release();
}

template <class C> StringBase<C>& StringBase<C>::operator=(const StringBase& other)
{
    if (this != &other && !TakeInline(other)) {
        if (other.m_rep != nullptr) {
            other.m_rep->holders.fetch_add(1, std::memory_order_relaxed);
        }
        Release();
        m_rep = other.m_rep;
        m_length = other.m_length;
        m_store = other.m_store;
    }
    return *this;
}

template <class C> StringBase<C>& StringBase<C>::operator=(StringBase&& other) noexcept
{
    // Takes the other's text as it is held, and leaves the other empty.
    const auto take = [this, &other] {
        m_rep = other.m_rep;
        m_length = other.m_length;
        m_store = other.m_store;
        other.m_rep = nullptr;
        other.m_length = 0;
        other.m_store.chars[0] = C();
    };
    if (m_rep == nullptr && other.m_rep != nullptr) {
        // Nothing to let go of, a buffer to take: the working strings'
        // common case.
        take();
    } else if (this != &other && TakeInline(other)) {
        other.m_length = 0;
        other.m_store.chars[0] = C();
    } else if (this != &other) {
        Release();
        take();
    }
    return *this;
}

template <class C> StringBase<C>& StringBase<C>::operator=(const C* text)
{
    // `text` may point into this very string; Assign copes with that.
    if (text == nullptr) {
        Clear();
    } else {
        Assign(text, std::char_traits<C>::length(text));
    }
    return *this;
}

template <class C> StringBase<C>::operator const C*() const
{
    return Data();
}

template <class C> const C* StringBase<C>::GetString() const
{
    return Data();
}

template <class C> std::size_t StringBase<C>::GetLength() const
{
    return m_length;
}

template <class C> bool StringBase<C>::IsEmpty() const
{
    return m_length == 0;
}

template <class C> StringBase<C>& StringBase<C>::operator+=(const StringBase& other)
{
    // Appending to itself reads the text as it was before the append.
    Append(other.Data(), other.m_length);
    return *this;
}

template <class C> StringBase<C>& StringBase<C>::operator+=(const C* text)
{
    if (text != nullptr) {
        Append(text, std::char_traits<C>::length(text));
    }
    return *this;
}

template <class C> StringBase<C>& StringBase<C>::operator+=(C ch)
{
    Append(&ch, 1);
    return *this;
}

// ---- edits

template <class C> void StringBase<C>::Trim(const C* set, int mode)
{
    if (set == nullptr || m_length == 0) {
        return;
    }
    const C* const text = Data();
    std::size_t first = 0;
    std::size_t last = m_length;
    if (mode == 0 || mode == 2) {
        while (first < last && InSet(set, text[first])) {
            ++first;
        }
    }
    if (mode == 1 || mode == 2) {
        while (last > first && InSet(set, text[last - 1])) {
            --last;
        }
    }
    if (first != 0 || last != m_length) {
        Keep(first, last - first);
    }
}

// The keyword tests take the first branch, a range inside the string, and
// most are told by the first character.
template <class C>
int StringBase<C>::Compare(const Port_Range& range, const StringBase& other, int mode) const
{
    const std::size_t start = range.GetStart();
    const std::size_t end = range.GetEnd();
    if (start > end || end >= m_length) {
        return CompareOutside(range, other, Folds(mode));
    }
    const C* const mine = Data() + start;
    const C* const theirs = other.Data();
    const bool fold = Folds(mode);
    // An empty `other` holds its terminator, which no character of the range
    // folds to: it differs at once, as it would after the whole span.
    if (mine[0] != theirs[0]) {
        if (const int first = FirstCharacters(mine[0], theirs[0], fold)) {
            return first;
        }
    }
    // A keyword that stands as it is written is told here, without the
    // general comparison's call.
    const std::size_t count = end - start + 1;
    if (count == other.m_length && SameExactly(mine, theirs, count)) {
        return 0;
    }
    return CompareSpans(mine, count, theirs, other.m_length, fold);
}

// An empty range, or one that reaches past the end.
template <class C>
int StringBase<C>::CompareOutside(const Port_Range& range, const StringBase& other, bool fold) const
{
    if (range.IsEmpty()) {
        return CompareSpans("", 0, other.Data(), other.m_length, fold);
    }
    // Too short to hold the range: never equal. The sign follows the
    // characters that are there, as strcmp would.
    const int partial = range.GetStart() < m_length
                            ? CompareSpans(Data() + range.GetStart(), m_length - range.GetStart(),
                                           other.Data(), other.m_length, fold)
                            : -1;
    return partial != 0 ? partial : -1;
}

template <class C> int StringBase<C>::Compare(const C* text, int mode) const
{
    const C* other = text != nullptr ? text : "";
    const bool fold = Folds(mode);
    const C* const mine = Data();
    // Either side's terminator differs from every character but a NUL, and
    // answers as the comparison of the whole texts would.
    if (mine[0] != other[0]) {
        if (const int first = FirstCharacters(mine[0], other[0], fold)) {
            return first;
        }
    }
    return CompareText(mine, m_length, other, fold);
}

template <class C> void StringBase<C>::Remove(const Port_Range& range)
{
    const std::size_t size = m_length;
    if (range.GetStart() == 0 && range.GetEnd() < size && range.GetEnd() + 1 != size && m_rep != nullptr) {
        // A front off a buffer, the most common: only the start moves.
        m_store.offset += range.GetEnd() + 1;
        m_length = size - (range.GetEnd() + 1);
        return;
    }
    RemoveOtherwise(range);
}

template <class C> void StringBase<C>::RemoveOtherwise(const Port_Range& range)
{
    const std::size_t size = m_length;
    if (range.IsEmpty() || range.GetStart() >= size) {
        return;
    }
    const std::size_t start = range.GetStart();
    const std::size_t end = ClippedEnd(range, size) + 1;
    if (start == 0 || end == size) {
        // Off one end: the other part is kept as it is.
        start == 0 ? Keep(end, size - end) : Keep(0, start);
        return;
    }
    C* const chars = Unshared();
    std::memmove(chars + start, chars + end, (size - end) * sizeof(C));
    m_length = size - (end - start);
    chars[m_length] = C();
}

template <class C> void StringBase<C>::Reduce(const Port_Range& range)
{
    const std::size_t size = m_length;
    if (range.IsEmpty() || range.GetStart() >= size) {
        Clear();
        return;
    }
    Keep(range.GetStart(), ClippedEnd(range, size) + 1 - range.GetStart());
}

template <class C> int StringBase<C>::ReplaceChars(C from, C to)
{
    // Most texts hold none of `from`: memchr finds that out fastest, and a
    // shared buffer is copied only when there is something to change.
    const void* first = std::memchr(Data(), from, m_length);
    if (first == nullptr) {
        return 0;
    }
    const std::size_t at = static_cast<std::size_t>(static_cast<const C*>(first) - Data());
    C* const begin = Unshared();
    C* const end = begin + m_length;
    int count = 0;
    for (C* p = begin + at; p != end; ++p) {
        p = static_cast<C*>(std::memchr(p, from, static_cast<std::size_t>(end - p)));
        if (p == nullptr) {
            break;
        }
        *p = to;
        ++count;
    }
    return count;
}

template <class C> int StringBase<C>::GetCharCount(C ch) const
{
    int count = 0;
    const C* const text = Data();
    for (std::size_t i = 0; i < m_length; ++i) {
        if (text[i] == ch) {
            ++count;
        }
    }
    return count;
}

template <class C> StringBase<C> StringBase<C>::TakeFrontWord(C ch, const Port_CharSet& set)
{
    C* const chars = m_rep == nullptr ? m_store.chars : CharsOf<C>(m_rep) + m_store.offset;
    const std::size_t length = m_length;
    // The run of `set` characters before the word ends at the first `ch`, if
    // not before: the text's first `ch` is the one after the word, and the
    // search need not wait for the run.
    const C* const hit = std::char_traits<C>::find(chars, length, ch);
    const std::size_t pos = hit != nullptr ? static_cast<std::size_t>(hit - chars) : length;
    std::size_t first = 0;
    while (first < pos && set.Has(chars[first])) {
        ++first;
    }
    std::size_t last = pos;
    while (last > first && set.Has(chars[last - 1])) {
        --last;
    }
    const std::size_t count = last - first;
    StringBase word; // the one object returned, so that it is made in place
    if (count < 8 && first + 8 <= length) {
        // Eight characters of the text, the terminator written over the
        // first one after the word.
        std::memcpy(word.m_store.chars, chars + first, 8);
        word.m_store.chars[count] = C();
        word.m_length = count;
    } else if (count <= kInlineLength) {
        CopyShort(word.m_store.chars, chars + first, count);
        word.m_store.chars[count] = C();
        word.m_length = count;
    } else if (hit == nullptr) {
        // The word ends the text: it takes the text's buffer, often whole.
        word.m_rep = m_rep;
        word.m_length = length;
        word.m_store = m_store;
        m_rep = nullptr;
        m_length = 0;
        m_store.chars[0] = C();
        if (first != 0 || count != length) {
            word.Keep(first, count);
        }
        return word;
    } else {
        word.Assign(chars + first, count);
    }
    // The rest keeps its end, so a buffer only moves its start.
    if (hit != nullptr && pos + 1 != length && m_rep != nullptr) {
        m_store.offset += pos + 1;
        m_length = length - (pos + 1);
    } else if (hit != nullptr && pos + 1 != length) {
        Keep(pos + 1, length - (pos + 1));
    } else if (m_rep != nullptr && HeldOnce(m_rep)) {
        // Emptied, a buffer of this string's own keeps its room for the
        // next text.
        CharsOf<C>(m_rep)[0] = C();
        m_store.offset = 0;
        m_length = 0;
    } else {
        Clear();
    }
    return word;
}

template <class C> StringBase<C> StringBase<C>::doFormat(const char* format, ...)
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
        // Written straight into the text's own room, terminator included.
        const std::size_t length = static_cast<std::size_t>(needed);
        C* chars = result.m_store.chars;
        if (length > kInlineLength) {
            result.m_rep = NewRep<Rep, C>(length);
            result.m_store.offset = 0;
            chars = CharsOf<C>(result.m_rep);
        }
        std::vsnprintf(chars, length + 1, format, args);
        result.m_length = length;
    }
    va_end(args);
    return result;
}

// The export mark sits on the extern declaration in the header; GCC ignores
// (and warns about) a second one here, since the class is complete by now.
template class StringBase<char>;

} // namespace Port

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

struct Piece {
    const char* text;
    std::size_t length;
};

// The debug log. Its lines stand one after another in one buffer of
// characters, each ending where the next begins, so that keeping a line
// allocates nothing of its own: the parsers trace every sub-property they
// read. The list of strings that GetDebugLines hands out is made from the
// buffer when asked for, and made again only once the log has changed.
class DebugLog {
public:
    // Room for a line of `length` characters, which Commit then keeps.
    char* Room(std::size_t length);
    void Commit(std::size_t length);
    const std::vector<std::string>& Lines();
    void Clear();

private:
    std::size_t StartOf(std::size_t line) const { return line == 0 ? 0 : m_ends[line - 1]; }
    void DropOldestFifth();

    std::unique_ptr<char[]> m_chars;
    std::size_t m_size = 0; // characters of the lines, the dropped ones included
    std::size_t m_capacity = 0;
    std::vector<std::size_t> m_ends; // where each line ends in m_chars
    std::size_t m_first = 0;         // the oldest line kept; those before it are dropped
    std::vector<std::string> m_lines;
    bool m_lines_current = true;
};

char* DebugLog::Room(std::size_t length)
{
    if (m_ends.size() - m_first >= Port_MsgManData::kDebugLogLimit) {
        DropOldestFifth();
    }
    if (length > m_capacity - m_size) {
        std::size_t capacity = m_capacity < 4096 ? 4096 : 2 * m_capacity;
        if (capacity - m_size < length) {
            capacity = m_size + length;
        }
        std::unique_ptr<char[]> grown(new char[capacity]);
        if (m_size != 0) {
            std::memcpy(grown.get(), m_chars.get(), m_size);
        }
        m_chars = std::move(grown);
        m_capacity = capacity;
    }
    return m_chars.get() + m_size;
}

// The line counts only once its end is noted, so one that cannot be is not
// kept at all.
void DebugLog::Commit(std::size_t length)
{
    m_ends.push_back(m_size + length);
    m_size += length;
    m_lines_current = false;
}

// The lines dropped stay in the buffer until they are as many as those
// kept, so each character is moved down a few times at most.
void DebugLog::DropOldestFifth()
{
    m_first += Port_MsgManData::kDebugLogLimit / 5;
    m_lines_current = false;
    if (m_first < m_ends.size() - m_first) {
        return;
    }
    const std::size_t dropped = StartOf(m_first);
    std::memmove(m_chars.get(), m_chars.get() + dropped, m_size - dropped);
    m_size -= dropped;
    m_ends.erase(m_ends.begin(), m_ends.begin() + static_cast<std::ptrdiff_t>(m_first));
    for (std::size_t& end : m_ends) {
        end -= dropped;
    }
    m_first = 0;
}

const std::vector<std::string>& DebugLog::Lines()
{
    if (!m_lines_current) {
        m_lines.clear();
        m_lines.reserve(m_ends.size() - m_first);
        for (std::size_t line = m_first; line < m_ends.size(); ++line) {
            m_lines.emplace_back(m_chars.get() + StartOf(line), m_ends[line] - StartOf(line));
        }
        m_lines_current = true;
    }
    return m_lines;
}

// Gives the memory back too: a log cleared between populations then costs
// each of them what its own lines take.
void DebugLog::Clear()
{
    m_chars.reset();
    m_size = 0;
    m_capacity = 0;
    std::vector<std::size_t>().swap(m_ends);
    m_first = 0;
    std::vector<std::string>().swap(m_lines);
    m_lines_current = true;
}

// Never destroyed, as the report log of the base library is not: a static
// object built before the first kept trace may trace in its destructor.
DebugLog& TheDebugLog()
{
    static DebugLog* const log = new DebugLog();
    return *log;
}

// Per thread, as the parse-error listener of the base library is: that of
// the latest live scope.
thread_local Port_DebugListener* s_debug_listener = nullptr;
thread_local Port_ScopedDebugListener* s_latest_debug_scope = nullptr;
bool s_keep_debug_lines = false;
// Listeners installed on any thread: while there is none, a trace that no
// log keeps is dropped without reading this thread's listener, a read that
// costs a call in a shared library.
std::atomic<int> s_debug_listeners_installed(0);

void KeepDebugLine(const Piece* pieces, std::size_t count, std::size_t length)
{
    if (s_debug_listener != nullptr) {
        std::string line;
        line.reserve(length);
        for (std::size_t i = 0; i < count; ++i) {
            line.append(pieces[i].text, pieces[i].length);
        }
        s_debug_listener->OnDebugLine(line);
    }
    if (!s_keep_debug_lines) {
        return;
    }
    DebugLog& log = TheDebugLog();
    char* out = log.Room(length);
    for (std::size_t i = 0; i < count; ++i) {
        if (pieces[i].length == 0) {
            continue; // an empty log has no room yet for an empty line
        }
        std::memcpy(out, pieces[i].text, pieces[i].length);
        out += pieces[i].length;
    }
    log.Commit(length);
}

const std::size_t kMostPieces = 9;

// The parsers trace with %s conversions only, one or two per line and one
// line per statement or pair; putting those lines together by hand costs a
// fraction of two vsnprintf passes. One pass over the format finds the
// pieces of the line and their length. False for any other conversion or
// for more pieces than a trace has.
bool SplitStringsOnly(const char* format, va_list args, Piece (&pieces)[kMostPieces], std::size_t& count,
                      std::size_t& length)
{
    count = 0;
    length = 0;
    const char* run = format;
    while (const char* percent = std::strchr(run, '%')) {
        if (count + 3 > kMostPieces) {
            return false;
        }
        pieces[count++] = Piece{run, static_cast<std::size_t>(percent - run)};
        if (percent[1] == 's') {
            const char* text = va_arg(args, const char*);
            if (text == nullptr) {
                text = "(null)"; // what the C libraries print
            }
            pieces[count++] = Piece{text, std::strlen(text)};
        } else if (percent[1] == '%') {
            pieces[count++] = Piece{"%", 1};
        } else {
            return false;
        }
        length += pieces[count - 2].length + pieces[count - 1].length;
        run = percent + 2;
    }
    pieces[count++] = Piece{run, std::strlen(run)};
    length += pieces[count - 1].length;
    return true;
}

} // namespace

namespace {

// A trace that somebody keeps or listens to, put together.
KEST_PORT_NOINLINE void TraceLine(const char* format, va_list args) KEST_PORT_PRINTF(1, 0);

void TraceLine(const char* format, va_list args)
{
    {
        va_list strings_only;
        va_copy(strings_only, args);
        Piece pieces[kMostPieces];
        std::size_t count = 0;
        std::size_t length = 0;
        const bool split = SplitStringsOnly(format, strings_only, pieces, count, length);
        va_end(strings_only);
        if (split) {
            KeepDebugLine(pieces, count, length);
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
    const Piece whole = {line.data(), line.size()};
    KeepDebugLine(&whole, 1, line.size());
}

} // namespace

void Port_MsgManData::debugStub(const char* format, ...)
{
    if (format == nullptr ||
        (!s_keep_debug_lines && s_debug_listeners_installed.load(std::memory_order_relaxed) == 0)) {
        return;
    }
    if (s_debug_listener == nullptr && !s_keep_debug_lines) {
        return;
    }
    va_list args;
    va_start(args, format);
    TraceLine(format, args);
    va_end(args);
}

const std::size_t Port_MsgManData::kDebugLogLimit;

const std::vector<std::string>& Port_MsgManData::GetDebugLines()
{
    return TheDebugLog().Lines();
}

void Port_MsgManData::KeepDebugLines(bool keep)
{
    s_keep_debug_lines = keep;
}

void Port_MsgManData::ClearDebugLines()
{
    TheDebugLog().Clear();
}

Port_DebugListener::~Port_DebugListener() = default;

Port_ScopedDebugListener::Port_ScopedDebugListener(Port_DebugListener* listener)
    : m_listener(listener), m_earlier(s_latest_debug_scope), m_later(nullptr)
{
    if (m_earlier != nullptr) m_earlier->m_later = this;
    s_latest_debug_scope = this;
    s_debug_listeners_installed.fetch_add(1, std::memory_order_relaxed);
    s_debug_listener = listener;
}

// Out of the list wherever it stands; only the end of the latest scope
// changes who listens.
Port_ScopedDebugListener::~Port_ScopedDebugListener()
{
    if (m_earlier != nullptr) m_earlier->m_later = m_later;
    s_debug_listeners_installed.fetch_sub(1, std::memory_order_relaxed);
    if (m_later != nullptr) {
        m_later->m_earlier = m_earlier;
        return;
    }
    s_latest_debug_scope = m_earlier;
    s_debug_listener = m_earlier != nullptr ? m_earlier->m_listener : nullptr;
}

// ---------------------------------------------------------------------------
// Port_TestHooks

void Port_TestHooks::SetModeOneKeepsCase(bool keep)
{
    s_mode_one_keeps_case.store(keep, std::memory_order_relaxed);
}

bool Port_TestHooks::ModeOneKeepsCase()
{
    return s_mode_one_keeps_case.load(std::memory_order_relaxed);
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

} // namespace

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
    case PORT_INIT_FILE: return "file";
    case PORT_INIT_PATH_LIST: return "path list";
    case PORT_INIT_INST_TABLE: return "instance table";
    case PORT_INIT_FACTORY: return "factory";
    case PORT_INIT_MSG_MAN: return "message manager";
    case PORT_INIT_KIND_COUNT: break;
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
