/*
 * Advances the game's clock by a second and prints it, counting the time limit down in the options
 * themselves.
 */
#include "game/second_tick.h"

namespace stakblok {

void OnSecondTick(Program& program) {
  Platform& platform = program.platform;
  GameState& game = *program.game;
  platform.SetTextColour(49);
  program.tally.elapsedSeconds += 1;
  if (game.timedGame) {
    program.options.timeLimit -= 1;
    // Tests for exactly 0, so ticks that take the limit below it stay silent.
    if (program.options.timeLimit == 0) {
      platform.PlayTune(game.timeUpTune);
    }
  }
  platform.Locate(20, 6);
  platform.PrintNumber(program.tally.elapsedSeconds, true);
}

}  // namespace stakblok
