/*
 * Runs one game, setting up its state before the loop starts.
 */
#include "game/play_game.h"

#include "game/game_loop.h"
#include "game/game_setup.h"

namespace stakblok {

void PlayGame(Program& program) {
  SetUpGame(program);
  RunGameLoop(program);
}

}  // namespace stakblok
