#pragma once

#include <cmath>

#include "game/game_state.h"

namespace stakblok {

// A whole number from 1 to n drawn at random: floor(RandomUnit x n) + 1.
inline float RandomWhole(Program& program, float n) {
  return std::floor(program.platform.RandomUnit() * n) + 1;
}

}  // namespace stakblok
