#pragma once

#include <string>
#include <vector>

#include "app/headless_options.h"
#include "app/run_program.h"

namespace stakblok {

// Runs `routine` on a fresh program on the virtual backend, with the options' settings file as
// its own: the script's keys and outputs at their times, then, once the routine has returned,
// stopped (the script ran out) or ended with a fatal error, the outputs the options ask for.
// Returns the exit status of RunProgram, or kExitFatal when an output could not be written (its
// message on standard error).
int RunHeadless(const HeadlessOptions& options, const Routine& routine);

// Plays the replay file the options name back with `routine` (the main flow) on the virtual
// machine, with the outputs the options ask for, and prints "score S lines L level V time T"
// for the game's end when it comes to it. A replay that cannot be read, is damaged, is of
// another version or does not reproduce ends with status 1 and a message on standard error.
int RunHeadlessReplay(const HeadlessOptions& options, const Routine& routine);

// The whole runner: reads the command line (without the program name) and runs `routine` with
// every game it plays recorded in replays/, or plays back the replay it names; --help (-h) and
// --version (-v), alone, print the usage or the version on standard output. A bad command line
// or script ends with status 2 and a message on standard error.
int RunHeadlessCommandLine(const std::vector<std::string>& arguments, const Routine& routine);

}  // namespace stakblok
