// Differential test of Port::StringBase<char> against std::string models.
//
// A pool of string slots, each mirrored by a std::string holding the text the
// documentation of StringBase says it must hold, is driven by seeded
// pseudo-random sequences of every public operation. The slots copy and move
// between each other, so heap buffers are shared, narrowed at either end,
// appended to themselves and cut at embedded NULs; lengths cross the inline
// limit both ways. After every operation every slot is checked against its
// model, and the views (GetString()) taken before the operation of the slots
// it did not change must still show their texts.
//
// The expected behaviour is that of the comments in KestPort/Port.h and of
// the StringBaseTest cases in test_services.cpp:
//  - Trim drops characters of the set (a C string, so never a NUL) from the
//    start (mode 0), the end (1) or both (2);
//  - Remove deletes the characters inside the range, up to the end at most;
//    Reduce keeps only those, clipped at the end (nothing when the range is
//    empty or starts at or past the end);
//  - Compare over a range is 0 when the characters inside the range equal the
//    other string; a string shorter than the range never equals; an empty
//    range is the empty text. Mode 1 folds ASCII letters only;
//  - the whole-string Compare takes a C string; == compares the texts,
//    embedded NULs included;
//  - ReplaceChars and GetCharCount return the number of characters found.
// What the header leaves open is checked only as far as it is pinned down:
// the sign of Compare is not checked, and a moved-from string must be a valid
// string holding either its old text or nothing (the model then takes over
// whatever it holds).
#include <KestPort/Port.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <deque>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace {

using Str = Port::StringBase<char>;

const std::size_t kSlots = 6;
const std::size_t kInline = Str::kInlineLength;
// Appends are not chosen for a slot longer than this, so texts stay short
// enough to print and self-appends do not double without end.
const std::size_t kMostLength = 120;

// ---------------------------------------------------------------------------
// Deterministic generator (splitmix64): the same sequence on every platform
// and standard library, unlike the <random> distributions.

class Rng {
public:
    explicit Rng(std::uint64_t seed) : m_state(seed) {}
    std::uint64_t Next()
    {
        std::uint64_t z = (m_state += 0x9E3779B97F4A7C15ull);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        return z ^ (z >> 31);
    }
    // 0 .. n - 1; n > 0.
    std::size_t Below(std::size_t n) { return static_cast<std::size_t>(Next() % n); }
    bool OneIn(std::size_t n) { return Below(n) == 0; }

private:
    std::uint64_t m_state;
};

// ---------------------------------------------------------------------------
// Printing

std::string Show(const char* text, std::size_t length)
{
    std::string out = "\"";
    for (std::size_t i = 0; i < length; ++i) {
        const char ch = text[i];
        if (ch == '\0') {
            out += "\\0";
        } else if (ch == '\t') {
            out += "\\t";
        } else if (ch == '"' || ch == '\\') {
            out += '\\';
            out += ch;
        } else {
            out += ch;
        }
    }
    out += "\" (" + std::to_string(length) + ")";
    return out;
}

std::string Show(const std::string& text)
{
    return Show(text.data(), text.size());
}

std::string ShowChar(char ch)
{
    return ch == '\0'   ? std::string("'\\0'")
           : ch == '\t' ? std::string("'\\t'")
                        : std::string("'") + ch + "'";
}

// ---------------------------------------------------------------------------
// The documented semantics, on std::string

char FoldAscii(char ch)
{
    return (ch >= 'A' && ch <= 'Z') ? static_cast<char>(ch - 'A' + 'a') : ch;
}

bool TextsEqual(const std::string& a, const std::string& b, int mode)
{
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        const char ca = mode == 1 ? FoldAscii(a[i]) : a[i];
        const char cb = mode == 1 ? FoldAscii(b[i]) : b[i];
        if (ca != cb) return false;
    }
    return true;
}

// The text a C string pointing at `text` stands for: up to the first NUL.
std::string AsCString(const std::string& text)
{
    return text.substr(0, text.find('\0'));
}

// A range as built, and the positions it stands for by the documentation of
// Port_Range: inclusive, empty when the end lies before the start.
struct RangeSpec {
    enum Style { kStartEnd, kFromStartLength, kSetStartLength, kKeyword, kDefault };
    Style style = kDefault;
    std::size_t a = 0; // start (or the keyword's length)
    std::size_t b = 0; // end or length

    Port_Range Build() const
    {
        switch (style) {
        case kStartEnd: return Port_Range(a, b);
        case kFromStartLength: return Port_Range::FromStartAndLength(a, b);
        case kSetStartLength: {
            Port_Range range(7, 9);
            range.SetStartAndLength(a, b);
            return range;
        }
        case kKeyword: return Port_RangeXL(a);
        case kDefault: break;
        }
        return Port_Range();
    }
    bool Empty() const
    {
        switch (style) {
        case kStartEnd: return b < a;
        case kFromStartLength:
        case kSetStartLength: return b == 0;
        case kKeyword: return a == 0;
        case kDefault: break;
        }
        return true;
    }
    // Meaningful when not Empty().
    std::size_t Start() const { return style == kKeyword ? 0 : a; }
    std::size_t End() const
    {
        switch (style) {
        case kStartEnd: return b;
        case kFromStartLength:
        case kSetStartLength: return a + b - 1;
        case kKeyword: return a - 1;
        case kDefault: break;
        }
        return 0;
    }
    std::string Describe() const
    {
        const std::string bs = b == SIZE_MAX ? std::string("SIZE_MAX") : std::to_string(b);
        switch (style) {
        case kStartEnd: return "Port_Range(" + std::to_string(a) + ", " + bs + ")";
        case kFromStartLength: return "FromStartAndLength(" + std::to_string(a) + ", " + bs + ")";
        case kSetStartLength: return "SetStartAndLength(" + std::to_string(a) + ", " + bs + ")";
        case kKeyword: return "Port_RangeXL(" + std::to_string(a) + ")";
        case kDefault: break;
        }
        return "Port_Range()";
    }
};

// The last position of a non-empty range that starts inside `size`
// characters, clipped at the end.
std::size_t ClippedLast(const RangeSpec& range, std::size_t size)
{
    return range.End() < size ? range.End() : size - 1;
}

void ModelTrim(std::string& text, const std::string& set, int mode)
{
    auto in_set = [&set](char ch) { return ch != '\0' && set.find(ch) != std::string::npos; };
    std::size_t first = 0;
    std::size_t last = text.size();
    if (mode == 0 || mode == 2) {
        while (first < last && in_set(text[first])) ++first;
    }
    if (mode == 1 || mode == 2) {
        while (last > first && in_set(text[last - 1])) --last;
    }
    text = text.substr(first, last - first);
}

void ModelRemove(std::string& text, const RangeSpec& range)
{
    if (range.Empty() || range.Start() >= text.size()) return;
    text.erase(range.Start(), ClippedLast(range, text.size()) - range.Start() + 1);
}

void ModelReduce(std::string& text, const RangeSpec& range)
{
    if (range.Empty() || range.Start() >= text.size()) {
        text.clear();
        return;
    }
    text = text.substr(range.Start(), ClippedLast(range, text.size()) - range.Start() + 1);
}

bool ModelCompareRange(const std::string& text, const RangeSpec& range, const std::string& other, int mode)
{
    if (range.Empty()) return other.empty();
    if (range.End() >= text.size()) return false; // shorter than the range
    return TextsEqual(text.substr(range.Start(), range.End() - range.Start() + 1), other, mode);
}

int ModelReplace(std::string& text, char from, char to)
{
    int count = 0;
    for (char& ch : text) {
        if (ch == from) {
            ch = to;
            ++count;
        }
    }
    return count;
}

int ModelCount(const std::string& text, char ch)
{
    int count = 0;
    for (char c : text) count += c == ch ? 1 : 0;
    return count;
}

// ---------------------------------------------------------------------------
// Operations

enum Kind {
    kDefaultConstruct,
    kConstructText,   // StringBase(const char*), null included
    kConstructPtrLen, // StringBase(const char*, length)
    kConstructCopy,
    kConstructMove,
    kFormat,     // doFormat
    kAssignCopy, // slot = slot, itself included
    kAssignMove,
    kAssignText, // slot = const char*
    kAppendSlot, // slot += slot, itself included
    kAppendText, // slot += const char*
    kAppendChar,
    kTrim,
    kRemove,
    kReduce,
    kReplaceChars,
    kCharCount,
    kCompareRange,
    kCompareText,
    kEquality, // == and != between slots, or against an equal temporary
    kKindCount
};

const char* const kKindNames[kKindCount] = {
    "default construct",
    "construct from C string",
    "construct from (ptr, len)",
    "copy construct",
    "move construct",
    "doFormat",
    "copy assign",
    "move assign",
    "assign C string",
    "+= slot",
    "+= C string",
    "+= char",
    "Trim",
    "Remove",
    "Reduce",
    "ReplaceChars",
    "GetCharCount",
    "Compare(range)",
    "Compare(text)",
    "==/!=",
};

// Where the characters of an argument come from: a literal of the test, a
// null pointer, or another slot's (or the target's own) characters, from
// `off`, for `n` characters (the (ptr, len) forms) or up to the first NUL
// (the C-string forms).
struct TextSpec {
    enum Source { kLiteral, kNull, kSlot };
    Source source = kLiteral;
    std::string literal;
    std::size_t slot = 0;
    std::size_t off = 0;
    std::size_t n = 0;
};

struct Op {
    Kind kind = kDefaultConstruct;
    std::size_t i = 0;      // the slot operated on
    std::size_t j = 0;      // the other slot, when there is one
    TextSpec text;          // text argument (trim set, appended or compared text)
    std::string text2;      // second doFormat argument
    bool slot_other = true; // Compare(range)/==: against slot j, or a temporary of `text`
    RangeSpec range;
    int mode = 0;
    char a = 'a';
    char b = 'b';
};

std::string DescribeText(const TextSpec& t, bool c_string)
{
    switch (t.source) {
    case TextSpec::kNull: return "nullptr";
    case TextSpec::kSlot:
        return "slot" + std::to_string(t.slot) + ".GetString()+" + std::to_string(t.off) +
               (c_string ? std::string() : ", " + std::to_string(t.n));
    case TextSpec::kLiteral: break;
    }
    return Show(t.literal);
}

std::string Describe(const Op& op)
{
    const std::string si = "slot" + std::to_string(op.i);
    const std::string sj = "slot" + std::to_string(op.j);
    switch (op.kind) {
    case kDefaultConstruct: return si + " = StringBase()";
    case kConstructText: return si + " = StringBase(" + DescribeText(op.text, true) + ")";
    case kConstructPtrLen: return si + " = StringBase(" + DescribeText(op.text, false) + ")";
    case kConstructCopy: return si + " = StringBase(" + sj + ")";
    case kConstructMove: return si + " = StringBase(std::move(" + sj + "))";
    case kFormat:
        return si + " = doFormat(\"%s<%s>%d\", " + Show(op.text.literal) + ", " + Show(op.text2) + ", " +
               std::to_string(op.mode) + ")";
    case kAssignCopy: return si + " = " + sj;
    case kAssignMove: return si + " = std::move(" + sj + ")";
    case kAssignText: return si + " = " + DescribeText(op.text, true);
    case kAppendSlot: return si + " += " + sj;
    case kAppendText: return si + " += " + DescribeText(op.text, true);
    case kAppendChar: return si + " += " + ShowChar(op.a);
    case kTrim: return si + ".Trim(" + DescribeText(op.text, true) + ", " + std::to_string(op.mode) + ")";
    case kRemove: return si + ".Remove(" + op.range.Describe() + ")";
    case kReduce: return si + ".Reduce(" + op.range.Describe() + ")";
    case kReplaceChars: return si + ".ReplaceChars(" + ShowChar(op.a) + ", " + ShowChar(op.b) + ")";
    case kCharCount: return si + ".GetCharCount(" + ShowChar(op.a) + ")";
    case kCompareRange:
        return si + ".Compare(" + op.range.Describe() + ", " +
               (op.slot_other ? sj : "StringBase(" + DescribeText(op.text, false) + ")") + ", " +
               std::to_string(op.mode) + ")";
    case kCompareText:
        return si + ".Compare(" + DescribeText(op.text, true) + ", " + std::to_string(op.mode) + ")";
    case kEquality:
        return si + " ==/!= " + (op.slot_other ? sj : "StringBase(" + DescribeText(op.text, false) + ")");
    case kKindCount: break;
    }
    return "?";
}

// ---------------------------------------------------------------------------
// The pool of slots and their models

struct Coverage {
    std::array<std::size_t, kKindCount> ops{};
    std::size_t grew_past_inline = 0;     // a slot went from <= 23 to > 23 characters
    std::size_t shrank_to_inline = 0;     // and back
    std::size_t changed_while_copied = 0; // a long slot changed while another held a copy of it
    std::size_t narrowed_to_nul = 0;      // a copied slot narrowed to an end followed by a NUL
    std::size_t self_ops = 0;             // an operation whose argument is the slot itself
};

class Pool {
public:
    Pool()
    {
        for (std::size_t k = 0; k < kSlots; ++k) {
            m_slots[k].reset(new Str());
            m_group[k] = NewGroup();
        }
    }

    const std::string& Model(std::size_t k) const { return m_models[k]; }
    const Coverage& GetCoverage() const { return m_cov; }

    // Applies `op` to the slot and its model and checks every slot. Returns
    // an empty text, or what went wrong.
    std::string Apply(const Op& op)
    {
        std::array<const char*, kSlots> views;
        for (std::size_t k = 0; k < kSlots; ++k) views[k] = m_slots[k]->GetString();
        const std::size_t before = m_models[op.i].size();
        const bool copied = before > kInline && SharesGroup(op.i);

        std::vector<std::size_t> changed;
        std::string error = Run(op, changed);

        const std::size_t after = m_models[op.i].size();
        ++m_cov.ops[op.kind];
        m_cov.grew_past_inline += before <= kInline && after > kInline ? 1 : 0;
        m_cov.shrank_to_inline += before > kInline && after <= kInline ? 1 : 0;
        m_cov.changed_while_copied += copied && !changed.empty() && !IsReadOnly(op.kind) ? 1 : 0;
        m_cov.self_ops +=
            (op.j == op.i && UsesSlotJ(op)) || (op.text.source == TextSpec::kSlot && op.text.slot == op.i)
                ? 1
                : 0;

        for (std::size_t k = 0; k < kSlots && error.empty(); ++k) {
            error = CheckSlot(k);
            const bool was_changed = std::find(changed.begin(), changed.end(), k) != changed.end();
            if (error.empty() && !was_changed) {
                // Left alone by the operation: the view taken before it
                // still shows the text.
                const std::string& model = m_models[k];
                if (std::memcmp(views[k], model.data(), model.size()) != 0 ||
                    views[k][model.size()] != '\0') {
                    error = "slot" + std::to_string(k) +
                            " was not changed, but its earlier GetString() view now reads " +
                            Show(views[k], model.size() + 1) + ", model " + Show(model);
                }
            }
        }
        return error;
    }

    std::string Dump() const
    {
        std::string out;
        for (std::size_t k = 0; k < kSlots; ++k) {
            out += "  slot" + std::to_string(k) + " model " + Show(m_models[k]) + " actual " +
                   Show(m_slots[k]->GetString(), m_slots[k]->GetLength()) + "\n";
        }
        return out;
    }

private:
    static bool IsReadOnly(Kind kind)
    {
        return kind == kCharCount || kind == kCompareRange || kind == kCompareText || kind == kEquality;
    }
    static bool UsesSlotJ(const Op& op)
    {
        switch (op.kind) {
        case kConstructCopy:
        case kConstructMove:
        case kAssignCopy:
        case kAssignMove:
        case kAppendSlot: return true;
        case kCompareRange:
        case kEquality: return op.slot_other;
        default: return false;
        }
    }

    std::uint64_t NewGroup() { return ++m_next_group; }
    bool SharesGroup(std::size_t k) const
    {
        for (std::size_t o = 0; o < kSlots; ++o) {
            if (o != k && m_group[o] == m_group[k]) return true;
        }
        return false;
    }

    // The characters of a text argument as the operation sees them: a
    // pointer and a length, and the model's text of them.
    struct Arg {
        const char* ptr;
        std::size_t n;
        std::string model;
    };
    Arg PtrLen(const TextSpec& t) const
    {
        if (t.source == TextSpec::kSlot) {
            return {m_slots[t.slot]->GetString() + t.off, t.n, m_models[t.slot].substr(t.off, t.n)};
        }
        if (t.source == TextSpec::kNull) return {nullptr, 0, std::string()};
        return {t.literal.data(), t.literal.size(), t.literal};
    }
    Arg CString(const TextSpec& t) const
    {
        if (t.source == TextSpec::kSlot) {
            return {m_slots[t.slot]->GetString() + t.off, 0, AsCString(m_models[t.slot].substr(t.off))};
        }
        if (t.source == TextSpec::kNull) return {nullptr, 0, std::string()};
        return {t.literal.c_str(), 0, AsCString(t.literal)};
    }

    std::string CheckSlot(std::size_t k) const
    {
        const Str& s = *m_slots[k];
        const std::string& model = m_models[k];
        const std::string where = "slot" + std::to_string(k) + ": ";
        if (s.GetLength() != model.size()) {
            return where + "GetLength() " + std::to_string(s.GetLength()) + ", model " + Show(model) +
                   ", actual " + Show(s.GetString(), s.GetLength());
        }
        if (std::memcmp(s.GetString(), model.data(), model.size()) != 0) {
            return where + "text " + Show(s.GetString(), s.GetLength()) + ", model " + Show(model);
        }
        if (s.GetString()[model.size()] != '\0') {
            return where + "no NUL at GetString()[GetLength()]: " + Show(s.GetString(), model.size() + 1) +
                   ", model " + Show(model);
        }
        if (s.IsEmpty() != model.empty()) {
            return where + "IsEmpty() " + std::to_string(s.IsEmpty()) + ", model " + Show(model);
        }
        if (static_cast<const char*>(s) != s.GetString()) {
            return where + "operator const char*() and GetString() differ";
        }
        return std::string();
    }

    // A moved-from string: valid, holding its old text or nothing.
    std::string AdoptMovedFrom(std::size_t k, const std::string& old_text)
    {
        const Str& s = *m_slots[k];
        const std::string now(s.GetString(), s.GetLength());
        if (!now.empty() && now != old_text) {
            return "moved-from slot" + std::to_string(k) + " holds " + Show(now) + ", neither its old text " +
                   Show(old_text) + " nor nothing";
        }
        m_models[k] = now;
        m_group[k] = NewGroup();
        return std::string();
    }

    template <class T> static std::string Expect(const char* what, const T& actual, const T& expected)
    {
        if (actual == expected) return std::string();
        return std::string(what) + " returned " + std::to_string(actual) + ", model " +
               std::to_string(expected);
    }

    void Replace(std::size_t k, std::unique_ptr<Str> fresh) { m_slots[k] = std::move(fresh); }

    std::string Run(const Op& op, std::vector<std::size_t>& changed)
    {
        Str& s = *m_slots[op.i];
        std::string& model = m_models[op.i];
        const std::uint64_t old_group = m_group[op.i];
        changed.push_back(op.i);
        m_group[op.i] = NewGroup(); // most operations give the slot a text of its own
        switch (op.kind) {
        case kDefaultConstruct:
            Replace(op.i, std::unique_ptr<Str>(new Str()));
            model.clear();
            return std::string();
        case kConstructText: {
            const Arg arg = CString(op.text);
            std::unique_ptr<Str> fresh(new Str(arg.ptr));
            Replace(op.i, std::move(fresh));
            model = arg.model;
            return std::string();
        }
        case kConstructPtrLen: {
            const Arg arg = PtrLen(op.text);
            std::unique_ptr<Str> fresh(new Str(arg.ptr, arg.n));
            Replace(op.i, std::move(fresh));
            model = arg.model;
            return std::string();
        }
        case kConstructCopy: {
            std::unique_ptr<Str> fresh(new Str(*m_slots[op.j]));
            Replace(op.i, std::move(fresh));
            model = m_models[op.j];
            m_group[op.i] = op.i == op.j ? old_group : m_group[op.j];
            return std::string();
        }
        case kConstructMove: {
            const std::string old_text = m_models[op.j];
            std::unique_ptr<Str> fresh(new Str(std::move(*m_slots[op.j])));
            changed.push_back(op.j);
            m_group[op.i] = m_group[op.j];
            std::string error = op.i != op.j ? AdoptMovedFrom(op.j, old_text) : std::string();
            Replace(op.i, std::move(fresh));
            model = old_text;
            return error;
        }
        case kFormat: {
            const std::string first = AsCString(op.text.literal);
            const std::string second = AsCString(op.text2);
            Replace(op.i, std::unique_ptr<Str>(
                              new Str(Str::doFormat("%s<%s>%d", first.c_str(), second.c_str(), op.mode))));
            model = first + "<" + second + ">" + std::to_string(op.mode);
            return std::string();
        }
        case kAssignCopy:
            s = *m_slots[op.j];
            model = m_models[op.j];
            m_group[op.i] = op.i == op.j ? old_group : m_group[op.j];
            return std::string();
        case kAssignMove: {
            const std::string old_text = m_models[op.j];
            s = std::move(*m_slots[op.j]);
            changed.push_back(op.j);
            if (op.i == op.j) {
                // Moving a string into itself leaves a valid string, its
                // text or nothing.
                return AdoptMovedFrom(op.i, old_text);
            }
            m_group[op.i] = m_group[op.j];
            model = old_text;
            return AdoptMovedFrom(op.j, old_text);
        }
        case kAssignText: {
            const Arg arg = CString(op.text);
            s = arg.ptr;
            model = arg.model;
            return std::string();
        }
        case kAppendSlot: {
            const std::string other = m_models[op.j];
            s += *m_slots[op.j];
            model += other;
            return std::string();
        }
        case kAppendText: {
            const Arg arg = CString(op.text);
            s += arg.ptr;
            model += arg.model;
            return std::string();
        }
        case kAppendChar:
            s += op.a;
            model += op.a;
            return std::string();
        case kTrim: {
            const Arg set = CString(op.text);
            const std::string old_text = model;
            s.Trim(set.ptr, op.mode);
            ModelTrim(model, set.model, op.mode);
            NoteNarrowing(op.i, old_group, old_text);
            return std::string();
        }
        case kRemove: {
            const std::string old_text = model;
            s.Remove(op.range.Build());
            ModelRemove(model, op.range);
            NoteNarrowing(op.i, old_group, old_text);
            return std::string();
        }
        case kReduce: {
            const std::string old_text = model;
            s.Reduce(op.range.Build());
            ModelReduce(model, op.range);
            NoteNarrowing(op.i, old_group, old_text);
            return std::string();
        }
        case kReplaceChars: {
            const int actual = s.ReplaceChars(op.a, op.b);
            return Expect("ReplaceChars", actual, ModelReplace(model, op.a, op.b));
        }
        case kCharCount:
            changed.clear();
            m_group[op.i] = old_group;
            return Expect("GetCharCount", s.GetCharCount(op.a), ModelCount(model, op.a));
        case kCompareRange: {
            changed.clear();
            m_group[op.i] = old_group;
            const Port_Range range = op.range.Build();
            if (range.IsEmpty() != op.range.Empty() ||
                (!range.IsEmpty() &&
                 (range.GetStart() != op.range.Start() || range.GetEnd() != op.range.End()))) {
                return "the range " + op.range.Describe() + " does not cover what Port_Range documents";
            }
            bool expected = false;
            int actual = 0;
            if (op.slot_other) {
                actual = s.Compare(range, *m_slots[op.j], op.mode);
                expected = ModelCompareRange(model, op.range, m_models[op.j], op.mode);
            } else {
                const Arg arg = PtrLen(op.text);
                const Str other(arg.ptr, arg.n);
                actual = s.Compare(range, other, op.mode);
                expected = ModelCompareRange(model, op.range, arg.model, op.mode);
            }
            if ((actual == 0) != expected) {
                return "Compare(range) returned " + std::to_string(actual) + ", model says " +
                       (expected ? "equal" : "different");
            }
            return std::string();
        }
        case kCompareText: {
            changed.clear();
            m_group[op.i] = old_group;
            const Arg arg = CString(op.text);
            const int actual = s.Compare(arg.ptr, op.mode);
            const bool expected = TextsEqual(model, arg.model, op.mode);
            if ((actual == 0) != expected) {
                return "Compare(text) returned " + std::to_string(actual) + ", model says " +
                       (expected ? "equal" : "different");
            }
            return std::string();
        }
        case kEquality: {
            changed.clear();
            m_group[op.i] = old_group;
            bool eq = false;
            bool ne = false;
            std::string other;
            if (op.slot_other) {
                eq = s == *m_slots[op.j];
                ne = s != *m_slots[op.j];
                other = m_models[op.j];
            } else {
                const Arg arg = PtrLen(op.text);
                const Str temporary(arg.ptr, arg.n);
                eq = s == temporary;
                ne = s != temporary;
                other = arg.model;
            }
            const bool expected = model == other;
            if (eq != expected || ne == expected) {
                return std::string("== gave ") + (eq ? "true" : "false") + " and != gave " +
                       (ne ? "true" : "false") + ", model says " + (expected ? "equal" : "different");
            }
            return std::string();
        }
        case kKindCount: break;
        }
        return "unknown operation";
    }

    // Narrowing keeps the characters where they are (the documentation's
    // prefix offset): a narrowed copy still counts as sharing with the others.
    void NoteNarrowing(std::size_t k, std::uint64_t old_group, const std::string& old_text)
    {
        const std::string& now = m_models[k];
        if (old_text.size() <= kInline) return;
        const std::size_t at = old_text.find(now);
        if (now.empty() || at == std::string::npos) return;
        m_group[k] = old_group;
        const std::size_t end = at + now.size();
        if (SharesGroup(k) && end < old_text.size() && old_text[end] == '\0') ++m_cov.narrowed_to_nul;
    }

    std::array<std::unique_ptr<Str>, kSlots> m_slots;
    std::array<std::string, kSlots> m_models;
    std::array<std::uint64_t, kSlots> m_group{};
    std::uint64_t m_next_group = 0;
    Coverage m_cov;
};

// ---------------------------------------------------------------------------
// The generator of operations

const char kAlphabet[] = "abcxyzABCXYZ  \t;=[{@`_9";
const char* const kSets[] = {" ", " \t", "x", "ab", "aA;", "", "xyz \t", "[{@`_", "abcxyzABCXYZ \t;=[{@`_9"};

class Generator {
public:
    explicit Generator(std::uint64_t seed) : m_rng(seed) {}

    Op Next(const Pool& pool)
    {
        Op op;
        op.i = PickSlot();
        op.j = m_rng.OneIn(4) ? op.i : PickSlot();
        // Long slots shrink, short ones tend to grow.
        Kind kind = PickKind();
        const bool grows = kind == kAppendSlot || kind == kAppendText || kind == kAppendChar;
        if (grows && pool.Model(op.i).size() + pool.Model(op.j).size() > kMostLength) {
            kind = m_rng.OneIn(2) ? kReduce : kRemove;
        }
        if ((kind == kReduce || kind == kRemove || kind == kTrim || kind == kReplaceChars) &&
            m_rng.OneIn(2)) {
            // Often a long slot whose text another slot holds too: most
            // likely the two share a buffer.
            // Texts with NULs first, for the cuts at a NUL.
            const std::size_t first = m_rng.Below(kSlots);
            for (std::size_t n = 0; n < 2 * kSlots; ++n) {
                const std::size_t k = (first + n) % kSlots;
                const std::string& text = pool.Model(k);
                if (text.size() > kInline && (n >= kSlots || text.find('\0') != std::string::npos) &&
                    HeldElsewhere(pool, k)) {
                    op.i = k;
                    break;
                }
            }
        }
        const std::string& model = pool.Model(op.i);
        op.kind = kind;
        op.mode = static_cast<int>(m_rng.Below(3));
        switch (kind) {
        case kConstructText:
            op.text = m_rng.OneIn(10) ? NullText() : m_rng.OneIn(3) ? SlotText(pool, false) : Literal(false);
            break;
        case kConstructPtrLen: op.text = m_rng.OneIn(3) ? SlotText(pool, true) : Literal(true); break;
        case kFormat:
            op.text = Literal(false);
            op.text2.assign(RandomText(false));
            op.mode = static_cast<int>(m_rng.Below(1000));
            break;
        case kAssignText:
            op.text = m_rng.OneIn(20) ? NullText() : m_rng.OneIn(2) ? SlotText(pool, false) : Literal(false);
            break;
        case kAppendText: op.text = m_rng.OneIn(2) ? SlotText(pool, false) : Literal(false); break;
        case kAppendChar:
        case kCharCount: op.a = RandomChar(true); break;
        case kTrim:
            op.mode = static_cast<int>(m_rng.Below(3));
            if (m_rng.OneIn(6)) {
                op.text = SlotText(pool, false);
            } else {
                op.text.literal = kSets[m_rng.Below(sizeof kSets / sizeof kSets[0])];
            }
            break;
        case kRemove:
        case kReduce: op.range = RandomRange(model, kind == kReduce); break;
        case kReplaceChars:
            // Mostly a character the text holds, so that there is something
            // to replace (and a shared buffer to copy).
            op.a = !model.empty() && !m_rng.OneIn(4) ? model[m_rng.Below(model.size())] : RandomChar(true);
            op.b = RandomChar(true);
            break;
        case kCompareRange:
            op.mode = static_cast<int>(m_rng.Below(2));
            op.range = RandomRange(model, m_rng.OneIn(2));
            op.slot_other = m_rng.OneIn(3);
            if (!op.slot_other) op.text = Matching(RangeText(model, op.range), true);
            break;
        case kCompareText:
            op.mode = static_cast<int>(m_rng.Below(2));
            op.text = m_rng.OneIn(4) ? SlotText(pool, false) : Matching(model, false);
            break;
        case kEquality:
            op.slot_other = !m_rng.OneIn(3);
            if (!op.slot_other) op.text = Matching(model, true);
            break;
        default: break;
        }
        return op;
    }

private:
    // Copies and narrowings weigh most: they make and cut shared buffers.
    Kind PickKind()
    {
        static const unsigned kWeights[kKindCount] = {
            1, // default construct
            2, // construct from C string
            4, // construct from (ptr, len)
            5, // copy construct
            2, // move construct
            1, // doFormat
            7, // copy assign
            2, // move assign
            2, // assign C string
            3, // += slot
            2, // += C string
            2, // += char
            4, // Trim
            4, // Remove
            4, // Reduce
            3, // ReplaceChars
            1, // GetCharCount
            3, // Compare(range)
            2, // Compare(text)
            2, // ==/!=
        };
        unsigned sum = 0;
        for (unsigned w : kWeights) sum += w;
        std::size_t pick = m_rng.Below(sum);
        for (int k = 0; k < kKindCount; ++k) {
            if (pick < kWeights[k]) return static_cast<Kind>(k);
            pick -= kWeights[k];
        }
        return kEquality;
    }

    static bool HeldElsewhere(const Pool& pool, std::size_t k)
    {
        for (std::size_t o = 0; o < kSlots; ++o) {
            if (o != k && pool.Model(o) == pool.Model(k)) return true;
        }
        return false;
    }

    // Slots 0 and 1 come up more often, so that they are copied, changed and
    // copied again.
    std::size_t PickSlot() { return m_rng.OneIn(3) ? m_rng.Below(2) : m_rng.Below(kSlots); }

    char RandomChar(bool nul)
    {
        if (nul && m_rng.OneIn(10)) return '\0';
        return kAlphabet[m_rng.Below(sizeof kAlphabet - 1)];
    }

    std::size_t RandomLength()
    {
        const std::size_t r = m_rng.Below(10);
        if (r < 3) return m_rng.Below(9);                // short
        if (r < 6) return kInline - 7 + m_rng.Below(15); // around the inline limit
        return kInline + 10 + m_rng.Below(40);           // well past it
    }

    std::string RandomText(bool nuls)
    {
        std::string text;
        const std::size_t length = RandomLength();
        const bool with_nuls = nuls && !m_rng.OneIn(3);
        for (std::size_t k = 0; k < length; ++k) {
            text += with_nuls && m_rng.OneIn(6) ? '\0' : RandomChar(false);
        }
        return text;
    }

    TextSpec Literal(bool nuls)
    {
        TextSpec t;
        t.literal = RandomText(nuls);
        return t;
    }

    static TextSpec NullText()
    {
        TextSpec t;
        t.source = TextSpec::kNull;
        return t;
    }

    // Characters of a slot, often the target's own: from any position up to
    // its end, and for the (ptr, len) forms any count that stays inside.
    TextSpec SlotText(const Pool& pool, bool ptr_len)
    {
        TextSpec t;
        t.source = TextSpec::kSlot;
        t.slot = PickSlot();
        const std::size_t size = pool.Model(t.slot).size();
        t.off = m_rng.OneIn(2) ? 0 : m_rng.Below(size + 1);
        t.n = ptr_len ? (m_rng.OneIn(2) ? size - t.off : m_rng.Below(size - t.off + 1)) : 0;
        return t;
    }

    // The text itself, or a near miss: one letter in the other case, one
    // character changed, one more or one fewer.
    TextSpec Matching(const std::string& text, bool ptr_len)
    {
        TextSpec t;
        t.literal = ptr_len ? text : AsCString(text);
        const std::size_t r = m_rng.Below(8);
        if (r == 0 && !t.literal.empty()) {
            char& ch = t.literal[m_rng.Below(t.literal.size())];
            if ((ch >= 'a' && ch <= 'z') || (ch >= 'A' && ch <= 'Z'))
                ch = static_cast<char>(ch ^ 0x20);
            else if (ch == '[' || ch == '{' || ch == '@' || ch == '`')
                ch = static_cast<char>(ch ^ 0x20);
        } else if (r == 1 && !t.literal.empty()) {
            t.literal[m_rng.Below(t.literal.size())] = RandomChar(false);
        } else if (r == 2) {
            t.literal += RandomChar(false);
        } else if (r == 3 && !t.literal.empty()) {
            t.literal.pop_back();
        } else if (r == 4) {
            // Letter case folded the other way for the whole text.
            for (char& ch : t.literal) {
                if (ch >= 'a' && ch <= 'z') ch = static_cast<char>(ch - 'a' + 'A');
            }
        }
        return t;
    }

    static std::string RangeText(const std::string& text, const RangeSpec& range)
    {
        if (range.Empty() || range.Start() >= text.size()) return std::string();
        return text.substr(range.Start(), ClippedLast(range, text.size()) - range.Start() + 1);
    }

    // Starts and lengths around the text's length, in every form a range is
    // built in, up to the largest end.
    // `keep_before_nul`: a range near an embedded NUL mostly ends just
    // before it (what Reduce keeps then ends at the NUL), else mostly starts
    // at it (what Remove leaves then ends at the NUL).
    RangeSpec RandomRange(const std::string& text, bool keep_before_nul)
    {
        const std::size_t size = text.size();
        RangeSpec r;
        const std::size_t nul = text.find('\0', m_rng.OneIn(2) ? 0 : m_rng.Below(size + 1));
        if (nul != std::string::npos && nul > 0 && m_rng.OneIn(2)) {
            r.style = RangeSpec::kStartEnd;
            if (keep_before_nul != m_rng.OneIn(4)) {
                r.a = m_rng.OneIn(2) ? 0 : m_rng.Below(nul);
                r.b = nul - 1;
            } else {
                r.a = nul;
                r.b = m_rng.OneIn(2) ? SIZE_MAX : size - 1;
            }
            return r;
        }
        const std::size_t start = m_rng.OneIn(3) ? 0 : m_rng.Below(size + 3);
        const std::size_t length =
            m_rng.OneIn(5) ? 0 : m_rng.Below(size + 3 - (start < size ? start : size)) + 1;
        switch (m_rng.Below(8)) {
        case 0:
        case 1:
            r.style = RangeSpec::kStartEnd;
            r.a = start;
            r.b = length == 0 ? (start >= 2 ? start - 2 : 0) : start + length - 1;
            if (length == 0 && start < 2) r.a = 5; // non-canonical empty: end before start
            break;
        case 2:
            r.style = RangeSpec::kStartEnd;
            r.a = start;
            r.b = SIZE_MAX;
            break;
        case 3:
        case 4:
            r.style = RangeSpec::kFromStartLength;
            r.a = start;
            r.b = length;
            break;
        case 5:
            r.style = RangeSpec::kSetStartLength;
            r.a = start;
            r.b = length;
            break;
        case 6:
            r.style = RangeSpec::kKeyword;
            r.a = length;
            break;
        default: r.style = RangeSpec::kDefault; break;
        }
        return r;
    }

    Rng m_rng;
};

// ---------------------------------------------------------------------------

TEST(StringBaseModel, RandomOperationSequencesMatchTheModel)
{
    const std::uint64_t kSeeds[] = {1, 2, 3, 42, 0x5EED, 20261222, 0xDEADBEEF, 0x0123456789ABCDEFull};
    const int kSteps = 5000;
    Coverage total;
    for (const std::uint64_t seed : kSeeds) {
        SCOPED_TRACE("seed " + std::to_string(seed));
        Pool pool;
        Generator generator(seed);
        std::deque<std::string> recent;
        bool failed = false;
        for (int step = 0; step < kSteps; ++step) {
            const Op op = generator.Next(pool);
            const std::string before = pool.Dump();
            recent.push_back("step " + std::to_string(step) + ": " + Describe(op));
            if (recent.size() > 8) recent.pop_front();
            const std::string error = pool.Apply(op);
            if (!error.empty()) {
                std::string history;
                for (const std::string& line : recent) history += "  " + line + "\n";
                ADD_FAILURE() << "seed " << seed << ", step " << step << ", operation " << Describe(op)
                              << ":\n  " << error << "\nslots before the operation:\n"
                              << before << "last operations:\n"
                              << history;
                failed = true;
                break;
            }
        }
        if (failed) continue; // the coverage of a cut-short run tells nothing
        const Coverage& cov = pool.GetCoverage();
        for (int k = 0; k < kKindCount; ++k) {
            EXPECT_GT(cov.ops[k], 0u) << kKindNames[k] << " never ran";
            total.ops[k] += cov.ops[k];
        }
        total.grew_past_inline += cov.grew_past_inline;
        total.shrank_to_inline += cov.shrank_to_inline;
        total.changed_while_copied += cov.changed_while_copied;
        total.narrowed_to_nul += cov.narrowed_to_nul;
        total.self_ops += cov.self_ops;
        EXPECT_GT(cov.grew_past_inline, 100u);
        EXPECT_GT(cov.shrank_to_inline, 100u);
        EXPECT_GT(cov.changed_while_copied, 100u);
        EXPECT_GT(cov.self_ops, 200u);
    }
    // Cuts of a shared text at its embedded NULs are rarer; over all seeds
    // they still happen.
    EXPECT_GT(total.narrowed_to_nul, 10u);
    std::string counts;
    for (int k = 0; k < kKindCount; ++k)
        counts += std::string(kKindNames[k]) + " " + std::to_string(total.ops[k]) + "; ";
    RecordProperty("coverage", counts + "grew " + std::to_string(total.grew_past_inline) + ", shrank " +
                                   std::to_string(total.shrank_to_inline) + ", changed while copied " +
                                   std::to_string(total.changed_while_copied) + ", narrowed to a NUL " +
                                   std::to_string(total.narrowed_to_nul) + ", self " +
                                   std::to_string(total.self_ops));
}

} // namespace
