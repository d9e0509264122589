#include "piece_placer.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstdint>
#include <limits>

#include "platform/rounding.h"

namespace stakblok {

namespace {

constexpr int kTopRow = Board::kTopRow;
constexpr int kFloorRow = 20;
constexpr int kLowestFieldRow = 19;
// Rows below the falling piece through which a sideways move or a turn must be free: the piece
// may fall that far while the keys are pressed.
constexpr int kRowsWhileMoving = 3;

// The board as one bit mask a row (bit x for column x), with the same rules as the game's
// collision test: a column beyond a wall is the wall of its row.
class Grid {
 public:
  explicit Grid(const Board& board) : width_(board.Width()) {
    for (int row = kTopRow; row <= Board::kBottomRow; ++row) {
      for (int column = 0; column <= width_ + 1; ++column) {
        if (board.At(static_cast<float>(column), static_cast<float>(row)) != 0) {
          Fill(column, row);
        }
      }
    }
  }

  int Width() const { return width_; }
  bool Filled(int column, int row) const {
    if (row > Board::kBottomRow) {
      return true;
    }
    return row >= kTopRow && (Row(row) >> std::clamp(column, 0, width_ + 1) & 1u) != 0;
  }
  void Fill(int column, int row) { rows_[Slot(row)] |= 1u << column; }
  std::uint32_t Row(int row) const { return rows_[Slot(row)]; }
  // The bits of the playing columns 1 to W.
  std::uint32_t FieldMask() const { return ((1u << width_) - 1) << 1; }
  bool RowFull(int row) const { return (Row(row) & FieldMask()) == FieldMask(); }
  // Removes the full field rows, moving the rows above down (row 1 keeps its own), as the game
  // does.
  void ClearFullRows() {
    for (int row = 1; row <= kLowestFieldRow; ++row) {
      if (RowFull(row)) {
        for (int y = row; y >= 2; --y) {
          rows_[Slot(y)] = Row(y - 1);
        }
      }
    }
  }

 private:
  static std::size_t Slot(int row) { return static_cast<std::size_t>(row - kTopRow); }

  int width_;
  std::array<std::uint32_t, Board::kBottomRow - kTopRow + 1> rows_{};
};

bool Fits(const Grid& grid, const PieceCells& cells, int column, int row) {
  for (std::size_t i = 0; i < 4; ++i) {
    if (grid.Filled(column + RoundToInt(cells.column[i]), row + RoundToInt(cells.row[i]))) {
      return false;
    }
  }
  return true;
}

bool InsideField(const Grid& grid, const PieceCells& cells, int column) {
  return std::all_of(cells.column.begin(), cells.column.end(), [&](float offset) {
    const int x = column + RoundToInt(offset);
    return x >= 1 && x <= grid.Width();
  });
}

// Whether the piece, turned at its column, can move sideways to `column` while it falls a few
// rows.
bool Reachable(const Grid& grid, const PieceCells& cells, int fromColumn, int column, int row) {
  const int step = column < fromColumn ? -1 : 1;
  for (int y = row; y <= row + kRowsWhileMoving; ++y) {
    for (int x = fromColumn;; x += step) {
      if (!Fits(grid, cells, x, y)) {
        return false;
      }
      if (x == column) {
        break;
      }
    }
  }
  return true;
}

int Bits(std::uint32_t mask) {
  return std::popcount(mask);
}

// The well-known weights: landing height, eroded cells, row and column transitions, holes and
// wells.
double Evaluate(const Grid& before, const PieceCells& cells, int column, int row) {
  Grid grid = before;
  for (std::size_t i = 0; i < 4; ++i) {
    grid.Fill(column + RoundToInt(cells.column[i]), row + RoundToInt(cells.row[i]));
  }
  int rowsRemoved = 0;
  int pieceCellsRemoved = 0;
  for (int y = std::max(1, row - 2); y <= std::min(kLowestFieldRow, row + 2); ++y) {
    rowsRemoved += grid.RowFull(y) ? 1 : 0;
  }
  for (std::size_t i = 0; i < 4; ++i) {
    pieceCellsRemoved += grid.RowFull(row + RoundToInt(cells.row[i])) ? 1 : 0;
  }
  grid.ClearFullRows();
  const auto [low, high] = std::minmax_element(cells.row.begin(), cells.row.end());
  const double landingHeight = kFloorRow - (row + (*low + *high) / 2.0);
  const std::uint32_t field = grid.FieldMask();
  const std::uint32_t walls = (field << 1 | field >> 1) & ~field;
  int rowTransitions = 0;
  int columnTransitions = 0;
  int holes = 0;
  int wells = 0;
  std::uint32_t above = 0;
  std::uint32_t covered = 0;
  std::array<int, 32> wellDepth{};
  for (int y = 1; y <= kFloorRow; ++y) {
    const std::uint32_t line = y == kFloorRow ? field : (grid.Row(y) & field) | walls;
    if (y < kFloorRow) {
      rowTransitions += Bits((line ^ line >> 1) & (field | 1u));
    }
    columnTransitions += Bits((line ^ above) & field);
    holes += Bits(covered & ~line & field);
    covered |= line & field;
    above = line & field;
    const std::uint32_t wellCells = ~line & line << 1 & line >> 1 & field;
    for (int x = 1; x <= grid.Width(); ++x) {
      wellDepth[x] = (wellCells >> x & 1u) != 0 ? wellDepth[x] + 1 : 0;
      wells += wellDepth[x];
    }
  }
  return -4.500158825082766 * landingHeight + 3.4181268101392694 * rowsRemoved * pieceCellsRemoved -
         3.2178882868487753 * rowTransitions - 9.348695305445199 * columnTransitions -
         7.899265427351652 * holes - 3.3855972247263626 * wells;
}

}  // namespace

PieceCells CellsOf(const PieceTable& table, float piece) {
  PieceCells cells;
  const int first = 4 * RoundToInt(piece) - 3;
  for (std::size_t i = 0; i < 4; ++i) {
    cells.column[i] = table.columnOffset[first + static_cast<int>(i)];
    cells.row[i] = table.rowOffset[first + static_cast<int>(i)];
  }
  return cells;
}

PieceCells TurnedClockwise(const PieceCells& cells) {
  PieceCells turned;
  for (std::size_t i = 0; i < 4; ++i) {
    turned.column[i] = -cells.row[i];
    turned.row[i] = cells.column[i];
  }
  return turned;
}

std::optional<Placement> ChoosePlacement(const GameState& game) {
  const Grid grid(game.board);
  const int fromColumn = RoundToInt(game.pieceColumn);
  const int row = RoundToInt(game.pieceRow);
  std::optional<Placement> best;
  double bestValue = -std::numeric_limits<double>::infinity();
  PieceCells cells = CellsOf(game.pieceTable, game.currentPiece);
  for (int turns = 0; turns < 4; ++turns, cells = TurnedClockwise(cells)) {
    for (int column = 0; column <= grid.Width() + 1; ++column) {
      if (!InsideField(grid, cells, column) || !Reachable(grid, cells, fromColumn, column, row)) {
        continue;
      }
      int landing = row;
      while (Fits(grid, cells, column, landing + 1)) {
        ++landing;
      }
      const double value = landing <= 1 ? bestValue : Evaluate(grid, cells, column, landing);
      if (value > bestValue) {
        bestValue = value;
        best = Placement{cells, static_cast<float>(column)};
      }
    }
  }
  return best;
}

}  // namespace stakblok
