#pragma once

#include "core/program.h"

namespace stakblok {

// The program: start-up, the main menu and its screens, games, until the player quits.
void RunMainFlow(Program& program);

}  // namespace stakblok
