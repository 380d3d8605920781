// kest-mhs fmt: each description laid out anew by the library's formatter,
// printed, checked, shown as a diff or written back in place.
#ifndef KEST_MHS_FMT_H
#define KEST_MHS_FMT_H

#include "Options.h"
#include "Tool.h"

#include <vector>

namespace KestMhs {

// Formats every description that populates without errors (nor, with
// --werror, warnings); one that does not is left as it is, its reports
// written, and the run ends with 2. Else 0, or with --check or --diff 1
// when a description would change.
int RunFmt(const Options& options, std::vector<Description>& descriptions);

} // namespace KestMhs

#endif // KEST_MHS_FMT_H
