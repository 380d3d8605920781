// Population of arbitrary bytes. The first byte chooses whether the variable
// that admits any sub-property is set; the rest is the text. Each run fills a
// fresh description and destroys it, so a leak, an overflow or undefined
// behaviour anywhere in the parse shows up at once.
#include <KestHardwareTestUtils/MhsTestUtil.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

namespace {

using KestBase::BaseParser;
using KestHardware::Mhs;
using KestHardwareTestUtils::MhsTestUtil;
using KestHardwareTestUtils::StringBase;

const char* const kAllowAnyProperty = "QOR_VANT_ALLOW_ANY_MHS_PROPERTY";

void Require(bool holds, const char* what)
{
    if (holds) return;
    std::fprintf(stderr, "property violated: %s\n", what);
    std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size == 0) return 0;
    if (data[0] & 1)
        Port_Env::SetEnv(kAllowAnyProperty, "1");
    else
        Port_Env::UnsetEnv(kAllowAnyProperty);
    // The report log and the trace lines grow with every parse otherwise.
    BaseParser::ResetState();
    Port_MsgManData::ClearDebugLines();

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
