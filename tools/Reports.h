// The answer of check, diff and parse in the format asked for, when it is
// not text: one JSON document, one SARIF log, or GitHub workflow commands.
#ifndef KEST_MHS_REPORTS_H
#define KEST_MHS_REPORTS_H

#include "Options.h"
#include "Tool.h"

#include <vector>

namespace KestMhs {

// Without the answer (null), a description has errors or could not be
// read: the problems say which.
// check's answer is `holds`.
void WriteCheckReport(const Options& options, const KestHardwareTestUtils::MhsShortfallList* shortfalls,
                      bool holds, const Description* contained, const std::vector<Problem>& problems);
void WriteDiffReport(const Options& options, const KestHardwareTestUtils::MhsDifferenceList* differences,
                     const Description* first, const Description* second,
                     const std::vector<Problem>& problems);
void WriteParseReport(const Options& options, const Description* description,
                      const std::vector<Problem>& problems);

} // namespace KestMhs

#endif // KEST_MHS_REPORTS_H
