// The command line of kest-mhs: options and operands, read with getopt_long
// in the GNU manner, and the complaint a usage error ends with.
#ifndef KEST_MHS_OPTIONS_H
#define KEST_MHS_OPTIONS_H

#include "Colour.h"
#include "Tool.h"

#include <cstddef>
#include <string>
#include <vector>

namespace KestMhs {

struct Options {
    bool allow_any_property = false;
    bool trace = false;
    bool quiet = false;
    bool strict = true;           // check: no lax rule; --lax and --strict, the last one wins
    bool accept_warnings = false; // check: a warning of CONTAINED fails it unless this is set
    bool absent = false;          // check: whether nothing of the second is in the first
    bool werror = false;          // a warning fails as an error does, whatever else is set
    // check, diff: what matters in the comparison (MhsCheckOptions::ignore,
    // placeholders, numeric_values).
    std::vector<std::string> ignore; // --ignore=PATTERN, each in the order given
    bool placeholders = false;
    bool numeric = false;
    // check, diff: how many shortfalls (differences) the explanation names,
    // 0 for every one; the JSON document names every one unless given.
    std::size_t max_shortfalls = 20;
    bool max_shortfalls_given = false;
    Format format = FORMAT_TEXT;
    bool all = false;             // golden accept and reject: every received file under "."
    bool delete_files = false;    // golden unreferenced: remove what it lists
    std::string references;       // golden unreferenced: the folder of the lists
    ColorMode color = COLOR_AUTO; // the text format's colours
    // fmt: name each description that would change, show the change as a
    // unified diff, or rewrite each file in place.
    bool fmt_check = false;
    bool fmt_diff = false;
    bool fmt_in_place = false;
    std::string command; // the first operand, as typed
    std::vector<Source> sources;
    // The options given, in order, by the code of the form typed: the
    // command they are given to must take each.
    std::vector<int> given;
};

// Options may stand anywhere; "--" ends them, and what follows it is
// operands, "-" standard input still. The sources come back named as
// reports name them. Returns -1 to go on, or the exit status when the run
// ends here (--help, --version, a usage error).
int ParseArguments(int argc, char** argv, Options& options);

// -1 when `options.command` takes every option given (or is no command), else
// the status of the usage error that names the first it does not take.
int RefuseOptionsNotFor(const Options& options);

// Writes `message` and the pointer to --help on standard error, and returns
// the status of a usage error.
int UsageError(const std::string& message);

} // namespace KestMhs

#endif // KEST_MHS_OPTIONS_H
