// Finding the files of golden descriptions under folders: received files,
// temporary files a killed writer left, and golden files, and reading and
// populating one of them as the golden commands do.
#ifndef KEST_MHS_GOLDENFOLDERS_H
#define KEST_MHS_GOLDENFOLDERS_H

#include "Tool.h"

#include <string>
#include <vector>

namespace KestMhs {

struct GoldenFiles {
    std::vector<std::string> received;    // each *.received* file
    std::vector<std::string> temporaries; // NAME.<pid>.tmp of no running process
    std::vector<std::string> goldens;     // each *.mhs that is no received file
};

// Walks each folder recursively, skipping hidden folders and following no
// symbolic link; the paths as the folder was named ("." left out), sorted.
// False, with the reason on standard error, when a folder cannot be walked.
bool FindGoldenFiles(const std::vector<std::string>& folders, GoldenFiles& found);

// Reads and populates the file into `d`, whose source it sets to `source`;
// false, the reason on standard error, when it cannot be read. Its errors
// and warnings are written to standard error and returned.
bool LoadGoldenFile(Source& source, Description& d, std::vector<Problem>& problems);

} // namespace KestMhs

#endif // KEST_MHS_GOLDENFOLDERS_H
