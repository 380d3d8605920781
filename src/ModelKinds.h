// The kinds of entries that the checks, the printer and the copy read, in
// the order they read them, and the keyword each is written with.
// Internal: neither installed nor exported.
#ifndef KESTHARDWARETESTUTILS_MODELKINDS_H
#define KESTHARDWARETESTUTILS_MODELKINDS_H

#include <KestHardwareTestUtils/MhsTestUtil.h>

namespace KestHardwareTestUtils {
namespace internal {

// An instance's kinds in the order the checks compare them.
constexpr MhsInst::NodeType kInstanceKinds[] = {MhsInst::NODE_PARAMETER, MhsInst::NODE_BUS_INTERFACE,
                                                MhsInst::NODE_IO_INTERFACE, MhsInst::NODE_PORT};
// The system level's kinds, likewise: it has no bus interfaces.
constexpr Mhs::NodeType kSystemKinds[] = {Mhs::NODE_PARAMETER, Mhs::NODE_IO_INTERFACE, Mhs::NODE_PORT};

inline const char* KindKeyword(KestHardware::NodeKinds::NodeType kind)
{
    switch (kind) {
    case Mhs::NODE_PARAMETER: return "PARAMETER";
    case Mhs::NODE_PORT: return "PORT";
    case Mhs::NODE_BUS_INTERFACE: return "BUS_INTERFACE";
    case Mhs::NODE_IO_INTERFACE: return "IO_INTERFACE";
    default: return "ENTRY";
    }
}

// An instance lists its entries as properties, a description as
// components; the entries of the kinds above are properties in both.
inline const Property* AsProperty(const Property* p)
{
    return p;
}
inline const Property* AsProperty(const KestBase::PsfComp* c)
{
    return static_cast<const Property*>(c);
}

} // namespace internal
} // namespace KestHardwareTestUtils

#endif // KESTHARDWARETESTUTILS_MODELKINDS_H
