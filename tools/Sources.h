// Reading a description's bytes: a file, standard input or an inline text,
// and the names reports give each.
#ifndef KEST_MHS_SOURCES_H
#define KEST_MHS_SOURCES_H

#include "Tool.h"

#include <string>
#include <vector>

namespace KestMhs {

// Names the sources as reports give them: one -e text is <text>, several are
// numbered in the order given.
void NameSources(std::vector<Source>& sources);

// Reads `source` whole into `content`, a byte-order mark that starts it
// skipped. False when it cannot be read or holds a NUL byte, the reason
// appended to `problems`.
bool ReadSource(const Source& source, std::string& content, std::vector<Problem>& problems);

} // namespace KestMhs

#endif // KEST_MHS_SOURCES_H
