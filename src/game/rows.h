#pragma once

#include "game/game_state.h"

namespace stakblok {

// After a lock with the pivot on `row`: finds the full rows from row - 2 to row + 2 (within rows
// 1 to 19), and removes, counts and scores each one, raising the level and the fall speed.
void ClearFullRows(Program& program, float row);
// Flashes the full `row` with the points it earns, then moves every row above it down by one.
void RemoveRow(Program& program, float row);

}  // namespace stakblok
