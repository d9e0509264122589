#pragma once

#include <string>

#include "core/program.h"
#include "game/board.h"

namespace stakblok {

// A quarter turn of a piece: none, counter-clockwise (Tab) or clockwise (Space). The numbers are
// those the next piece's random turn draws (1 or 2).
enum class Turn { kNone = 0, kCounterClockwise = 1, kClockwise = 2 };

constexpr Turn Reversed(Turn turn) {
  return turn == Turn::kClockwise          ? Turn::kCounterClockwise
         : turn == Turn::kCounterClockwise ? Turn::kClockwise
                                           : Turn::kNone;
}

// Everything one game keeps but its tally (score, lines, seconds: core/program.h).
struct GameState {
  Board board;
  PieceTable pieceTable;
  float currentPiece = 0;
  float nextPiece = 0;
  float pieceColumn = 0;
  float pieceRow = 0;
  float spawnRow = 0;
  float previousColumn = 0;
  Turn turnDirection = Turn::kNone;
  bool collided = false;
  bool keyLatch = false;  // keys read while it is on (typed during the last step) are dropped
  float lastFallTime = 0;
  float fallDelay = 0;
  bool timedGame = false;
  float startLevel = 0;
  float startTimeLimit = 0;
  float rowsThisLock = 0;
  float rowPoints = 0;
  std::string effectTune;
  std::string timeUpTune;
  std::string lostTune;
  std::string wonTune;
  std::string recordTune;
};

}  // namespace stakblok
