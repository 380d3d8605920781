// What exists only because the class's declaration and the list of exports
// require it: the class's own constructors and assignment, the split and the
// driver of statement lists that the population no longer goes through, the
// three checks of one step each, and the two copy assignments that the
// toolset's utility classes leave to this library.
#include "Inclusion.h"
#include "Parser.h"

#include <KestHardwareTestUtils/MhsTestUtil.h>

namespace KestHardwareTestUtils {

MhsTestUtil::MhsTestUtil() {}

MhsTestUtil::MhsTestUtil(const MhsTestUtil&) {}

MhsTestUtil::~MhsTestUtil() {}

const MhsTestUtil& MhsTestUtil::operator=(const MhsTestUtil&)
{
    return *this;
}

// Every ';' ends one statement, which may be empty; what follows the last
// ';' is one more statement when there is any.
int MhsTestUtil::BreakStringIntoLines(StringBase text, std::vector<StringBase>& statements)
{
    const char* const begin = text.GetString();
    const char* const end = begin + text.GetLength();
    for (const char* p = begin; p != end;) {
        std::size_t width = 0;
        const char* const stop = driver::StatementEnd(p, end, false, width);
        statements.emplace_back(p, static_cast<std::size_t>(stop - p));
        p = stop + width;
    }
    return 0;
}

int MhsTestUtil::ParseStringLines(std::vector<StringBase>& statements, Mhs* mhs)
{
    return driver::ParseStatements(statements, mhs);
}

unsigned char MhsTestUtil::CheckSubProperties(const Property* contained, const Property* container)
{
    return internal::SubPropertiesIncluded(contained, container) ? 1 : 0;
}

unsigned char MhsTestUtil::CheckGlobalProperties(const Mhs* contained, const Mhs* container,
                                                 Mhs::NodeType kind)
{
    return internal::SystemKindIncluded(contained, container, kind) ? 1 : 0;
}

unsigned char MhsTestUtil::CheckInstanceProperties(const MhsInst* contained, const MhsInst* container,
                                                   MhsInst::NodeType kind)
{
    return internal::InstanceKindIncluded(contained, container, kind) ? 1 : 0;
}

} // namespace KestHardwareTestUtils

KEST_HWTU_API KestHardware::HwPortUtil& KestHardware::HwPortUtil::operator=(const HwPortUtil&)
{
    return *this;
}

KEST_HWTU_API KestHardware::ParseMhs& KestHardware::ParseMhs::operator=(const ParseMhs&)
{
    return *this;
}
