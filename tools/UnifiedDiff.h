// A unified diff of two texts, line by line, as `diff -u` writes one and
// `patch` reads it.
#ifndef KEST_MHS_UNIFIEDDIFF_H
#define KEST_MHS_UNIFIEDDIFF_H

#include <string>

namespace KestMhs {

// The hunks that turn `before` into `after`, with three lines of context and
// the "--- " and "+++ " lines naming them; empty when the two are equal.
// Not always the shortest diff: each change is matched within a window of
// lines, so that a text whose every line changes costs no more than one
// whose few do.
std::string UnifiedDiff(const std::string& before, const std::string& after, const std::string& before_name,
                        const std::string& after_name);

} // namespace KestMhs

#endif // KEST_MHS_UNIFIEDDIFF_H
