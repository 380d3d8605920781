// The commands of kest-mhs and the run that picks one.
#ifndef KEST_MHS_COMMANDS_H
#define KEST_MHS_COMMANDS_H

namespace KestMhs {

// The whole run but for the flush of standard output: the command line read,
// the command found, its descriptions read and the command run. Returns the
// exit status.
int Run(int argc, char** argv);

} // namespace KestMhs

#endif // KEST_MHS_COMMANDS_H
