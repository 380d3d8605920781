// What the population entries share with the text checks: the lock that
// serialises populations, and a population that only counts its reports.
// Internal: neither installed nor exported.
#ifndef KESTHARDWARETESTUTILS_POPULATION_H
#define KESTHARDWARETESTUTILS_POPULATION_H

#include <KestHardwareTestUtils/MhsPopulation.h>

#include <mutex>

namespace KestHardwareTestUtils {
namespace internal {

// The parser's state and the parser services' counters are process-wide:
// populations run one at a time, whichever thread asks.
std::mutex& PopulationLock();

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
