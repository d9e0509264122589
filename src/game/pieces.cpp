/*
 * Holds the shapes of the pieces as offsets from a pivot and draws, tests, settles and turns
 * pieces through one table kept in the game state. LoadPieceTable has to run first, since the
 * other functions that take a piece read or change that table. RotatePiece edits it in place, so a
 * turn shows in the next draw, test and settle of that kind.
 */
#include "game/pieces.h"

#include <algorithm>
#include <cstdlib>
#include <utility>

#include "draw/draw_block.h"
#include "platform/rounding.h"

namespace stakblok {

namespace {

// The seven pieces, four cells each: column offsets, then row offsets.
constexpr const char* kColumnOffsetText =
    "-1,0,1,2, 1,1,0,-1, -1,0,0,1, -1,0,0,1, -1,0,0,1, 1,0,1,0, -1,0,1,-1";
constexpr const char* kRowOffsetText =
    "0,0,0,0, 0,1,0, 0,  0,0,1,1,  1,1,0,0,  0,0,1,0, 0,0,1,1,  0,0,0, 1";
constexpr int kTableCells = 28;

// Reads the comma-separated numbers of `text` into cells 1 to 28 of `cells`.
void ReadOffsets(const char* text, float (&cells)[kTableCells + 1]) {
  for (int cell = 1; cell <= kTableCells; ++cell) {
    char* end = nullptr;
    cells[cell] = std::strtof(text, &end);
    // Steps over the comma; at the end of the text it stays on the terminator. The blanks used for
    // alignment are skipped by strtof.
    text = *end == ',' ? end + 1 : end;
  }
}

}  // namespace

// Cells count from 1 and cell 0 is unused: piece 3 starts at 4 x 3 - 3 = 9 and takes cells 9 to
// 12.
int FirstCell(float piece) {
  return 4 * RoundToInt(piece) - 3;
}

void LoadPieceTable(PieceTable& table) {
  ReadOffsets(kColumnOffsetText, table.columnOffset);
  ReadOffsets(kRowOffsetText, table.rowOffset);
}

void DrawPiece(Program& program, float column, float row, float piece, float visible) {
  const PieceTable& table = program.game->pieceTable;
  SetPieceColour(program, piece);
  const int first = FirstCell(piece);
  for (int cell = first; cell < first + 4; ++cell) {
    DrawBlock(program, column + table.columnOffset[cell], row + table.rowOffset[cell],
              program.draw.blockColour, visible);
  }
}

bool PieceCollides(const Program& program, float column, float row) {
  const PieceTable& table = program.game->pieceTable;
  const Board& board = program.game->board;
  const float rightWall = static_cast<float>(board.Width() + 1);
  bool collides = false;
  const int first = FirstCell(program.game->currentPiece);
  for (int cell = first; cell < first + 4; ++cell) {
    // On a board of width 10 the right wall is column 11, so a cell at column 12 tests column 11.
    // Only the column is clamped; the row is passed on as it is.
    const float cellColumn = std::clamp(column + table.columnOffset[cell], 0.0f, rightWall);
    if (board.At(cellColumn, row + table.rowOffset[cell]) != 0) {
      collides = true;
    }
  }
  return collides;
}

void SettlePiece(Program& program, float column, float row, float piece) {
  const PieceTable& table = program.game->pieceTable;
  const int first = FirstCell(piece);
  for (int cell = first; cell < first + 4; ++cell) {
    // A piece number other than 0 is what marks the cell as taken for PieceCollides and for the
    // full-row test.
    program.game->board.At(column + table.columnOffset[cell], row + table.rowOffset[cell]) = piece;
  }
}

void RotatePiece(Program& program, float piece, Turn direction) {
  PieceTable& table = program.game->pieceTable;
  const int first = FirstCell(piece);
  for (int cell = first; cell < first + 4; ++cell) {
    float& negated =
        direction == Turn::kCounterClockwise ? table.columnOffset[cell] : table.rowOffset[cell];
    // Negating before the swap gives the turn its direction: (2, 0) counter-clockwise becomes (-2,
    // 0), then (0, -2), which is upward.
    negated = -negated;
    std::swap(table.columnOffset[cell], table.rowOffset[cell]);
  }
}

}  // namespace stakblok
