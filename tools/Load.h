// Populating the descriptions read, and finding in a population's record
// where it made a component.
#ifndef KEST_MHS_LOAD_H
#define KEST_MHS_LOAD_H

#include "Options.h"
#include "Tool.h"

#include <vector>

namespace KestMhs {

// Populates every description in turn, so that every error of each is shown
// at once, and returns their errors and warnings. With --trace the library's
// traces go to standard error as they come; in text, each description's
// errors and warnings follow its traces as soon as it is populated.
std::vector<Problem> PopulateAll(const Options& options, std::vector<Description>& descriptions);

// Whether `problems` keep a command from answering: an error, or with
// --werror a warning too.
bool Fails(const std::vector<Problem>& problems, bool werror);

struct Position {
    int line = 0; // 0 when the population did not make the component
    int column = 0;
};

// Where `record`'s population made `comp`.
Position PositionOf(const MhsPopulation& record, const KestBase::PsfComp* comp);

} // namespace KestMhs

#endif // KEST_MHS_LOAD_H
