// The statement syntax as the explanations, the shortfalls and PrintMhs
// write it. Internal: neither installed nor exported.
#ifndef KESTHARDWARETESTUTILS_PRINTER_H
#define KESTHARDWARETESTUTILS_PRINTER_H

#include <KestHardwareTestUtils/MhsTestUtil.h>

#include <cstddef>

namespace KestHardwareTestUtils {
namespace internal {

// What the entries of a block stand after, in a print and in a formatted
// text alike.
constexpr char kBlockIndent[] = "  ";

// "name = value", or "name =" for an empty value.
void AppendPair(StringBase& out, const StringBase& name, const StringBase& value);
// "KEYWORD name = value, sub = v, ..."
void AppendEntry(StringBase& out, const char* keyword, const Property* entry);
// "BEGIN ipname", or "BEGIN" for an empty IP name.
StringBase BeginStatement(const MhsInst* inst);
StringBase Number(std::size_t n);

} // namespace internal
} // namespace KestHardwareTestUtils

#endif // KESTHARDWARETESTUTILS_PRINTER_H
