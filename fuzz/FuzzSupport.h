// What every fuzz target does with every input before their own work: the
// first byte's bit 0 sets or unsets the variable that admits any
// sub-property, and the parser's process-wide logs start empty, since they
// grow with every parse otherwise.
#ifndef KEST_FUZZ_FUZZSUPPORT_H
#define KEST_FUZZ_FUZZSUPPORT_H

#include <KestHardwareTestUtils/MhsPopulation.h>
#include <KestHardwareTestUtils/MhsTestUtil.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <utility>

namespace KestFuzz {

inline void StartInput(std::uint8_t flags)
{
    const char* const allow_any_property = KestHardwareTestUtils::kAllowAnyPropertyVariable;
    if (flags & 1)
        Port_Env::SetEnv(allow_any_property, "1");
    else
        Port_Env::UnsetEnv(allow_any_property);
    KestBase::BaseParser::ResetState();
    Port_MsgManData::ClearDebugLines();
    Port_MsgManData::KeepDebugLines(true);
}

// The two texts of an input after its flag byte, split at its first NUL: the
// first text, and what follows the NUL (empty when there is none).
inline std::pair<std::string, std::string> TwoTexts(const std::uint8_t* data, std::size_t size)
{
    const char* body = reinterpret_cast<const char*>(data + 1);
    const std::size_t body_size = size - 1;
    const void* nul = std::memchr(body, '\0', body_size);
    if (nul == nullptr) return {std::string(body, body_size), std::string()};
    const std::size_t first_size = static_cast<std::size_t>(static_cast<const char*>(nul) - body);
    return {std::string(body, first_size), std::string(body + first_size + 1, body_size - first_size - 1)};
}

// Aborts, which the fuzzer reports as a finding, when a property fails.
inline void Require(bool holds, const char* what)
{
    if (holds) return;
    std::fprintf(stderr, "property violated: %s\n", what);
    std::abort();
}

} // namespace KestFuzz

#endif // KEST_FUZZ_FUZZSUPPORT_H
