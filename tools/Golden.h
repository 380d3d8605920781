// kest-mhs golden: pending, review, accept, reject and unreferenced, over
// the golden and received files of MatchesGoldenMhs.
#ifndef KEST_MHS_GOLDEN_H
#define KEST_MHS_GOLDEN_H

#include "Options.h"

namespace KestMhs {

// The golden command named by the first operand after "golden", the other
// operands being its folders or files. Returns the exit status.
int RunGolden(const Options& options);

} // namespace KestMhs

#endif // KEST_MHS_GOLDEN_H
