/*
 * Turns board cells into pixels and keeps the shared drawing state in program.draw. Erasing
 * repeats the drawing in colour 0, as body and light edges are multiplied by `visible`.
 * SetBlockOutline must run after the block style changes and before DrawBlock, which reads its
 * insets for every style but 0.
 */
#include "draw/draw_block.h"

namespace stakblok {

namespace {

constexpr float kLight = 15;
constexpr float kDark = 0;

// The one-pixel bevel, the same in every style: dark right and bottom edges, light left and top
// edges, seven pixels each, leaving the square's corners alone.
void DrawBevel(Platform& platform, float px, float py, float visible) {
  platform.DrawLine(px - 1, py - 2, px - 1, py - 8, kDark, false);
  platform.DrawLine(px - 2, py - 1, px - 8, py - 1, kDark, false);
  platform.DrawLine(px - 9, py - 2, px - 9, py - 8, kLight * visible, false);
  platform.DrawLine(px - 8, py - 9, px - 2, py - 9, kLight * visible, false);
}

}  // namespace

void DrawBlock(Program& program, float column, float row, float colour, float visible) {
  Platform& platform = program.platform;
  // Column 1, row 0 gives the anchor (119, 10), so its square covers x 110 to 118 and y 1 to 9.
  const float px = 10 * column + 109;
  const float py = 10 * row + 10;
  const float body = colour * visible;
  if (program.options.blockStyle == 0) {
    platform.FillBox(px - 1, py - 1, px - 9, py - 9, body);
  } else {
    const float start = program.draw.outlineStart;
    const float end = program.draw.outlineEnd;
    platform.DrawLine(px - start, py - start, px - end, py - end, body, true);
  }
  DrawBevel(platform, px, py, visible);
}

void DrawCellOutline(Program& program, float column, float row, float colour, float visible) {
  const float px = 10 * column + 109;
  const float py = 10 * row + 10;
  program.platform.DrawLine(px - 1, py - 1, px - 9, py - 9, colour * visible, true);
}

void SetPieceColour(Program& program, float piece) {
  program.draw.blockColour = 3 * piece + 29;
}

void SetBlockOutline(Program& program) {
  const float style = program.options.blockStyle;
  if (style == 0) {
    program.draw.outlineStart = 1;
    program.draw.outlineEnd = 9;
  } else {
    // Style 1 gives insets 9 and 1, the whole square; style 3 gives 7 and 3, a 5 x 5 box; style 5
    // shrinks to one pixel.
    program.draw.outlineStart = 10 - style;
    program.draw.outlineEnd = style;
  }
}

}  // namespace stakblok
