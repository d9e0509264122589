#pragma once

#include <string>

#include "platform/font.h"
#include "platform/screen.h"

namespace stakblok {

// `count` blanks, as text rows start.
inline std::string Blanks(int count) {
  return std::string(static_cast<std::size_t>(count), ' ');
}

// The characters of a text row, with the blank cells at its end left out.
inline std::string RowText(const Screen& screen, int row) {
  std::string text;
  for (int column = 1; column <= Screen::kColumns; ++column) {
    const std::uint8_t character = screen.CellCharacter(row, column);
    text += character == 0 ? ' ' : static_cast<char>(character);
  }
  return text.substr(0, text.find_last_not_of(' ') + 1);
}

// True when a text cell shows exactly the glyph of `character`: its pixels in `colour`, the
// cell's other pixels in 0.
inline bool CellShows(const Screen& screen, int row, int column, std::uint8_t character,
                      std::uint8_t colour) {
  const Glyph& glyph = GlyphFor(character);
  for (int y = 0; y < Screen::kCellSize; ++y) {
    for (int x = 0; x < Screen::kCellSize; ++x) {
      const bool lit = (glyph[y] >> (7 - x)) & 1;
      const int pixel =
          screen.Pixel((column - 1) * Screen::kCellSize + x, (row - 1) * Screen::kCellSize + y);
      if (pixel != (lit ? colour : 0)) {
        return false;
      }
    }
  }
  return screen.CellCharacter(row, column) == character;
}

// How many pixels of the screen hold `colour`.
inline int CountPixels(const Screen& screen, std::uint8_t colour) {
  int count = 0;
  for (const std::uint8_t pixel : screen.Pixels()) {
    count += pixel == colour ? 1 : 0;
  }
  return count;
}

}  // namespace stakblok
