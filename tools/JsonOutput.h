// The JSON format: one document on standard output per run that gets as far
// as reading its descriptions, written as it is made.
#ifndef KEST_MHS_JSONOUTPUT_H
#define KEST_MHS_JSONOUTPUT_H

#include "Options.h"
#include "Tool.h"

#include <vector>

namespace KestMhs {

// check's document, its answer `holds`. Without shortfalls (and
// `contained`, the expectation) there is no answer: a description has errors
// or could not be read, `problems` says which.
void WriteCheckDocument(const Options& options, const KestHardwareTestUtils::MhsShortfallList* shortfalls,
                        bool holds, const Description* contained, const std::vector<Problem>& problems);

// diff's document. Without differences (and the descriptions) there is no
// answer, as for check.
void WriteDiffDocument(const KestHardwareTestUtils::MhsDifferenceList* differences, const Description* first,
                       const Description* second, const std::vector<Problem>& problems);

// parse's document; without `description` (one that could not be read) its
// description is null.
void WriteParseDocument(const Description* description, const std::vector<Problem>& problems);

} // namespace KestMhs

#endif // KEST_MHS_JSONOUTPUT_H
