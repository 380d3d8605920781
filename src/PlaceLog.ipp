// The words of a place log: its places on a first line, and each as a
// heading.
#include "PlaceLog.h"

#include "Printer.h"

namespace KestHardwareTestUtils {
namespace internal {

namespace {

// A first line names this many places at most.
const std::size_t kPlacesShown = 8;

} // namespace

void AppendPlaceSummary(StringBase& out, const std::vector<PlaceGroup>& groups)
{
    for (std::size_t i = 0; i < groups.size() && i < kPlacesShown; ++i) {
        const PlaceGroup& group = groups[i];
        if (i != 0) out += ", ";
        if (group.place.where == Place::OF_ITS_OWN) {
            out += group.place.label;
            continue;
        }
        out += Number(group.count);
        if (group.place.where == Place::IN_INSTANCE) {
            out += " in ";
            out += group.place.label;
        } else {
            out += " at system level";
        }
    }
    if (groups.size() > kPlacesShown) {
        out += " and ";
        out += Number(groups.size() - kPlacesShown);
        out += " more places";
    }
}

void AppendPlaceHeading(StringBase& out, const Place& place)
{
    if (place.where == Place::IN_INSTANCE) out += "in ";
    if (place.where == Place::AT_SYSTEM_LEVEL)
        out += "at system level";
    else
        out += place.label;
    out += ':';
}

} // namespace internal
} // namespace KestHardwareTestUtils
