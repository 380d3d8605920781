// Portability layer: byte strings, character ranges, environment access and
// the debug sink. Everything the toolset libraries share sits here.
#ifndef KESTPORT_PORT_H
#define KESTPORT_PORT_H

#include <atomic>
#include <cstddef>
#include <string>
#include <vector>

#if defined(_WIN32)
#if defined(KEST_PORT_BUILDING)
#define KEST_PORT_API __declspec(dllexport)
#else
#define KEST_PORT_API __declspec(dllimport)
#endif
#else
#define KEST_PORT_API __attribute__((visibility("default")))
#endif

#if defined(__GNUC__) || defined(__clang__)
#define KEST_PORT_PRINTF(fmt, args) __attribute__((format(printf, fmt, args)))
#else
#define KEST_PORT_PRINTF(fmt, args)
#endif

// Inclusive range of character positions, counted from 0. Start 1, end 0 is
// the canonical empty range.
class KEST_PORT_API Port_Range {
public:
    Port_Range() : m_start(1), m_end(0) {}
    Port_Range(std::size_t start, std::size_t end) : m_start(start), m_end(end) {}

    // Covers start .. start + length - 1; a length of 0 gives an empty range.
    void SetStartAndLength(std::size_t start, std::size_t length);
    static Port_Range FromStartAndLength(std::size_t start, std::size_t length);

    std::size_t GetStart() const { return m_start; }
    std::size_t GetEnd() const { return m_end; }
    bool IsEmpty() const { return m_end < m_start; }
    // Number of positions covered; 0 for an empty range.
    std::size_t GetLength() const { return IsEmpty() ? 0 : m_end - m_start + 1; }

private:
    std::size_t m_start;
    std::size_t m_end;
};

// The range type of the keyword constants (RANGE1 ... RANGE13).
class KEST_PORT_API Port_RangeXL : public Port_Range {
public:
    explicit Port_RangeXL(std::size_t length) : Port_Range(FromStartAndLength(0, length)) {}
};

// A set of characters, looked up rather than searched: for a set that is
// tested often, such as the base library's SPACESET. Made at compile time
// from a literal.
class Port_CharSet {
public:
    constexpr explicit Port_CharSet(const char* chars) : m_has()
    {
        for (; *chars != '\0'; ++chars) {
            m_has[static_cast<unsigned char>(*chars)] = true;
        }
    }
    bool Has(char ch) const { return m_has[static_cast<unsigned char>(ch)]; }

private:
    bool m_has[256];
};

namespace Port {

// Byte string with value semantics. Only StringBase<char> exists.
//
// Texts of up to kInlineLength characters are held in the object itself.
// Longer ones live in a heap buffer that copies share: copying such a string
// only counts one more holder, and every operation that changes the
// characters of a shared buffer first gives this string a buffer of its own
// (an immutable buffer is never written while another string holds it).
// Dropping characters from either end only narrows the part of the buffer
// this string covers, so taking words off a statement copies nothing; a
// shared buffer is copied only when its end moves to a character that is not
// a NUL, for the terminator (so the parts of a text cut at NULs can share
// it). A buffer held once is kept for the next text, however short or empty,
// until the string is destroyed or takes another string's buffer: a string
// reused for one statement after another allocates for the longest only.
// The holder count is atomic, so strings that share a buffer may be used and
// destroyed from different threads, each string by one thread at a time, as
// with std::string.
template <class C> class StringBase {
public:
    StringBase();
    StringBase(const C* text); // NOLINT: converting on purpose, like the C strings it replaces
    StringBase(const C* text, std::size_t length);
    StringBase(const StringBase& other);
    StringBase(StringBase&& other) noexcept;
    ~StringBase();
    StringBase& operator=(const StringBase& other);
    StringBase& operator=(StringBase&& other) noexcept;
    StringBase& operator=(const C* text);

    StringBase& operator+=(const StringBase& other);
    StringBase& operator+=(const C* text);
    StringBase& operator+=(C ch);

    // NUL-terminated view; stays valid until the string is next changed.
    // Defined out of line like every member: a MinGW DLL does not export the
    // inline members of an explicit instantiation, and `extern template`
    // stops its users from making their own.
    operator const C*() const; // NOLINT
    const C* GetString() const;
    std::size_t GetLength() const;
    bool IsEmpty() const;

    // Drops characters of `set` from the start (mode 0), the end (1) or both (2).
    void Trim(const C* set, int mode);

    // 0 when the characters inside `range` equal `other`; a string shorter
    // than the range never equals. Mode 1 ignores ASCII letter case (unless
    // Port_TestHooks says otherwise), mode 0 compares exactly.
    int Compare(const Port_Range& range, const StringBase& other, int mode) const;
    // 0 when the whole string equals `text`, in the same modes.
    int Compare(const C* text, int mode) const;

    // Deletes the characters inside the range, up to the end at most.
    void Remove(const Port_Range& range);
    // Keeps only the characters inside the range, clipped at the end.
    void Reduce(const Port_Range& range);

    int ReplaceChars(C from, C to);
    int GetCharCount(C ch) const;

    // For the word splitters of the base library: the characters before the
    // first `ch` (all of them without one), without characters of `set` at
    // either end, as a string of their own; those characters and the `ch`
    // leave this string, which keeps its buffer. A word too long for a
    // string's own room that ends the text takes the buffer instead.
    StringBase TakeFrontWord(C ch, const Port_CharSet& set);

    // printf-style formatting of any length. The format must be a fixed text
    // of the caller's: outside text goes in as an argument only.
    static StringBase doFormat(const char* format, ...) KEST_PORT_PRINTF(1, 2);

    // Characters held in the object without a heap buffer.
    static const std::size_t kInlineLength = 3 * sizeof(std::size_t) - 1;

    // Friends, not members: the comparison loops of the inclusion check want
    // them inline, and an explicit instantiation's inline members are not
    // exported from a MinGW DLL. The lengths sit in the objects, so strings
    // of different lengths are told apart without touching their buffers,
    // and short texts are compared without leaving the objects.
    friend bool operator==(const StringBase& a, const StringBase& b)
    {
        const std::size_t length = a.m_length;
        if (length != b.m_length) return false;
        const C* const pa =
            a.m_rep == nullptr ? a.m_store.chars : reinterpret_cast<const C*>(a.m_rep + 1) + a.m_store.offset;
        const C* const pb =
            b.m_rep == nullptr ? b.m_store.chars : reinterpret_cast<const C*>(b.m_rep + 1) + b.m_store.offset;
        return pa == pb || std::char_traits<C>::compare(pa, pb, length) == 0;
    }
    friend bool operator!=(const StringBase& a, const StringBase& b) { return !(a == b); }

private:
    // A heap buffer: its holders, its room in characters (the terminator
    // not counted), then the characters.
    struct Rep {
        std::atomic<std::size_t> holders;
        std::size_t capacity;
    };

    const C* Data() const;
    // Replaces the text with a copy of `length` characters at `text`, which
    // may lie inside this string.
    void Assign(const C* text, std::size_t length);
    void Construct(const C* text, std::size_t length);
    bool TakeInline(const StringBase& other);
    int CompareOutside(const Port_Range& range, const StringBase& other, bool fold) const;
    void RemoveOtherwise(const Port_Range& range);
    void Append(const C* text, std::size_t length);
    // Keeps the `count` characters from `start` of the text.
    void Keep(std::size_t start, std::size_t count);
    // Gives the string characters no other string holds; returns them.
    C* Unshared();
    void Clear();
    void Release();

    Rep* m_rep;           // null while the text is held inline
    std::size_t m_length; // characters of the text
    union Store {
        C chars[kInlineLength + 1]; // the inline text and its terminator
        std::size_t offset;         // where the text starts in m_rep's characters
    } m_store;
};

extern template class KEST_PORT_API StringBase<char>;

} // namespace Port

// Process environment. Values are read afresh at every call.
class KEST_PORT_API Port_Env {
public:
    // The variable's value; an empty text (never null) when it is unset.
    static const char* GetEnv(const char* name);
    // Set or remove a variable of this process; 0 on success.
    static int SetEnv(const char* name, const char* value);
    static int UnsetEnv(const char* name);
};

// Receives every debug line while installed by a Port_ScopedDebugListener.
// A line traced during a population of the test utilities library reaches
// the listener while that population holds the library's population lock:
// the listener must not start a population or a text check itself (that
// throws std::logic_error at once), nor wait for another thread that may be
// populating (that would never end).
class KEST_PORT_API Port_DebugListener {
public:
    virtual ~Port_DebugListener();
    // The formatted line, as the log keeps it.
    virtual void OnDebugLine(const std::string& line) = 0;
};

// Debug sink. Each formatted trace goes to the installed listener, if any,
// and to the log while the log is kept; nothing is printed unless a caller
// asks for it. With neither, a trace is dropped as it arrives, unformatted,
// as a debug sink does whose output is switched off.
class KEST_PORT_API Port_MsgManData {
public:
    static void debugStub(const char* format, ...) KEST_PORT_PRINTF(1, 2);
    // Test hooks. The log is kept only while KeepDebugLines(true) holds (not
    // at start), and keeps the most recent lines only: at kDebugLogLimit
    // lines the oldest fifth is dropped.
    static void KeepDebugLines(bool keep);
    static const std::size_t kDebugLogLimit = 10000;
    // The lines kept when it is called; a later trace shows in the list
    // that the next call returns, which is the same object.
    static const std::vector<std::string>& GetDebugLines();
    static void ClearDebugLines();
};

// Installs a debug listener for its own lifetime, for the lines traced on
// this thread. Of the scopes alive on a thread, the one begun last listens,
// and the others receive nothing meanwhile. Scopes may end in any order:
// when one ends, the latest of those still alive listens again. A scope ends
// on the thread that began it.
class KEST_PORT_API Port_ScopedDebugListener {
public:
    explicit Port_ScopedDebugListener(Port_DebugListener* listener);
    ~Port_ScopedDebugListener();
    Port_ScopedDebugListener(const Port_ScopedDebugListener&) = delete;
    Port_ScopedDebugListener& operator=(const Port_ScopedDebugListener&) = delete;

private:
    Port_DebugListener* m_listener;
    // The live scopes of the thread, in the order they began.
    Port_ScopedDebugListener* m_earlier;
    Port_ScopedDebugListener* m_later;
};

// Test hooks of the stand-in, all off at start. A toolset decides some
// things that the library must leave to it; a hook makes this stand-in
// decide them otherwise, so that a test can tell the library asks instead
// of deciding itself.
class KEST_PORT_API Port_TestHooks {
public:
    // Mode 1 of StringBase::Compare compares exactly, letter case kept.
    static void SetModeOneKeepsCase(bool keep);
    static bool ModeOneKeepsCase();
};

// Initialisation objects. Every source file that includes this header holds
// one of each, constructed in the order below when its library loads and
// destroyed in reverse order when it unloads; a counter per kind tells how
// many are alive, and the first of a kind to arrive sets that part up.
enum Port_InitKind {
    PORT_INIT_FILE = 0,
    PORT_INIT_PATH_LIST,
    PORT_INIT_INST_TABLE,
    PORT_INIT_FACTORY,
    PORT_INIT_MSG_MAN,
    PORT_INIT_KIND_COUNT
};

class KEST_PORT_API Port_InitTrace {
public:
    // Called on every construction (constructed = 1) and destruction (0).
    typedef void (*Observer)(Port_InitKind kind, int constructed);
    static void SetObserver(Observer observer);
    static int LiveCount(Port_InitKind kind);
    static const char* KindName(Port_InitKind kind);
    // Used by the objects below only.
    static void Arrive(Port_InitKind kind);
    static void Leave(Port_InitKind kind);
};

template <Port_InitKind K> class Port_InitObject {
public:
    Port_InitObject() { Port_InitTrace::Arrive(K); }
    ~Port_InitObject() { Port_InitTrace::Leave(K); }
    Port_InitObject(const Port_InitObject&) = delete;
    Port_InitObject& operator=(const Port_InitObject&) = delete;
};

typedef Port_InitObject<PORT_INIT_FILE> Port_FileInit;
typedef Port_InitObject<PORT_INIT_PATH_LIST> Port_PathListInit;
typedef Port_InitObject<PORT_INIT_INST_TABLE> Port_InstTableInit;
typedef Port_InitObject<PORT_INIT_FACTORY> Port_FactoryInit;
typedef Port_InitObject<PORT_INIT_MSG_MAN> Port_MsgManInit;

namespace {
// One set per translation unit, in this order (the stream-initialiser idiom).
const Port_FileInit s_port_file_init;
const Port_PathListInit s_port_path_list_init;
const Port_InstTableInit s_port_inst_table_init;
const Port_FactoryInit s_port_factory_init;
const Port_MsgManInit s_port_msg_man_init;
} // namespace

#endif // KESTPORT_PORT_H
