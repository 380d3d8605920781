// The github format: GitHub Actions' workflow commands, one a line, which
// the runner turns into annotations on the lines they name.
#ifndef KEST_MHS_GITHUBOUTPUT_H
#define KEST_MHS_GITHUBOUTPUT_H

#include "Tool.h"

#include <string>
#include <vector>

namespace KestMhs {

// A message as a workflow command carries it: '%', CR and LF escaped.
std::string GithubMessage(const std::string& text);
// A property's value (file=, title=): ':' and ',' escaped too.
std::string GithubProperty(const std::string& text);

// "::error file=F,line=L,col=C,title=kest-mhs::MESSAGE" for each error,
// shortfall and difference, ::warning for a warning and ::notice for a
// hint. A description from -e or standard input names no file: its source
// and place open the message instead.
void WriteCheckGithub(const KestHardwareTestUtils::MhsShortfallList* shortfalls, const Description* contained,
                      const std::vector<Problem>& problems, const std::vector<Source>& sources);
void WriteDiffGithub(const KestHardwareTestUtils::MhsDifferenceList* differences, const Description* first,
                     const Description* second, const std::vector<Problem>& problems,
                     const std::vector<Source>& sources);
void WriteParseGithub(const std::vector<Problem>& problems, const std::vector<Source>& sources);

} // namespace KestMhs

#endif // KEST_MHS_GITHUBOUTPUT_H
