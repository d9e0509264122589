// Temporary: lets the main-flow tests link until the game library lands. No test chooses
// "Play the Game" while this is in use; the file goes when the real game does.
#include "game/play_game.h"

namespace stakblok {

void PlayGame(Program&) {}

}  // namespace stakblok
