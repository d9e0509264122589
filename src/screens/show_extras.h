#pragma once

#include "core/program.h"

namespace stakblok {

// The screen of the extras, opened by F2 from the main menu: the ghost piece on or off, the hard
// drop's key or off, and the key of each action, each change kept at once in the extras file
// (program.extrasFile, when there is one). The keys act as described while it is shown; returns
// on Escape with the chosen keys in force.
void ShowExtras(Program& program);

}  // namespace stakblok
