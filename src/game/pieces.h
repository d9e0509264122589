#pragma once

#include "core/program.h"

namespace stakblok {

// Fills the piece table from the piece text: the 28 column offsets, then the 28 row offsets.
void LoadPieceTable(PieceTable& table);

// Draws (visible 1) or erases (visible 0) the four cells of `piece` with its pivot at (column,
// row), in table order, and leaves blockColour at the piece's colour.
void DrawPiece(Program& program, float column, float row, float piece, float visible);
// result = 1 when a cell of currentPiece with its pivot at (column, row) lies on a wall, the
// floor or a settled block, else 0. Columns past the walls test the wall of their row.
void PieceCollides(Program& program, float column, float row, float& result);
// Writes the piece's number into the board cells of its four cells with its pivot at (column,
// row).
void SettlePiece(Program& program, float column, float row, float piece);
// Turns the piece's offsets a quarter turn about its pivot: direction 1 counter-clockwise,
// (x, y) -> (y, -x); direction 2 clockwise, (x, y) -> (-y, x); rows grow downward.
void RotatePiece(Program& program, float piece, float direction);

}  // namespace stakblok
