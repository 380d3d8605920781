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

// A difference of an entry, or of an instance as a whole, at `place`; a
// side that lacks it is null.
MhsDifference DescribeEntryDifference(MhsDifference::What what, KestHardware::NodeKinds::NodeType kind,
                                      const Property* first, const Property* second,
                                      const DifferencePlace& place);
MhsDifference DescribeInstanceDifference(MhsDifference::What what, const MhsInst* first,
                                         const MhsInst* second, const DifferencePlace& place);

// "differs in N entries: ..." with each place's differences, as
// ExplainDifferences says them.
StringBase DescribeDifferences(const DifferenceLog& log);

} // namespace internal
} // namespace KestHardwareTestUtils

#endif // KESTHARDWARETESTUTILS_EQUALITY_H
