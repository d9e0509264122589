// Draws the Stakblok icon: a yellow T piece falling towards the one gap in a small stack, every
// cell a bevelled block in the game's own solid style and palette colours, on a clear
// background, as square RGBA PNGs in the sizes desktops ask for.
//
//   stakblok-draw-icons FOLDER          writes FOLDER/stakblok-SIZE.png for each size
//   stakblok-draw-icons --check FOLDER  exits 1 when a file there is missing or shows otherwise
#include <png.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

#include "platform/palette.h"

namespace stakblok {
namespace {

constexpr std::array<int, 7> kSizes = {16, 24, 32, 48, 64, 128, 256};

// Four rows of four cells: '.' is clear, a digit is a block of that piece.
constexpr int kCells = 4;
constexpr std::array<std::string_view, kCells> kLayout = {".555", "..5.", "33.7", "1337"};

constexpr int kLightBevel = 15;  // palette index of the top and left edges
constexpr int kDarkBevel = 0;    // and of the right and bottom edges

struct Pixel {
  std::uint8_t red = 0, green = 0, blue = 0, alpha = 0;
  bool operator==(const Pixel&) const = default;
};

using Image = std::vector<Pixel>;

Pixel Opaque(int paletteIndex) {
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
Pixel BlockPixel(int u, int v, int body, int bevel, int colour) {
  bool left = u < bevel, right = u >= body - bevel;
  bool top = v < bevel, bottom = v >= body - bevel;
  if (body < kSmallestBevelledBlock)
    return Opaque(right || bottom ? kDarkBevel : colour);
  if ((left || right) == (top || bottom))
    return Opaque(colour);  // a corner or the inside
  return Opaque(left || top ? kLightBevel : kDarkBevel);
}

// A block is 9 pixels with a one-pixel bevel and a one-pixel gap every 10 in the game; the icon
// keeps those proportions, with at least a one-pixel bevel.
void DrawCell(Image& image, int size, int column, int row, int colour) {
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

Image DrawIcon(int size) {
  Image image(static_cast<std::size_t>(size) * size);
  for (int row = 0; row < kCells; ++row) {
    for (int column = 0; column < kCells; ++column) {
      char cell = kLayout[row][column];
      if (cell != '.')
        DrawCell(image, size, column, row, PieceColour(cell));
    }
  }
  return image;
}

std::string FileFor(const std::string& folder, int size) {
  return folder + "/stakblok-" + std::to_string(size) + ".png";
}

png_image Header(int size) {
  png_image png{};
  png.version = PNG_IMAGE_VERSION;
  png.width = static_cast<png_uint_32>(size);
  png.height = static_cast<png_uint_32>(size);
  png.format = PNG_FORMAT_RGBA;
  return png;
}

bool WriteIcon(const std::string& file, int size, const Image& image) {
  png_image png = Header(size);
  bool written = png_image_write_to_file(&png, file.c_str(), 0, image.data(), 0, nullptr) != 0;
  png_image_free(&png);
  return written;
}

bool IconMatches(const std::string& file, int size, const Image& image) {
  png_image png{};
  png.version = PNG_IMAGE_VERSION;
  bool matches = false;
  if (png_image_begin_read_from_file(&png, file.c_str()) != 0 &&
      png.width == static_cast<png_uint_32>(size) && png.height == png.width) {
    png.format = PNG_FORMAT_RGBA;
    Image found(image.size());
    matches = png_image_finish_read(&png, nullptr, found.data(), 0, nullptr) != 0 && found == image;
  }
  png_image_free(&png);
  return matches;
}

int DrawIcons(const std::string& folder, bool check) {
  int failures = 0;
  for (int size : kSizes) {
    std::string file = FileFor(folder, size);
    Image image = DrawIcon(size);
    bool done = check ? IconMatches(file, size, image) : WriteIcon(file, size, image);
    if (!done) {
      std::fprintf(stderr, "%s: %s\n", file.c_str(),
                   check ? "missing or not the drawn icon" : "cannot be written");
      ++failures;
    }
  }
  return failures == 0 ? 0 : 1;
}

}  // namespace
}  // namespace stakblok

int main(int argc, char** argv) {
  std::vector<std::string> arguments(argv + 1, argv + argc);
  bool check = !arguments.empty() && arguments[0] == "--check";
  if (arguments.size() != (check ? 2U : 1U)) {
    std::fprintf(stderr, "usage: stakblok-draw-icons [--check] FOLDER\n");
    return 2;
  }
  return stakblok::DrawIcons(arguments.back(), check);
}
