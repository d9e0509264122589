#pragma once

#include "game/game_state.h"

namespace stakblok {

// Fills the piece table from the piece text: the 28 column offsets, then the 28 row offsets.
void LoadPieceTable(PieceTable& table);

// The cells of piece p are 4p - 3 to 4p of the piece table.
int FirstCell(float piece);
// Draws (visible kDrawn) or erases (visible kErased) the four cells of `piece` with its pivot at
// (column, row), in table order, and leaves blockColour at the piece's colour.
void DrawPiece(Program& program, float column, float row, float piece, float visible);
// Whether a cell of currentPiece with its pivot at (column, row) lies on a wall, the floor or a
// settled block. Columns past the walls test the wall of their row.
bool PieceCollides(const Program& program, float column, float row);
// Writes the piece's number into the board cells of its four cells with its pivot at (column,
// row).
void SettlePiece(Program& program, float column, float row, float piece);
// Turns the piece's offsets in the piece table a quarter turn about its pivot: counter-clockwise,
// (x, y) -> (y, -x); clockwise, (x, y) -> (-y, x); rows grow downward.
//
// The turn stays in the table, shared by every piece of that kind, rather than with the falling
// piece: a kind comes back in the orientation its last piece was left in (the next piece is
// turned at random from there), and every replay holds games played that way.
void RotatePiece(Program& program, float piece, Turn direction);

}  // namespace stakblok
