#pragma once

#include "game/game_state.h"

namespace stakblok {

// Run once a second during a game: counts a second of play and prints it in colour 49 from
// column 6 of row 20; in a timed game counts the time limit down and sounds the time-up tune
// when it reaches 0. Leaves the colour at 49 and the cursor at the start of row 21.
void OnSecondTick(Program& program);

}  // namespace stakblok
