#include "platform/game_icon.h"

#include <algorithm>
#include <array>
#include <string_view>

#include "platform/palette.h"

namespace stakblok {
namespace {

// Four rows of four cells: '.' is clear, a digit is a block of that piece.
constexpr int kCells = 4;
constexpr std::array<std::string_view, kCells> kLayout = {".555", "..5.", "33.7", "1337"};

constexpr int kLightBevel = 15;  // palette index of the top and left edges
constexpr int kDarkBevel = 0;    // and of the right and bottom edges

IconPixel Opaque(int paletteIndex) {
  const Rgb& colour = DefaultPalette()[paletteIndex];
  return {colour.red, colour.green, colour.blue, 255};
}

// The palette index a block of the piece is drawn in, as in the game: 3 x piece + 29.
int PieceColour(char piece) {
  return 3 * (piece - '0') + 29;
}

// Blocks narrower than this are too small for the bevel: they are drawn plain, with a dark right
// and bottom edge that parts them from their neighbours.
constexpr int kSmallestBevelledBlock = 8;

// The colour at (u, v) of a block `body` pixels wide whose bevel is `bevel` pixels deep: light
// top and left edges, dark right and bottom ones, the corners and the inside in the piece colour.
IconPixel BlockPixel(int u, int v, int body, int bevel, int colour) {
  bool left = u < bevel, right = u >= body - bevel;
  bool top = v < bevel, bottom = v >= body - bevel;
  if (body < kSmallestBevelledBlock) {
    return Opaque(right || bottom ? kDarkBevel : colour);
  }
  if ((left || right) == (top || bottom)) {
    return Opaque(colour);  // a corner or the inside
  }
  return Opaque(left || top ? kLightBevel : kDarkBevel);
}

// A block is 9 pixels with a one-pixel bevel and a one-pixel gap every 10 in the game; the icon
// keeps those proportions, with at least a one-pixel bevel.
void DrawCell(std::vector<IconPixel>& image, int size, int column, int row, int colour) {
  int pitch = size / kCells;
  int gap = pitch / 10;
  int body = pitch - gap;
  int bevel = std::max(1, (body + 4) / 9);
  int x0 = column * pitch + gap / 2, y0 = row * pitch + gap / 2;
  for (int v = 0; v < body; ++v) {
    for (int u = 0; u < body; ++u) {
      image[(y0 + v) * size + x0 + u] = BlockPixel(u, v, body, bevel, colour);
    }
  }
}

}  // namespace

std::vector<IconPixel> DrawGameIcon(int size) {
  std::vector<IconPixel> image(static_cast<std::size_t>(size) * size);
  for (int row = 0; row < kCells; ++row) {
    for (int column = 0; column < kCells; ++column) {
      char cell = kLayout[row][column];
      if (cell != '.') {
        DrawCell(image, size, column, row, PieceColour(cell));
      }
    }
  }
  return image;
}

}  // namespace stakblok
