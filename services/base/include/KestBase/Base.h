// Base model: components, files, comments, and the shared parser services
// with their process-wide state.
#ifndef KESTBASE_BASE_H
#define KESTBASE_BASE_H

#include <KestPort/Port.h>

#include <atomic>
#include <string>
#include <vector>

#if defined(_WIN32)
#if defined(KEST_BASE_BUILDING)
#define KEST_BASE_API __declspec(dllexport)
#else
#define KEST_BASE_API __declspec(dllimport)
#endif
#else
#define KEST_BASE_API __attribute__((visibility("default")))
#endif

namespace KestBase {

typedef Port::StringBase<char> StringBase;

// The constant numbered n covers the first n characters.
extern KEST_BASE_API const Port_RangeXL RANGE1;
extern KEST_BASE_API const Port_RangeXL RANGE3;
extern KEST_BASE_API const Port_RangeXL RANGE4;
extern KEST_BASE_API const Port_RangeXL RANGE5;
extern KEST_BASE_API const Port_RangeXL RANGE6;
extern KEST_BASE_API const Port_RangeXL RANGE7;
extern KEST_BASE_API const Port_RangeXL RANGE8;
extern KEST_BASE_API const Port_RangeXL RANGE9;
extern KEST_BASE_API const Port_RangeXL RANGE12;
extern KEST_BASE_API const Port_RangeXL RANGE13;

// A comment: the lines collected from '#' texts, in order.
class KEST_BASE_API Comment {
public:
    void AddLine(const char* line);
    // The lines joined by line breaks; empty when there is none.
    StringBase GetComment() const;
    const std::vector<StringBase>& GetLines() const { return m_lines; }

private:
    std::vector<StringBase> m_lines;
};

// A model component. The three virtual operations come first, in this order.
class KEST_BASE_API PsfComp {
public:
    PsfComp();
    virtual void SetValue(const char* value);
    virtual StringBase GetName() const;
    virtual void SetName(const char* name);
    virtual ~PsfComp();

    PsfComp(const PsfComp&) = delete;
    PsfComp& operator=(const PsfComp&) = delete;

    // Line recorded by BaseParser::SetFileInfo; 0 when never stamped.
    int GetLineNo() const { return m_lineno; }
    void SetLineNo(int lineno) { m_lineno = lineno; }
    // The population that SetFileInfo stamped beside the line
    // (BaseParser::s_population); 0 when never stamped. Lines repeat, after
    // ResetState or at the end of the counter; with the population, a stamp
    // names one statement of one population. Numbers below 2^31 only.
    unsigned GetPopulation() const
    {
        return m_population_watched.load(std::memory_order_relaxed) & ~kWatched;
    }
    void SetPopulation(unsigned population);

    // The comment attached by BaseParser::AssociateComment, or null.
    const Comment* GetComment() const { return m_comment; }
    // Takes ownership; an earlier comment is released.
    void SetComment(Comment* comment);

    // Look-up indexes of the model hold the names of the components they
    // cover and mark those components watched. Changing the name or value
    // of a watched component moves a process-wide count on, and an index
    // built at another count is rebuilt before it answers.
    void Watch() const { m_population_watched.fetch_or(kWatched, std::memory_order_relaxed); }
    bool IsWatched() const { return (m_population_watched.load(std::memory_order_relaxed) & kWatched) != 0; }
    static unsigned long WatchedChangeCount();

protected:
    // For the setters: counts the change when the component is watched.
    void NoteChangeIfWatched() const;

private:
    static const unsigned kWatched = 1u << 31;

    int m_lineno;
    // The population stamped, and the watched mark in the top bit: one word
    // beside the line, so that a component is no larger for either. Atomic,
    // as an index marks the components it covers while other threads may
    // read a stamp.
    mutable std::atomic<unsigned> m_population_watched;
    Comment* m_comment;
};

class KEST_BASE_API NameValue : public PsfComp {
public:
    NameValue();
    NameValue(const char* name, const char* value);
    void SetValue(const char* value) override;
    StringBase GetName() const override;
    void SetName(const char* name) override;
    StringBase GetValueStr() const;
    // The stored texts without a copy, for the model's own look-ups. Users of
    // the model read names and values through GetName and GetValueStr.
    const StringBase& NameRef() const { return m_name; }
    const StringBase& ValueRef() const { return m_value; }

private:
    StringBase m_name;
    StringBase m_value;
};

// A name-value with sub-components, each a NameValue with a unique name.
class KEST_BASE_API Property : public NameValue {
public:
    Property();
    Property(const char* name, const char* value);
    ~Property() override;

    const std::vector<NameValue*>& GetPsfCompSeqRef() const { return m_subs; }
    NameValue* GetPsfCompByName(const char* name) const;

    // Adds a sub-component; non-zero, and nothing added, for an empty name
    // or a name already held.
    int CreateAddPsfCompSetValue(const char* name, const char* value);

protected:
    // Sets the value of the sub-component of that name; false when none.
    bool SetSubValue(const char* name, const char* value);

private:
    std::vector<NameValue*> m_subs;
};

// A model with file-level comments.
class KEST_BASE_API PsfFile {
public:
    PsfFile();
    virtual ~PsfFile();
    PsfFile(const PsfFile&) = delete;
    PsfFile& operator=(const PsfFile&) = delete;

    // Takes ownership.
    void AddComment(Comment* comment);
    const std::vector<Comment*>& GetComments() const { return m_comments; }
    // Keeps a copy of the comment; null clears it.
    void SetEndKestComment(const Comment* comment);
    const Comment* GetEndComment() const { return m_end_comment; }

private:
    std::vector<Comment*> m_comments;
    Comment* m_end_comment;
};

// One report made through BaseParser::PARSEERR.
struct ParseReport {
    int line;
    std::string text;
};

// Receives every report made through BaseParser::PARSEERR while it is
// installed by a ScopedParseErrorListener. A report made during a population
// of the test utilities library reaches the listener while that population
// holds the library's population lock: the listener must not start a
// population or a text check itself (that throws std::logic_error at once),
// nor wait for another thread that may be populating (that would never end).
class KEST_BASE_API ParseErrorListener {
public:
    virtual ~ParseErrorListener();
    // `line` is BaseParser::s_lineno at the report; `message` the text as
    // given, never null.
    virtual void OnParseError(int line, const char* message) = 0;
};

// Installs a listener for its own lifetime, for the reports made on this
// thread, so the reports of a parse reach the listener of that parse only,
// whatever other threads install. Of the scopes alive on a thread, the one
// begun last listens, and the others receive nothing meanwhile. Scopes may
// end in any order (held in unique_ptrs, say): when one ends, the latest of
// those still alive listens again. A scope ends on the thread that began it.
class KEST_BASE_API ScopedParseErrorListener {
public:
    explicit ScopedParseErrorListener(ParseErrorListener* listener);
    ~ScopedParseErrorListener();
    ScopedParseErrorListener(const ScopedParseErrorListener&) = delete;
    ScopedParseErrorListener& operator=(const ScopedParseErrorListener&) = delete;

private:
    ParseErrorListener* m_listener;
    // The live scopes of the thread, in the order they began.
    ScopedParseErrorListener* m_earlier;
    ScopedParseErrorListener* m_later;
};

// Shared parser services. All state is process-wide and unguarded: one
// parse at a time.
class KEST_BASE_API BaseParser {
public:
    // Nobody resets the two counters between parses; at the end of int they
    // wrap, as unsigned arithmetic does.
    static int s_lineno;
    static int s_numerr;
    static int s_num_empty_lines;
    static unsigned char s_first_comp_read;
    static Comment* s_comment; // pending comment, owned here; may be null

    // Blank, tab, carriage return and line feed.
    static const char* const SPACESET;

    // Counts one error, logs the text as given, with s_lineno, and hands both
    // to the installed listener, if any. The text is never used as a format.
    // The count wraps past INT_MAX as unsigned arithmetic does.
    static void PARSEERR(const char* message);

    // The text before the first `ch`, without SPACESET characters around it;
    // that text and the `ch` are consumed from `text`. Without a `ch` the
    // whole rest is returned and `text` becomes empty. They report nothing,
    // unless SetSplittersReport(true) holds. `text` keeps its buffer for
    // what follows: only the word is copied, and a word too long for a
    // string's own room that ends the text takes the text's buffer instead.
    static StringBase GetWordTillChar(StringBase& text, char ch, StringBase context);
    static StringBase GetTokenTillChar(StringBase& text, char ch, StringBase context);
    // Exactly the characters before the first `ch`, untrimmed.
    static StringBase GetLineUntilChar(const StringBase& text, char ch);

    // Adds one line to the pending comment, made on demand.
    static int AddToComment(const char* text);
    // Moves the pending comment onto the file when no component has been read
    // yet and an empty statement follows it; 1 when it did.
    static int CheckAddGlobalComment(PsfFile* file);
    // Moves the pending comment onto the component; 1 when there was one.
    static int AssociateComment(PsfComp* comp);
    // Releases the pending comment.
    static void DiscardComment();
    // Stamps s_lineno and s_population on the component; nothing for null.
    static void SetFileInfo(PsfComp* comp);

    // The population under way, as its populator numbered it: BeginPopulation
    // moves it on, to a number no population had before unless 2^31 - 1
    // have begun, and never to 0, the number of what was never stamped. Not
    // reset by ResetState, so that the components of a population before it
    // stay told apart from those of one after it.
    static unsigned s_population;
    static unsigned BeginPopulation();

    // Test hooks. The log keeps the most recent reports only: at
    // kReportLogLimit entries the oldest fifth is dropped, so that a process
    // that parses for ever does not grow for ever.
    static const std::size_t kReportLogLimit = 10000;
    static const std::vector<ParseReport>& GetReports();
    // Zeroes the counters and flags, releases the pending comment and clears
    // the report log. The population number runs on.
    static void ResetState();
    // While true (not at start), every call of GetWordTillChar and
    // GetTokenTillChar first reports its `context` through PARSEERR, an
    // empty one included, as a toolset may report on the constructs it
    // splits. Not touched by ResetState.
    static void SetSplittersReport(bool report);
};

} // namespace KestBase

#endif // KESTBASE_BASE_H
