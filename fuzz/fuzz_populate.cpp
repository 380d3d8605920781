// Population of arbitrary bytes. The first byte chooses whether the variable
// that admits any sub-property is set; the rest is the text. Each run fills a
// fresh description and destroys it, so a leak, an overflow or undefined
// behaviour anywhere in the parse shows up at once.
#include <KestHardwareTestUtils/MhsTestUtil.h>

#include "FuzzSupport.h"

#include <cstddef>
#include <cstdint>

namespace {

using KestBase::BaseParser;
using KestFuzz::Require;
using KestHardware::Mhs;
using KestHardwareTestUtils::MhsTestUtil;
using KestHardwareTestUtils::StringBase;

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size == 0) return 0;
    KestFuzz::StartInput(data[0]);

    const StringBase text(reinterpret_cast<const char*>(data + 1), size - 1);
    {
        Mhs mhs;
        const int errors = MhsTestUtil::PopulateMhsFromString(text, &mhs);
        // From a zeroed counter, the count is the number of reports made.
        Require(errors == BaseParser::s_numerr, "the result is the shared error counter");
        Require(errors >= 0 && static_cast<std::size_t>(errors) == BaseParser::GetReports().size(),
                "every counted error is one report");
    }
    return 0;
}
