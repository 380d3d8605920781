// What both fuzz targets do with every input before their own work: the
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

// Aborts, which the fuzzer reports as a finding, when a property fails.
inline void Require(bool holds, const char* what)
{
    if (holds) return;
    std::fprintf(stderr, "property violated: %s\n", what);
    std::abort();
}

} // namespace KestFuzz

#endif // KEST_FUZZ_FUZZSUPPORT_H
