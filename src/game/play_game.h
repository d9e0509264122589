#pragma once

#include "game/game_state.h"

namespace stakblok {

// One whole game: the set-up, the game loop and the end of the game. Returns when EndGame has
// finished; the main flow then starts again from its first step.
void PlayGame(Program& program);

}  // namespace stakblok
