#pragma once

#include "game/game_state.h"

namespace stakblok {

// Runs a set-up game from its first piece until it ends (Escape, the time limit used up, or a
// piece locked on the row where it came in), then EndGame.
void RunGameLoop(Program& program);

}  // namespace stakblok
