// The SARIF 2.1.0 format: one log on standard output per run, with one run
// of kest-mhs whose rules are the kinds of what it finds, for code scanning
// services and editors' SARIF viewers.
#ifndef KEST_MHS_SARIFOUTPUT_H
#define KEST_MHS_SARIFOUTPUT_H

#include "Tool.h"

#include <string>
#include <vector>

namespace KestMhs {

// Each writer is given the run's sources, to place the problems it writes.
// check's log: each error and warning, then each shortfall, as a result.
// Without shortfalls a description has errors or could not be read.
void WriteCheckSarif(const KestHardwareTestUtils::MhsShortfallList* shortfalls, const Description* contained,
                     const std::vector<Problem>& problems, const std::vector<Source>& sources);

// diff's log: the errors and warnings, then each difference.
void WriteDiffSarif(const KestHardwareTestUtils::MhsDifferenceList* differences, const Description* first,
                    const Description* second, const std::vector<Problem>& problems,
                    const std::vector<Source>& sources);

// parse's log: its errors and warnings.
void WriteParseSarif(const std::vector<Problem>& problems, const std::vector<Source>& sources);

// A path as a URI reference: '/' for '\', and every byte outside the
// unreserved characters and '/' percent-encoded (a drive's ':' too, but in
// an absolute path's "file:///C:/").
std::string UriOfPath(const std::string& path, bool absolute);

} // namespace KestMhs

#endif // KEST_MHS_SARIFOUTPUT_H
