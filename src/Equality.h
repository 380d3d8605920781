// The equality walk behind Equals, Differences and ExplainDifferences, and
// the log it notes differences in. Internal: neither installed nor exported.
#ifndef KESTHARDWARETESTUTILS_EQUALITY_H
#define KESTHARDWARETESTUTILS_EQUALITY_H

#include "PlaceLog.h"

#include <KestHardwareTestUtils/MhsInclusion.h>

#include <cstddef>
#include <vector>

namespace KestHardwareTestUtils {
namespace internal {

// Where a difference stands: in an instance both sides hold, an instance
// that one side lacks as a whole (a place of its own), or the system level.
// Each place the walk enters has an id of its own, so that two places of
// one label (two instances of one name) stay apart.
struct DifferencePlace {
    Place place;
    StringBase instance; // the instance's name, empty when it has none
};

// The differences of one comparison: every one counted, by place, and the
// first few described in full.
using DifferenceLog = PlaceLog<MhsDifference>;

// Whether the two descriptions are equal. Without a log it stops at the
// first difference; with one it goes on and notes every difference there.
bool WalkEquality(const Mhs* first, const Mhs* second, DifferenceLog* log);

} // namespace internal
} // namespace KestHardwareTestUtils

#endif // KESTHARDWARETESTUTILS_EQUALITY_H
