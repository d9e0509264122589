#include "game/game_loop.h"

#include <cmath>

#include "draw/draw_block.h"
#include "draw/play_screen.h"
#include "game/end_game.h"
#include "game/landing.h"
#include "game/pieces.h"
#include "game/random_whole.h"
#include "game/rows.h"
#include "game/scoring.h"
#include "platform/keys.h"
#include "platform/rounding.h"
#include "platform/time.h"
#include "text/wait_seconds.h"

namespace stakblok {

namespace {

constexpr float kPreviewColumn = -5;
constexpr float kPreviewRow = 11;

enum class StepOutcome { kMoved, kLocks, kGameOver };

// The falling piece comes in at column floor(W / 2) of row 1; the next piece is chosen, different
// from it, turned once at random and shown in the preview.
void BringInPiece(Program& program) {
  GameState& game = *program.game;
  game.collided = false;
  game.currentPiece = game.nextPiece;
  DrawPiece(program, kPreviewColumn, kPreviewRow, game.currentPiece, kErased);
  do {
    game.nextPiece = RandomWhole(program, 7);
  } while (game.nextPiece == game.currentPiece);
  game.turnDirection = static_cast<Turn>(RoundToInt(RandomWhole(program, 2)));
  RotatePiece(program, game.nextPiece, game.turnDirection);
  DrawPiece(program, kPreviewColumn, kPreviewRow, game.nextPiece, kDrawn);
  game.pieceColumn = std::floor(program.options.boardWidth / 2);
  game.pieceRow = 1;
  game.spawnRow = 1;
}

// Whether fallDelay has passed since the last fall. At midnight the clock goes back to 0: the
// last fall then moves back a day with it, so the timer keeps running. Until the fall is due
// nothing but a key can end the wait, so the platform is told which reading it waits for.
bool FallIsDue(Program& program) {
  GameState& game = *program.game;
  program.platform.WatchClockFor(game.lastFallTime + game.fallDelay);
  const float now = program.platform.ClockSeconds();
  if (now < game.lastFallTime) {
    game.lastFallTime -= static_cast<float>(kSecondsPerDay);
  }
  return now > game.lastFallTime + game.fallDelay;
}

// Waits for a key or for the fall time. Keys read while the latch is on (typed during the last
// step) are dropped; the latch comes off when a read finds the keyboard empty.
void WaitForStep(Program& program) {
  GameState& game = *program.game;
  do {
    do {
      program.keyPressed = program.platform.ReadKey();
      if (program.keyPressed.empty()) {
        game.keyLatch = false;
      }
    } while (program.keyPressed.empty() && !FallIsDue(program));
  } while (game.keyLatch);
}

bool GameIsOver(const Program& program) {
  return program.keyPressed == keys::kEscape ||
         (program.game->timedGame && program.options.timeLimit <= 0);
}

// Space turns clockwise, Tab counter-clockwise; a turn that collides is undone.
void TurnPiece(Program& program) {
  GameState& game = *program.game;
  if (program.keyPressed == keys::kSpace) {
    game.turnDirection = Turn::kClockwise;
  } else if (program.keyPressed == keys::kTab) {
    game.turnDirection = Turn::kCounterClockwise;
  }
  if (game.turnDirection == Turn::kNone) {
    return;
  }
  RotatePiece(program, game.currentPiece, game.turnDirection);
  game.collided = PieceCollides(program, game.pieceColumn, game.pieceRow);
  if (game.collided) {
    RotatePiece(program, game.currentPiece, Reversed(game.turnDirection));
  }
}

void MoveSideways(Program& program) {
  GameState& game = *program.game;
  game.previousColumn = game.pieceColumn;
  if (program.keyPressed == keys::kLeft) {
    game.pieceColumn -= 1;
  } else if (program.keyPressed == keys::kRight) {
    game.pieceColumn += 1;
  }
}

// Down, or the fall time come meanwhile, makes one row of fall and starts the fall timer again.
void Fall(Program& program) {
  GameState& game = *program.game;
  if (program.keyPressed == keys::kHardDrop) {
    DropToRest(program);
    return;
  }
  if (program.keyPressed == keys::kDown || FallIsDue(program)) {
    game.pieceRow += 1;
    game.lastFallTime = program.platform.ClockSeconds();
  }
}

// One step on the key read: the piece is erased, turned, moved and let fall. A sideways move
// that collides is taken back; a collision left after that comes from the fall.
StepOutcome TakeStep(Program& program) {
  GameState& game = *program.game;
  game.keyLatch = true;
  game.turnDirection = Turn::kNone;
  DrawGhostPiece(program, kErased);
  DrawPiece(program, game.pieceColumn, game.pieceRow, game.currentPiece, kErased);
  if (GameIsOver(program)) {
    return StepOutcome::kGameOver;
  }
  TurnPiece(program);
  MoveSideways(program);
  Fall(program);
  game.collided = PieceCollides(program, game.pieceColumn, game.pieceRow);
  if (game.collided && game.pieceColumn != game.previousColumn) {
    game.pieceColumn = game.previousColumn;
    game.collided = PieceCollides(program, game.pieceColumn, game.pieceRow);
  }
  return game.collided ? StepOutcome::kLocks : StepOutcome::kMoved;
}

// Steps the falling piece until it locks or the game is over.
StepOutcome MoveFallingPiece(Program& program) {
  GameState& game = *program.game;
  for (;;) {
    DrawGhostPiece(program, kDrawn);
    DrawPiece(program, game.pieceColumn, game.pieceRow, game.currentPiece, kDrawn);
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
  GameState& game = *program.game;
  game.pieceRow -= 1;
  SettlePiece(program, game.pieceColumn, game.pieceRow, game.currentPiece);
  program.tally.score += kLockPoints;
  DrawPiece(program, game.pieceColumn, game.pieceRow, game.currentPiece, kDrawn);
  ShowCounters(program);
  program.platform.PlayTune(kLockOctave + game.effectTune);
  ClearFullRows(program, game.pieceRow);
  program.Tell(&GameWatch::PieceLocked);
}

}  // namespace

void RunGameLoop(Program& program) {
  GameState& game = *program.game;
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
