#pragma once

#include <vector>

#include "platform/rounding.h"

namespace stakblok {

// The board: columns 0 to W + 1 and rows -2 to 21 of numbers (0 empty, 1 wall or floor, 1 to 7
// a settled block of that piece). Indices are rounded to the nearest integer, ties to even.
class Board {
 public:
  static constexpr int kTopRow = -2;
  static constexpr int kBottomRow = 21;
  static constexpr int kFloorRow = 20;
  static constexpr int kLowestRow = kFloorRow - 1;  // the lowest row a block can rest in

  Board() = default;
  // An empty board (all 0) for `width` playing columns.
  explicit Board(int width);

  int Width() const { return width_; }
  float& At(float column, float row) { return cells_[Index(column, row)]; }
  float At(float column, float row) const { return cells_[Index(column, row)]; }

 private:
  int Index(float column, float row) const;

  int width_ = 0;
  std::vector<float> cells_;
};

// The board of a new game: 1 in columns 0 and W + 1 of rows 1 to 21 and in every column of row
// 20 (the walls and the floor), 0 everywhere else.
Board WalledBoard(int width);

// Two rows of 28 offsets: row 1 column offsets, row 2 row offsets; piece k (1 to 7) owns cells
// 4k - 3 to 4k of both rows. Cells are numbered from 1.
struct PieceTable {
  float columnOffset[29] = {};
  float rowOffset[29] = {};
};

}  // namespace stakblok
