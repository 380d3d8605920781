// Why one description does not include another, and the statement syntax
// printer that the explanations are written in.
#ifndef KESTHARDWARETESTUTILS_MHSINCLUSION_H
#define KESTHARDWARETESTUTILS_MHSINCLUSION_H

#include <KestHardwareTestUtils/MhsTestUtil.h>

namespace KestHardwareTestUtils {

class KEST_HWTU_API MhsInclusion {
public:
    // Empty exactly when MhsTestUtil::DoesMhsIncludeMhs gives 1; otherwise a
    // text that opens with "does not include" and names the first shortfall
    // the check meets, in the order it checks: an instance name the
    // container lacks (with the names it has), or an entry of an instance or
    // of the system level as the contained side wrote it, followed by a line
    // for each container entry of that name and kind and what keeps it from
    // matching, or by the names of that kind the container does have:
    //
    //   does not include, in instance cpu_0: PORT clk = sys_clk, SIGIS = CLK
    //     the container's cpu_0 has PORT clk = sys_clk, SIGIS = DATA  (lacks SIGIS = CLK)
    static StringBase Explain(const Mhs* container, const Mhs* contained);
    // Empty exactly when MhsTestUtil::DoesMhsIncludeStr gives 1. When the
    // text's own population reports errors, those reports, each with the
    // number of the statement it was made at (from 1, within `text`) and that
    // statement; otherwise as Explain for the description the text populates.
    static StringBase ExplainStr(const Mhs* container, StringBase text);

    // One entry in the statement syntax, "KEYWORD name = value, sub = v".
    static StringBase PrintEntry(const char* keyword, const Property* entry);
    // A whole description, one statement a line: the system level
    // (parameters, IO interfaces, ports), then each instance block.
    static StringBase PrintMhs(const Mhs* mhs);

private:
    MhsInclusion();
};

}  // namespace KestHardwareTestUtils

#endif  // KESTHARDWARETESTUTILS_MHSINCLUSION_H
