// What the population entries share with the text checks: a population
// that only counts its reports.
// Internal: neither installed nor exported.
#ifndef KESTHARDWARETESTUTILS_POPULATION_H
#define KESTHARDWARETESTUTILS_POPULATION_H

#include <KestHardwareTestUtils/MhsPopulation.h>

namespace KestHardwareTestUtils {
namespace internal {

struct PopulationCounts {
    int errors = 0;
    int warnings = 0;
};

// Populates `mhs` from `text` in `form`; what this population reported,
// whatever the shared counter held before.
PopulationCounts PopulateCounting(const StringBase& text, Mhs* mhs, MhsTextForm form);

} // namespace internal
} // namespace KestHardwareTestUtils

#endif // KESTHARDWARETESTUTILS_POPULATION_H
