// The text format: errors on standard error as compilers write them, and
// each command's answer on standard output as a person reads it.
#ifndef KEST_MHS_TEXTOUTPUT_H
#define KEST_MHS_TEXTOUTPUT_H

#include "Tool.h"

#include <string>

namespace KestMhs {

// "SOURCE:LINE:COLUMN: error: TEXT", or "kest-mhs: SOURCE: TEXT" for a
// description that could not be read.
void WriteProblem(const Problem& problem);

// check's answer, "CONTAINER includes CONTAINED" ("includes, by the lax
// rules," under --lax), or with --absent "CONTAINER excludes ABSENT".
void WriteIncluded(const Description& container, const Description& contained, bool absent, bool lax);

// check's answer when it does not hold: the explanation, or a plain "does not
// include" ("does not exclude") when it has none, then a CONTAINED:LINE:
// line for each shortfall.
void WriteNotIncluded(const Description& container, const Description& contained, const StringBase& why,
                      const KestHardwareTestUtils::MhsShortfallList& shortfalls, bool absent);

// check's answer for an expectation that populates with warnings, which
// are not accepted: it fails, each warning named where it was written.
void WriteWarnedExpectation(const Description& container, const Description& expected, bool absent);

// diff's answer when the two differ: "--- FIRST" and "+++ SECOND", the
// explanation, then a FILE:LINE: line for each side of each difference it
// names.
void WriteDifferences(const Description& first, const Description& second, const StringBase& why,
                      const KestHardwareTestUtils::MhsDifferenceList& differences);

// Where a difference stands, as diff's lines name it: "in instance cpu_0: ",
// "instance uart_0: " for an instance as a whole, "at system level: ".
std::string DifferencePlace(const KestHardwareTestUtils::MhsDifference& difference);

// parse's answer: the description in the statement syntax.
void WriteDescription(const Description& description);

} // namespace KestMhs

#endif // KEST_MHS_TEXTOUTPUT_H
