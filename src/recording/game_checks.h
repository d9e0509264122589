#pragma once

#include <string>

#include "core/program.h"

namespace stakblok {

// What a game ended with, as a replay reports it.
struct GameResult {
  float score = 0;
  float lines = 0;
  float level = 0;
  float time = 0;  // seconds played
};

// The game's figures as they stand.
GameResult ResultOf(const Program& program);
// "score S lines L level V time T".
std::string ResultLine(const GameResult& result);

// The values a recording keeps to be compared on replay: the score after each lock, and the
// four figures at the end of the game.
void CheckLock(Program& program);
void CheckGameEnd(Program& program);

}  // namespace stakblok
