#pragma once

#include "game/game_state.h"

namespace stakblok {

// Closes a game: stops the seconds tick, runs the curtain over the board, types the verdict
// against the stored record and waits for Enter; after a new record, takes the player's name and
// saves the file.
void EndGame(Program& program);

}  // namespace stakblok
