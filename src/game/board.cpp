#include "game/board.h"

#include <algorithm>

#include "core/option_table.h"

namespace stakblok {

namespace {

constexpr int kRowCount = Board::kBottomRow - Board::kTopRow + 1;
constexpr int kFirstWallRow = 1;

}  // namespace

// No game is wider than the widest board the options allow; a width beyond it (which no reader
// lets through) is held to it, so that the size of the cells cannot overflow.
Board::Board(int width)
    : width_(std::clamp(width, 0, static_cast<int>(kWidestBoard))),
      cells_(static_cast<std::size_t>(width_ + 2) * kRowCount, 0.0f) {}

// The game only reaches cells inside the board; a position outside it is held to the nearest
// border cell rather than read or written out of bounds.
int Board::Index(float column, float row) const {
  const int x = std::clamp(RoundToInt(column), 0, width_ + 1);
  const int y = std::clamp(RoundToInt(row), kTopRow, kBottomRow);
  return (y - kTopRow) * (width_ + 2) + x;
}

Board WalledBoard(int width) {
  Board board(width);
  const float right = static_cast<float>(board.Width() + 1);
  for (int row = kFirstWallRow; row <= Board::kBottomRow; ++row) {
    board.At(0, static_cast<float>(row)) = 1;
    board.At(right, static_cast<float>(row)) = 1;
  }
  for (int column = 0; column <= board.Width() + 1; ++column) {
    board.At(static_cast<float>(column), Board::kFloorRow) = 1;
  }
  return board;
}

}  // namespace stakblok
