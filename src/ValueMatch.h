// How the checks compare an expected value with one they find, when asked
// to read numbers by value or placeholders: the integer forms, the three
// placeholders and the words an explanation adds for a value that differs.
// Internal: neither installed nor exported.
#ifndef KESTHARDWARETESTUTILS_VALUEMATCH_H
#define KESTHARDWARETESTUTILS_VALUEMATCH_H

#include <KestHardwareTestUtils/MhsInclusion.h>

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace KestHardwareTestUtils {
namespace internal {

inline std::string_view ViewOf(const StringBase& s)
{
    return std::string_view(s.GetString(), s.GetLength());
}

// Where a value stands, for what may stand there: the value of PARAMETER
// INSTANCE names the instance and is only ever bytes; those of PARAMETER
// VERSION and of DIR are checked by the population, so no placeholder
// stands for them.
enum class ValueSlot { ANY, INSTANCE_NAME, CHECKED };

ValueSlot SlotOfEntry(int kind, const StringBase& name);
ValueSlot SlotOfSub(const StringBase& name);

// An integer in one of its written forms (decimal digits; 0x or 0X and hex
// digits; 0b or 0B and binary digits), as its value in 32-bit limbs, the
// lowest first, without leading zero limbs. False for anything else, and
// for one of more than kLongestNumber digits after its leading zeros.
bool ReadInteger(std::string_view text, std::vector<std::uint32_t>* value);
// Whether `text` is written as an integer at all, however long.
bool IntegerForm(std::string_view text, unsigned* base, std::string_view* digits);
const std::size_t kLongestNumber = 256;

// A placeholder of the expected side: ${any}, ${number} or ${glob:PATTERN}.
struct Placeholder {
    enum Kind { NONE, ANY, NUMBER, GLOB, UNKNOWN } kind = NONE;
    std::string_view pattern; // GLOB: what follows "glob:"
};
// What `text` is: NONE unless it opens with "${" and closes with "}".
Placeholder ReadPlaceholder(std::string_view text);
// Whether `text` matches `pattern`, where '*' stands for any bytes and '?'
// for one.
bool GlobMatches(std::string_view pattern, std::string_view text);

// The value rules of one check, read from its options once.
class ValueRules {
public:
    explicit ValueRules(const MhsCheckOptions& options)
        : m_numeric(options.numeric_values), m_placeholders(options.placeholders)
    {
    }

    // Neither option: every value compares as bytes.
    bool Bytes() const { return !m_numeric && !m_placeholders; }
    bool Placeholders() const { return m_placeholders; }

    // Whether `found` satisfies the `expected` value standing in `slot`.
    bool Matches(const StringBase& expected, const StringBase& found, ValueSlot slot) const
    {
        if (Bytes() || slot == ValueSlot::INSTANCE_NAME) return expected == found;
        return MatchesByRules(ViewOf(expected), ViewOf(found), slot);
    }
    // The same without placeholders: equal as bytes or, asked for, by value.
    bool Same(const StringBase& expected, const StringBase& found, ValueSlot slot) const
    {
        if (!m_numeric || slot == ValueSlot::INSTANCE_NAME) return expected == found;
        return SameByValue(ViewOf(expected), ViewOf(found));
    }
    // Whether `expected` is a placeholder that these rules read as one.
    bool IsPlaceholder(const StringBase& expected, ValueSlot slot) const;
    // An expected value that reads as no placeholder these rules know:
    // with placeholders on, a broken expectation.
    bool IsUnknownPlaceholder(const StringBase& expected, ValueSlot slot) const;

    // What an explanation says after a found entry whose value does not
    // satisfy the expected one: "  (value differs: 16 is not 0x11)",
    // "  (does not match ${glob:0x4*})", or the plain "  (value differs)",
    // then, for an expected value written as a placeholder that these rules
    // do not read, a note of its own.
    StringBase Differs(const StringBase& expected, const StringBase& found, ValueSlot slot) const;
    // " (a placeholder? set MhsCheckOptions::placeholders)" for an expected
    // value written as a placeholder while placeholders are off; else empty.
    StringBase PlaceholderNote(const StringBase& expected) const;

private:
    bool MatchesByRules(std::string_view expected, std::string_view found, ValueSlot slot) const;
    bool SameByValue(std::string_view expected, std::string_view found) const;

    bool m_numeric;
    bool m_placeholders;
};

} // namespace internal
} // namespace KestHardwareTestUtils

#endif // KESTHARDWARETESTUTILS_VALUEMATCH_H
