#pragma once

#include "core/program.h"

namespace stakblok {

// The values of `visible`: a number, since the colour drawn is colour x visible.
inline constexpr float kDrawn = 1;
inline constexpr float kErased = 0;

// Draws (visible kDrawn) or erases (visible kErased) the cell at board column and row in the
// current block style: anchor pixel (10 column + 109, 10 row + 10), a 9 x 9 square with a one-pixel
// bevel.
void DrawBlock(Program& program, float column, float row, float colour, float visible);
// The ghost piece's cell (an extra): the outline of the 9 x 9 square at board column and row,
// in `colour` x visible.
void DrawCellOutline(Program& program, float column, float row, float colour, float visible);
// blockColour = 3 x piece + 29.
void SetPieceColour(Program& program, float piece);
// outlineStart and outlineEnd from blockStyle: 1 and 9 for style 0, else 10 - style and style.
void SetBlockOutline(Program& program);

}  // namespace stakblok
