/*
 * Holds a picture of palette indices and, beside it, the character last drawn in each text cell.
 * Changes to the picture also widen one rectangle of changed pixels, which grows until the caller
 * clears it, so a painter need only redraw that part. Text drawing, scrolling and clearing update
 * both arrays together. SetPixel and FillRect touch pixels alone, so a cell keeps its remembered
 * character even when it is painted over.
 */
#include "platform/screen.h"

#include <algorithm>
#include <cstring>

#include "platform/font.h"

namespace stakblok {

namespace {

bool OnGrid(int row, int column) {
  return row >= 1 && row <= Screen::kRows && column >= 1 && column <= Screen::kColumns;
}

// Cell (1, 1) gives 0 and cell (25, 40) gives 24 * 40 + 39 = 999, the last entry. The position
// must have passed OnGrid first.
int CellIndex(int row, int column) {
  return (row - 1) * Screen::kColumns + (column - 1);
}

}  // namespace

Screen::Screen() {
  Clear();
}

void Screen::Clear() {
  pixels_.fill(0);
  characters_.fill(0);
  MarkChanged(0, 0, kWidth - 1, kHeight - 1);
}

void Screen::SetPixel(int x, int y, std::uint8_t colour) {
  if (x < 0 || x >= kWidth || y < 0 || y >= kHeight) {
    return;
  }
  pixels_[y * kWidth + x] = colour;
  MarkChanged(x, y, x, y);
}

void Screen::FillRect(int x1, int y1, int x2, int y2, std::uint8_t colour) {
  // Sorting the corners before clamping leaves a rectangle wholly off the screen inverted: x from
  // 330 to 340 gives left 330 and right 319, which the test below rejects.
  const int left = std::max(std::min(x1, x2), 0);
  const int right = std::min(std::max(x1, x2), kWidth - 1);
  const int top = std::max(std::min(y1, y2), 0);
  const int bottom = std::min(std::max(y1, y2), kHeight - 1);
  if (left > right || top > bottom) {
    return;
  }
  for (int y = top; y <= bottom; ++y) {
    std::fill_n(pixels_.begin() + y * kWidth + left, right - left + 1, colour);
  }
  MarkChanged(left, top, right, bottom);
}

void Screen::DrawCharacter(int row, int column, std::uint8_t character, std::uint8_t colour) {
  if (!OnGrid(row, column)) {
    return;
  }
  const Glyph& glyph = GlyphFor(character);
  const int left = (column - 1) * kCellSize;
  const int top = (row - 1) * kCellSize;
  for (int y = 0; y < kCellSize; ++y) {
    for (int x = 0; x < kCellSize; ++x) {
      // Bit 7 of a glyph row is its leftmost pixel.
      const bool lit = (glyph[y] >> (7 - x)) & 1;
      pixels_[(top + y) * kWidth + left + x] = lit ? colour : 0;
    }
  }
  characters_[CellIndex(row, column)] = character;
  MarkChanged(left, top, left + kCellSize - 1, top + kCellSize - 1);
}

std::uint8_t Screen::CellCharacter(int row, int column) const {
  return OnGrid(row, column) ? characters_[CellIndex(row, column)] : 0;
}

void Screen::ScrollUp() {
  constexpr int kRowPixels = kWidth * kCellSize;
  // The two ranges overlap, so this has to be memmove and not memcpy.
  std::memmove(pixels_.data(), pixels_.data() + kRowPixels, pixels_.size() - kRowPixels);
  std::fill(pixels_.end() - kRowPixels, pixels_.end(), 0);
  std::memmove(characters_.data(), characters_.data() + kColumns, characters_.size() - kColumns);
  std::fill(characters_.end() - kColumns, characters_.end(), 0);
  MarkChanged(0, 0, kWidth - 1, kHeight - 1);
}

void Screen::MarkChanged(int x0, int y0, int x1, int y1) {
  // An empty rectangle is replaced, not merged, since its corner (0, 0) would stretch the union to
  // the top left of the screen.
  if (changed_.Empty()) {
    changed_ = Rect{x0, y0, x1, y1};
    return;
  }
  changed_ = Rect{std::min(changed_.x0, x0), std::min(changed_.y0, y0), std::max(changed_.x1, x1),
                  std::max(changed_.y1, y1)};
}

}  // namespace stakblok
