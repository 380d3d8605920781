// One switch per command over the formats that write a document.
#include "Reports.h"

#include "GithubOutput.h"
#include "JsonOutput.h"
#include "SarifOutput.h"

namespace KestMhs {

// The default branch takes every format other than SARIF and GitHub, so a caller wanting text must
// not come here. `holds` reaches only the document writer; the other two show the answer by the
// shortfalls they list.
void WriteCheckReport(const Options& options, const KestHardwareTestUtils::MhsShortfallList* shortfalls,
                      bool holds, const Description* contained, const std::vector<Problem>& problems)
{
    switch (options.format) {
    case FORMAT_SARIF: WriteCheckSarif(shortfalls, contained, problems, options.sources); break;
    case FORMAT_GITHUB: WriteCheckGithub(shortfalls, contained, problems, options.sources); break;
    default: WriteCheckDocument(options, shortfalls, holds, contained, problems);
    }
}

// With `differences` set, both descriptions must be set too, since the SARIF writer dereferences
// them for each difference. With it null, only the problems are reported.
void WriteDiffReport(const Options& options, const KestHardwareTestUtils::MhsDifferenceList* differences,
                     const Description* first, const Description* second,
                     const std::vector<Problem>& problems)
{
    switch (options.format) {
    case FORMAT_SARIF: WriteDiffSarif(differences, first, second, problems, options.sources); break;
    case FORMAT_GITHUB: WriteDiffGithub(differences, first, second, problems, options.sources); break;
    default: WriteDiffDocument(differences, first, second, problems);
    }
}

// Only the document writer receives the description. SARIF and GitHub output carry the problems
// alone, so a clean parse gives a SARIF log with empty results.
void WriteParseReport(const Options& options, const Description* description,
                      const std::vector<Problem>& problems)
{
    switch (options.format) {
    case FORMAT_SARIF: WriteParseSarif(problems, options.sources); break;
    case FORMAT_GITHUB: WriteParseGithub(problems, options.sources); break;
    default: WriteParseDocument(description, problems);
    }
}

} // namespace KestMhs
