/*
 * Checks the piece table and the board the pieces move on: loaded shapes, quarter turns,
 * collisions, settling and drawing. Each test starts with a fresh program, a walled board 10
 * columns wide and the table as loaded. A turn rewrites the table in place, so a test that turns
 * pieces either loads the table again or relies on turns that cancel out. Shapes are compared cell
 * by cell in table order, with columns growing to the right and rows downward.
 */
#include "game/pieces.h"

#include <gtest/gtest.h>

#include <array>
#include <utility>

#include "draw/draw_block.h"
#include "support/scenario.h"

namespace stakblok {
namespace {

using Cells = std::array<std::pair<float, float>, 4>;

// The table counts pieces from 1 and keeps four entries for each: piece 1 has entries 1 to 4,
// piece 7 entries 25 to 28. The same shape with its cells in another order compares as different.
Cells CellsOf(const PieceTable& table, int piece) {
  Cells cells;
  for (int i = 0; i < 4; ++i) {
    const int cell = 4 * piece - 3 + i;
    cells[i] = {table.columnOffset[cell], table.rowOffset[cell]};
  }
  return cells;
}

class PiecesTest : public testing::Test {
 protected:
  PiecesTest() {
    program.game->board = WalledBoard(10);
    LoadPieceTable(program.game->pieceTable);
  }

  // PieceCollides gets no piece argument, so the piece to test goes into the game state first.
  bool CollidesAt(float piece, float column, float row) {
    program.game->currentPiece = piece;
    return PieceCollides(program, column, row);
  }

  Scenario scenario;
  // Must stay below `scenario`: members are initialised in the order of declaration, and this one
  // refers into it.
  Program& program = scenario.GetProgram();
};

TEST_F(PiecesTest, TheBoardHasWallsAndAFloorAndIsOpenAboveTheField) {
  for (const int width : {8, 21}) {
    const Board board = WalledBoard(width);
    ASSERT_EQ(board.Width(), width);
    for (int row = Board::kTopRow; row <= Board::kBottomRow; ++row) {
      for (int column = 0; column <= width + 1; ++column) {
        // The walls begin at row 1 but the floor at row 20 spans every column, the wall columns
        // included.
        const bool wall = row >= 1 && (column == 0 || column == width + 1);
        const float expected = wall || row == 20 ? 1.0f : 0.0f;
        ASSERT_EQ(board.At(static_cast<float>(column), static_cast<float>(row)), expected)
            << "width " << width << " column " << column << " row " << row;
      }
    }
  }
}

TEST_F(PiecesTest, TheSevenPiecesAsLoaded) {
  const Cells loaded[] = {
      {{{-1, 0}, {0, 0}, {1, 0}, {2, 0}}},  {{{1, 0}, {1, 1}, {0, 0}, {-1, 0}}},
      {{{-1, 0}, {0, 0}, {0, 1}, {1, 1}}},  {{{-1, 1}, {0, 1}, {0, 0}, {1, 0}}},
      {{{-1, 0}, {0, 0}, {0, 1}, {1, 0}}},  {{{1, 0}, {0, 0}, {1, 1}, {0, 1}}},
      {{{-1, 0}, {0, 0}, {1, 0}, {-1, 1}}},
  };
  for (int piece = 1; piece <= 7; ++piece) {
    EXPECT_EQ(CellsOf(program.game->pieceTable, piece), loaded[piece - 1]) << "piece " << piece;
  }
}

struct TurnCase {
  int piece;
  Turn direction;
  Cells after;
};

TEST_F(PiecesTest, AQuarterTurnEitherWay) {
  const TurnCase cases[] = {
      // Four in a row stands up: counter-clockwise above the pivot's right end, clockwise below.
      {1, Turn::kCounterClockwise, {{{0, 1}, {0, 0}, {0, -1}, {0, -2}}}},
      {1, Turn::kClockwise, {{{0, -1}, {0, 0}, {0, 1}, {0, 2}}}},
      {2, Turn::kCounterClockwise, {{{0, -1}, {1, -1}, {0, 0}, {0, 1}}}},
      // The square turns about its own (0, 0) cell: one row up, or one column left.
      {6, Turn::kCounterClockwise, {{{0, -1}, {0, 0}, {1, -1}, {1, 0}}}},
      {6, Turn::kClockwise, {{{0, 1}, {0, 0}, {-1, 1}, {-1, 0}}}},
  };
  for (const TurnCase& turn : cases) {
    // Each case turns the loaded shape. Without this, the clockwise case of piece 1 would start
    // from the piece its counter-clockwise case left standing.
    LoadPieceTable(program.game->pieceTable);
    RotatePiece(program, static_cast<float>(turn.piece), turn.direction);
    EXPECT_EQ(CellsOf(program.game->pieceTable, turn.piece), turn.after)
        << "piece " << turn.piece << " direction " << static_cast<int>(turn.direction);
  }
}

TEST_F(PiecesTest, ATurnIsUndoneByTheOtherAndFourTurnsComeBack) {
  PieceTable loaded;
  LoadPieceTable(loaded);
  PieceTable& table = program.game->pieceTable;
  for (int piece = 1; piece <= 7; ++piece) {
    for (const Turn direction : {Turn::kCounterClockwise, Turn::kClockwise}) {
      const float p = static_cast<float>(piece);
      RotatePiece(program, p, direction);
      // True of the square as well: it turns about one of its cells, so its other cells move.
      EXPECT_NE(CellsOf(table, piece), CellsOf(loaded, piece));
      RotatePiece(program, p, Reversed(direction));
      EXPECT_EQ(CellsOf(table, piece), CellsOf(loaded, piece)) << "piece " << piece;
      for (int turn = 0; turn < 4; ++turn) {
        RotatePiece(program, p, direction);
      }
      EXPECT_EQ(CellsOf(table, piece), CellsOf(loaded, piece)) << "piece " << piece;
    }
  }
  RotatePiece(program, 3, Turn::kClockwise);  // turns only its own cells
  // Pieces 2 and 4 hold entries 5 to 8 and 13 to 16, on either side of piece 3's 9 to 12, so a
  // turn reaching one entry too far would show here.
  for (const int other : {2, 4}) {
    EXPECT_EQ(CellsOf(table, other), CellsOf(loaded, other));
  }
}

struct CollisionCase {
  const char* name;
  float piece, column, row;
  bool expected;
};

TEST_F(PiecesTest, CollisionsWithWallsFloorAndBlocks) {
  program.game->board.At(5, 10) = 3;
  // At column 1 the cell lands on column -1, beyond the wall at 0; the loaded offset of -1 would
  // only touch the wall. On the right the loaded offset of 2 is enough: column 10 gives 12, beyond
  // the wall at 11.
  program.game->pieceTable.columnOffset[1] = -2;  // piece 1 reaches two columns left of its pivot
  const CollisionCase cases[] = {
      {"free in the middle", 1, 5, 1, false},
      {"against the left wall", 1, 2, 5, true},
      {"past the left wall, clamped to it", 1, 1, 5, true},
      {"against the right wall", 1, 9, 5, true},
      {"past the right wall, clamped to it", 1, 10, 5, true},
      {"row 0 has no walls, so a cell past them is free", 1, 1, 0, false},
      {"on the floor", 5, 5, 19, true},
      {"just above the floor", 5, 5, 18, false},
      {"on a settled block", 6, 4, 9, true},
      {"beside a settled block", 6, 6, 9, false},
  };
  for (const CollisionCase& tested : cases) {
    EXPECT_EQ(CollidesAt(tested.piece, tested.column, tested.row), tested.expected) << tested.name;
  }
}

TEST_F(PiecesTest, SettleWritesThePieceNumberAndDrawPieceItsColour) {
  SettlePiece(program, 5, 18, 7);
  const Board& board = program.game->board;
  // Piece 7 has the offsets (-1, 0), (0, 0), (1, 0) and (-1, 1), here added to the pivot at column
  // 5, row 18.
  for (const auto& [column, row] : {std::pair{4, 18}, {5, 18}, {6, 18}, {4, 19}}) {
    EXPECT_EQ(board.At(static_cast<float>(column), static_cast<float>(row)), 7);
  }
  EXPECT_EQ(board.At(5, 19), 0);

  scenario.Run([](Program& p) {
    p.options.blockStyle = 0;
    SetBlockOutline(p);
    // Column -5 is left of the board, at x = 10 x -5 + 100 = 50, and row 11 starts at y = 10 x 11
    // + 1 = 111.
    DrawPiece(p, -5, 11, 6, 1);
  });
  EXPECT_EQ(program.draw.blockColour, 47);
  // The square's four cells around the preview's pivot cell at x 50-58, y 111-119.
  for (const auto& [x, y] : {std::pair{55, 115}, {65, 115}, {55, 125}, {65, 125}}) {
    EXPECT_EQ(scenario.PixelAt(x, y), 47) << "(" << x << ", " << y << ")";
  }
  // The middle of the cell left of the pivot, which the square does not cover.
  EXPECT_EQ(scenario.PixelAt(45, 115), 0);
}

}  // namespace
}  // namespace stakblok
