// Uses the library as a test program would: populate a description, ask
// what it includes, print it back, and read the version header. Exit 0 when
// every answer is the expected one. KEST_PACKAGE_VERSION is the version that
// the package (or pkg-config, or the parent project) gives.
#include <KestHardwareTestUtils/MhsInclusion.h>
#include <KestHardwareTestUtils/MhsTestUtil.h>
#include <KestHardwareTestUtils/Version.h>

#include <cstdio>
#include <cstring>

using KestHardware::Mhs;
using KestHardwareTestUtils::MhsInclusion;
using KestHardwareTestUtils::MhsTestUtil;
typedef Port::StringBase<char> StringBase;

#ifndef KEST_PACKAGE_VERSION
#error "build the consumer with -DKEST_PACKAGE_VERSION=\"<version>\""
#endif

int main()
{
    Mhs dut;
    const int errors = MhsTestUtil::PopulateMhsFromString(
        "PARAMETER VERSION = 2.1.0; BEGIN cpu; PARAMETER INSTANCE = cpu_0; PARAMETER C_WIDTH = 32; "
        "PORT clk = sys_clk; END",
        &dut);
    const int included = MhsTestUtil::DoesMhsIncludeStr(&dut, "BEGIN cpu; PARAMETER INSTANCE = cpu_0; END");
    const int wider = MhsTestUtil::DoesMhsIncludeStr(&dut, "BEGIN cpu; PARAMETER INSTANCE = cpu_0; "
                                                           "PARAMETER C_WIDTH = 64; END");
    const StringBase printed = MhsInclusion::PrintMhs(&dut);
    const char* const expected_print =
        "PARAMETER VERSION = 2.1.0\nBEGIN cpu\n  PARAMETER INSTANCE = cpu_0\n  PARAMETER C_WIDTH = 32\n"
        "  PORT clk = sys_clk\nEND\n";

    std::printf("errors=%d included=%d wider=%d version=%s\n%s", errors, included, wider,
                KESTHARDWARETESTUTILS_VERSION_STRING, printed.GetString());
    const bool ok = errors == 0 && included == 1 && wider == 0 && std::strcmp(printed, expected_print) == 0 &&
                    std::strcmp(KESTHARDWARETESTUTILS_VERSION_STRING, KEST_PACKAGE_VERSION) == 0;
    std::puts(ok ? "consumer: ok" : "consumer: unexpected answer");
    return ok ? 0 : 1;
}
