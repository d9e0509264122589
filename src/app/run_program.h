#pragma once

#include <functional>

#include "core/program.h"

namespace stakblok {

using Routine = std::function<void(Program&)>;

// The exit statuses of the program's entry points.
inline constexpr int kExitEnded = 0;     // the routine returned, or was stopped (StopProgram)
inline constexpr int kExitFatal = 1;     // a fatal error, reported on the screen and standard error
inline constexpr int kExitBadInput = 2;  // a bad command line, or a bad headless script

// Runs `routine` on a fresh program on `platform`, with the system's file operations watched by
// the platform (a wait for a lock ends on a quit request), and gives the exit status of its
// ending.
int RunProgram(Platform& platform, const Routine& routine);

}  // namespace stakblok
