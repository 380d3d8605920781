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
    // the check meets.
    static StringBase Explain(const Mhs* container, const Mhs* contained);
    // Empty exactly when MhsTestUtil::DoesMhsIncludeStr gives 1; when the
    // text's own population reports errors, those reports with the number of
    // the statement each was made at.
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
