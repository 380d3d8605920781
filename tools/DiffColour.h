// The colours of diff's explanation and of fmt --diff: what only the first
// holds red, what only the second holds green, and within a change the
// value or the sub-properties that differ marked.
#ifndef KEST_MHS_DIFFCOLOUR_H
#define KEST_MHS_DIFFCOLOUR_H

#include "Tool.h"

#include <string>

namespace KestMhs {

// ExplainDifferences' text, each "- " and "+ " line painted, a change's
// pair marked where it differs; `differences` tells the changes.
std::string PaintedDifferences(const std::string& why,
                               const KestHardwareTestUtils::MhsDifferenceList& differences);

// One side of a difference as diff's FILE:LINE: lines write it after the
// place: "- STATEMENT" or "+ STATEMENT".
std::string PaintedSide(char sign, const std::string& rest);

// A unified diff with its file lines bold, its hunk lines, and its removed
// and added lines painted.
std::string PaintedUnifiedDiff(const std::string& diff);

} // namespace KestMhs

#endif // KEST_MHS_DIFFCOLOUR_H
