#pragma once

#include <array>
#include <optional>

#include "game/game_state.h"

namespace stakblok {

// The four cells of a piece relative to its pivot, in piece-table order.
struct PieceCells {
  std::array<float, 4> column{};
  std::array<float, 4> row{};
  bool operator==(const PieceCells&) const = default;
};

// Where to put a falling piece: its orientation and the column of its pivot.
struct Placement {
  PieceCells cells;
  float column = 0;
};

// The cells of `piece` as the piece table holds them now.
PieceCells CellsOf(const PieceTable& table, float piece);
// The cells after a quarter turn clockwise, as Space turns a piece: (x, y) -> (-y, x).
PieceCells TurnedClockwise(const PieceCells& cells);

// The place for the falling piece of `game` that leaves the best stack once it has dropped and
// its full rows are gone: low, without holes, wells or ragged edges (the weights of Dellacherie's
// and El-Tetris's well-known evaluation). Only places reachable by turning first and then moving
// sideways near the top are considered; none when there is no such place.
std::optional<Placement> ChoosePlacement(const GameState& game);

}  // namespace stakblok
