// Export.h compiles on its own: included first.
#include <KestHardwareTestUtils/Export.h>

#ifndef KEST_HWTU_API
#error "Export.h must define KEST_HWTU_API"
#endif

namespace {
class KEST_HWTU_API ExportMarkCompiles {};
} // namespace
