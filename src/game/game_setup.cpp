#include "game/game_setup.h"

#include "draw/draw_block.h"
#include "draw/play_screen.h"
#include "game/fall_delay.h"
#include "game/pieces.h"
#include "game/random_whole.h"
#include "game/second_tick.h"
#include "platform/rounding.h"

namespace stakblok {

namespace {

constexpr char kInfinity[] = "\xEC";

// The sound effects; with sound off they stay empty, so every effect is silent.
void SetEffectTunes(GameState& game) {
  game.effectTune = "mll64cdc";
  game.timeUpTune = "mbmso4l14ccmlfmsfcf";
  game.lostTune = "mbmso4l18dcdcdd#dcd";
  game.wonTune = "mbmso4l14eeemleemsemlccmscmlddmsdmlemsedmlee";
  game.recordTune = "mbo4l14mldmsddmldmscdmld#msd#d#d#dd#mlffmsa#mla#a#a#a#a#msa#g#g#g#mla#a#";
}

}  // namespace

void SetUpGame(Program& program) {
  Platform& platform = program.platform;
  GameState& game = *program.game;
  const Options& options = program.options;
  platform.ClearScreen();
  game.board = WalledBoard(RoundToInt(options.boardWidth));
  LoadPieceTable(game.pieceTable);
  program.tally.lineCount = 0;
  program.tally.score = 0;
  game.nextPiece = RandomWhole(program, 7);
  game.timedGame = options.timeLimit > 0;
  program.tally.elapsedSeconds = 0;
  SetBlockOutline(program);
  game.startLevel = options.level;
  game.startTimeLimit = options.timeLimit;
  game.fallDelay = FallDelayFor(options.level);
  platform.StartSecondTick([&program] { OnSecondTick(program); });
  // Stands in the time display, in the colour the menu cursor left, until the first tick.
  platform.Locate(20, 7);
  platform.PrintText(kInfinity, true);
  if (options.soundFx == Options::kSoundOn) {
    SetEffectTunes(game);
  }
  DrawPlayScreen(program);
  ShowCounters(program);
}

}  // namespace stakblok
