#pragma once

#include "game/game_state.h"

namespace stakblok {

// A fresh game on a cleared screen: the walled board, the piece table as loaded, the counters at
// 0, the first next piece, the fall delay and time-limit mode from the options, the sound effects
// when they are on, the seconds tick started and the play screen drawn.
void SetUpGame(Program& program);

}  // namespace stakblok
