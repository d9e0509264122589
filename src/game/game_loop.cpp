#include "game/game_loop.h"

#include <cmath>

#include "draw/play_screen.h"
#include "game/end_game.h"
#include "game/pieces.h"
#include "game/random_whole.h"
#include "game/rows.h"
#include "platform/keys.h"
#include "text/wait_seconds.h"

namespace stakblok {

namespace {

constexpr float kPreviewColumn = -5;
constexpr float kPreviewRow = 11;
constexpr float kSecondsPerDay = 86400;

enum class StepOutcome { kMoved, kLocks, kGameOver };

// The falling piece comes in at column floor(W / 2) of row 1; the next piece is chosen, different
// from it, turned once at random and shown in the preview.
void BringInPiece(Program& program) {
  GameState& game = program.game;
  game.collided = 0;
  game.currentPiece = game.nextPiece;
  DrawPiece(program, kPreviewColumn, kPreviewRow, game.currentPiece, 0);
  do {
    game.nextPiece = RandomWhole(program, 7);
  } while (game.nextPiece == game.currentPiece);
  game.turnDirection = RandomWhole(program, 2);
  RotatePiece(program, game.nextPiece, game.turnDirection);
  DrawPiece(program, kPreviewColumn, kPreviewRow, game.nextPiece, 1);
  game.pieceColumn = std::floor(program.options.boardWidth / 2);
  game.pieceRow = 1;
  game.spawnRow = 1;
}

// Whether fallDelay has passed since the last fall. At midnight the clock goes back to 0: the
// last fall then moves back a day with it, so the timer keeps running. Until the fall is due
// nothing but a key can end the wait, so the platform is told which reading it waits for.
bool FallIsDue(Program& program) {
  GameState& game = program.game;
  program.platform.WatchClockFor(game.lastFallTime + game.fallDelay);
  const float now = program.platform.ClockSeconds();
  if (now < game.lastFallTime) {
    game.lastFallTime -= kSecondsPerDay;
  }
  return now > game.lastFallTime + game.fallDelay;
}

// Waits for a key or for the fall time. Keys read while the latch is on (typed during the last
// step) are dropped; the latch comes off when a read finds the keyboard empty.
void WaitForStep(Program& program) {
  GameState& game = program.game;
  do {
    do {
      program.keyPressed = program.platform.ReadKey();
      if (program.keyPressed.empty()) {
        game.keyLatch = 0;
      }
    } while (program.keyPressed.empty() && !FallIsDue(program));
  } while (game.keyLatch == 1);
}

bool GameIsOver(const Program& program) {
  return program.keyPressed == keys::kEscape ||
         (program.game.timedGame == 1 && program.options.timeLimit <= 0);
}

// Space turns clockwise, Tab counter-clockwise; a turn that collides is undone.
void TurnPiece(Program& program) {
  GameState& game = program.game;
  if (program.keyPressed == keys::kSpace) {
    game.turnDirection = 2;
  } else if (program.keyPressed == keys::kTab) {
    game.turnDirection = 1;
  }
  if (game.turnDirection == 0) {
    return;
  }
  RotatePiece(program, game.currentPiece, game.turnDirection);
  PieceCollides(program, game.pieceColumn, game.pieceRow, game.collided);
  if (game.collided == 1) {
    RotatePiece(program, game.currentPiece, 3 - game.turnDirection);
  }
}

void MoveSideways(Program& program) {
  GameState& game = program.game;
  game.previousColumn = game.pieceColumn;
  if (program.keyPressed == keys::kLeft) {
    game.pieceColumn -= 1;
  } else if (program.keyPressed == keys::kRight) {
    game.pieceColumn += 1;
  }
}

// Down, or the fall time come meanwhile, makes one row of fall and starts the fall timer again.
void Fall(Program& program) {
  GameState& game = program.game;
  if (program.keyPressed == keys::kDown || FallIsDue(program)) {
    game.pieceRow += 1;
    game.lastFallTime = program.platform.ClockSeconds();
  }
}

// One step on the key read: the piece is erased, turned, moved and let fall. A sideways move
// that collides is taken back; a collision left after that comes from the fall.
StepOutcome TakeStep(Program& program) {
  GameState& game = program.game;
  game.keyLatch = 1;
  game.turnDirection = 0;
  DrawPiece(program, game.pieceColumn, game.pieceRow, game.currentPiece, 0);
  if (GameIsOver(program)) {
    return StepOutcome::kGameOver;
  }
  TurnPiece(program);
  MoveSideways(program);
  Fall(program);
  PieceCollides(program, game.pieceColumn, game.pieceRow, game.collided);
  if (game.collided == 1 && game.pieceColumn != game.previousColumn) {
    game.pieceColumn = game.previousColumn;
    PieceCollides(program, game.pieceColumn, game.pieceRow, game.collided);
  }
  return game.collided == 1 ? StepOutcome::kLocks : StepOutcome::kMoved;
}

// Steps the falling piece until it locks or the game is over.
StepOutcome MoveFallingPiece(Program& program) {
  GameState& game = program.game;
  for (;;) {
    DrawPiece(program, game.pieceColumn, game.pieceRow, game.currentPiece, 1);
    game.previousColumn = game.pieceColumn;
    WaitForStep(program);
    if (const StepOutcome outcome = TakeStep(program); outcome != StepOutcome::kMoved) {
      return outcome;
    }
  }
}

// The piece settles one row above the fall that collided and earns 10 points; then its full
// rows are removed.
void LockPiece(Program& program) {
  GameState& game = program.game;
  game.pieceRow -= 1;
  SettlePiece(program, game.pieceColumn, game.pieceRow, game.currentPiece);
  game.score += 10;
  DrawPiece(program, game.pieceColumn, game.pieceRow, game.currentPiece, 1);
  ShowCounters(program);
  program.platform.PlayTune("o2" + game.effectTune);
  ClearFullRows(program, game.pieceRow);
  program.Tell(&GameWatch::PieceLocked);
}

}  // namespace

void RunGameLoop(Program& program) {
  GameState& game = program.game;
  for (;;) {
    BringInPiece(program);
    if (MoveFallingPiece(program) == StepOutcome::kGameOver) {
      break;
    }
    LockPiece(program);
    if (game.pieceRow == game.spawnRow) {
      break;
    }
    WaitSeconds(program, 0.2f);
  }
  EndGame(program);
}

}  // namespace stakblok
