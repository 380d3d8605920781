// Values by the rules a check asks for: integers by value, placeholders of
// the expected side, and what an explanation says when a value differs.
#include "ValueMatch.h"

#include "ModelKinds.h"

#include <cstring>

namespace KestHardwareTestUtils {
namespace internal {

namespace {

int DigitOf(char c, unsigned base)
{
    int d = -1;
    if (c >= '0' && c <= '9') d = c - '0';
    if (c >= 'a' && c <= 'f') d = c - 'a' + 10;
    if (c >= 'A' && c <= 'F') d = c - 'A' + 10;
    return d >= 0 && static_cast<unsigned>(d) < base ? d : -1;
}

// value = value * base + digit, in limbs.
void MultiplyAdd(std::vector<std::uint32_t>& value, unsigned base, unsigned digit)
{
    std::uint64_t carry = digit;
    for (std::uint32_t& limb : value) {
        const std::uint64_t next = static_cast<std::uint64_t>(limb) * base + carry;
        limb = static_cast<std::uint32_t>(next);
        carry = next >> 32;
    }
    if (carry != 0) value.push_back(static_cast<std::uint32_t>(carry));
}

struct Form {
    const char* prefix; // lower case; the upper-case letter is accepted too
    unsigned base;
};
// The prefixed forms first: "0x1" is not the decimal "0" followed by "x1".
const Form kForms[] = {{"0x", 16}, {"0b", 2}, {"", 10}};

const char kPlaceholderNote[] = " (a placeholder? set MhsCheckOptions::placeholders)";

bool LooksLikePlaceholder(std::string_view text)
{
    return text.size() >= 3 && text.substr(0, 2) == "${" && text.back() == '}';
}

} // namespace

ValueSlot SlotOfEntry(int kind, const StringBase& name)
{
    if (kind != Mhs::NODE_PARAMETER) return ValueSlot::ANY;
    if (ViewOf(name) == "INSTANCE") return ValueSlot::INSTANCE_NAME;
    return ViewOf(name) == "VERSION" ? ValueSlot::CHECKED : ValueSlot::ANY;
}

ValueSlot SlotOfSub(const StringBase& name)
{
    return ViewOf(name) == "DIR" ? ValueSlot::CHECKED : ValueSlot::ANY;
}

// The digits of an integer in one of its forms, after its prefix and its
// leading zeros, and their base; false for text of no such form.
bool IntegerForm(std::string_view text, unsigned* base, std::string_view* digits)
{
    for (const Form& form : kForms) {
        const std::size_t skip = std::strlen(form.prefix);
        if (skip != 0 && (text.size() <= skip || text[0] != '0' || (text[1] | 0x20) != form.prefix[1]))
            continue;
        std::string_view rest = text.substr(skip);
        if (rest.empty()) return false;
        for (char c : rest)
            if (DigitOf(c, form.base) < 0) return false;
        const std::size_t first = rest.find_first_not_of('0');
        *digits = first == std::string_view::npos ? std::string_view() : rest.substr(first);
        *base = form.base;
        return true;
    }
    return false;
}

bool ReadInteger(std::string_view text, std::vector<std::uint32_t>* value)
{
    unsigned base = 10;
    std::string_view digits;
    if (!IntegerForm(text, &base, &digits) || digits.size() > kLongestNumber) return false;
    value->clear();
    for (char c : digits) MultiplyAdd(*value, base, static_cast<unsigned>(DigitOf(c, base)));
    return true;
}

Placeholder ReadPlaceholder(std::string_view text)
{
    Placeholder out;
    if (!LooksLikePlaceholder(text)) return out;
    const std::string_view inside = text.substr(2, text.size() - 3);
    if (inside == "any") {
        out.kind = Placeholder::ANY;
    } else if (inside == "number") {
        out.kind = Placeholder::NUMBER;
    } else if (inside.substr(0, 5) == "glob:") {
        out.kind = Placeholder::GLOB;
        out.pattern = inside.substr(5);
    } else {
        out.kind = Placeholder::UNKNOWN;
    }
    return out;
}

// The usual walk with one point to come back to: the last '*' seen and the
// text position it was last tried at. Each byte of the text is passed over
// at most once per '*', so no pattern makes it exponential.
bool GlobMatches(std::string_view pattern, std::string_view text)
{
    // A loop of its own: find_first_of looks each character up in the set
    // with a call, and rules test instance names with this list by list.
    bool wild = false;
    for (const char c : pattern) wild = wild || c == '*' || c == '?';
    if (!wild) return pattern == text;
    if (pattern == "*") return true;
    std::size_t p = 0, t = 0;
    std::size_t star = std::string_view::npos, resume = 0;
    while (t < text.size()) {
        if (p < pattern.size() && (pattern[p] == '?' || (pattern[p] != '*' && pattern[p] == text[t]))) {
            ++p;
            ++t;
        } else if (p < pattern.size() && pattern[p] == '*') {
            star = p++;
            resume = t;
        } else if (star != std::string_view::npos) {
            p = star + 1;
            t = ++resume;
        } else {
            return false;
        }
    }
    while (p < pattern.size() && pattern[p] == '*') ++p;
    return p == pattern.size();
}

bool ValueRules::IsPlaceholder(const StringBase& expected, ValueSlot slot) const
{
    if (!m_placeholders || slot != ValueSlot::ANY) return false;
    const Placeholder::Kind kind = ReadPlaceholder(ViewOf(expected)).kind;
    return kind != Placeholder::NONE && kind != Placeholder::UNKNOWN;
}

bool ValueRules::IsUnknownPlaceholder(const StringBase& expected, ValueSlot slot) const
{
    return m_placeholders && slot == ValueSlot::ANY &&
           ReadPlaceholder(ViewOf(expected)).kind == Placeholder::UNKNOWN;
}

bool ValueRules::SameByValue(std::string_view expected, std::string_view found) const
{
    if (expected == found) return true;
    std::vector<std::uint32_t> a, b;
    return ReadInteger(expected, &a) && ReadInteger(found, &b) && a == b;
}

bool ValueRules::MatchesByRules(std::string_view expected, std::string_view found, ValueSlot slot) const
{
    if (m_placeholders && slot == ValueSlot::ANY) {
        const Placeholder placeholder = ReadPlaceholder(expected);
        unsigned base = 10;
        std::string_view digits;
        switch (placeholder.kind) {
        case Placeholder::ANY: return true;
        case Placeholder::NUMBER: return IntegerForm(found, &base, &digits);
        case Placeholder::GLOB: return GlobMatches(placeholder.pattern, found);
        case Placeholder::UNKNOWN: return false;
        case Placeholder::NONE: break;
        }
    }
    return m_numeric ? SameByValue(expected, found) : expected == found;
}

StringBase ValueRules::Differs(const StringBase& expected, const StringBase& found, ValueSlot slot) const
{
    StringBase out;
    const std::string_view wanted = ViewOf(expected);
    if (IsPlaceholder(expected, slot)) {
        out += "  (does not match ";
        out += expected;
        out += ')';
        return out;
    }
    std::vector<std::uint32_t> a, b;
    if (m_numeric && slot != ValueSlot::INSTANCE_NAME && ReadInteger(wanted, &a) &&
        ReadInteger(ViewOf(found), &b)) {
        out += "  (value differs: ";
        out += found;
        out += " is not ";
        out += expected;
        out += ')';
        return out;
    }
    out += "  (value differs)";
    out += PlaceholderNote(expected);
    return out;
}

StringBase ValueRules::PlaceholderNote(const StringBase& expected) const
{
    if (m_placeholders || !LooksLikePlaceholder(ViewOf(expected))) return StringBase();
    return StringBase(kPlaceholderNote);
}

} // namespace internal
} // namespace KestHardwareTestUtils
