// Filling a hardware description from a semicolon-separated text, and asking
// whether one description includes another.
#ifndef KESTHARDWARETESTUTILS_MHSTESTUTIL_H
#define KESTHARDWARETESTUTILS_MHSTESTUTIL_H

#include <KestHardware/Hardware.h>
#include <KestHardwareTestUtils/Export.h>

#include <vector>

namespace KestHardwareTestUtils {

typedef Port::StringBase<char> StringBase;
using KestBase::Property;
using KestHardware::Mhs;
using KestHardware::MhsInst;

// Static operations only; the class is never instantiated.
class KEST_HWTU_API MhsTestUtil {
public:
    // Parses `text`, statements separated by ';', into `mhs`, which must be a
    // live description. Every problem is reported through
    // KestBase::BaseParser::PARSEERR and parsing goes on. Returns the shared
    // error counter afterwards, which includes the errors of earlier parses
    // in the process.
    static int PopulateMhsFromString(StringBase text, Mhs* mhs);

    // 1 when `container` includes `contained`, else 0.
    static unsigned char DoesMhsIncludeMhs(const Mhs* container, const Mhs* contained);
    // 1 when `text` populates without an error of its own and `container`
    // includes what it describes, else 0.
    static unsigned char DoesMhsIncludeStr(const Mhs* container, StringBase text);

private:
    static int ParseStringLines(std::vector<StringBase>& statements, Mhs* mhs);
    static int BreakStringIntoLines(StringBase text, std::vector<StringBase>& statements);
    static unsigned char CheckSubProperties(const Property* contained, const Property* container);
    static unsigned char CheckGlobalProperties(const Mhs* contained, const Mhs* container,
                                               Mhs::NodeType kind);
    static unsigned char CheckInstanceProperties(const MhsInst* contained, const MhsInst* container,
                                                 MhsInst::NodeType kind);

    MhsTestUtil();
    MhsTestUtil(const MhsTestUtil& other);
    ~MhsTestUtil();
    const MhsTestUtil& operator=(const MhsTestUtil& other);
};

} // namespace KestHardwareTestUtils

#endif // KESTHARDWARETESTUTILS_MHSTESTUTIL_H
