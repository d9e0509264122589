#pragma once

#include <array>
#include <cstdint>

namespace stakblok {

// The 320 x 200 screen of palette indices with its 40 x 25 grid of 8 x 8 text cells.
// Pixel (x, y) has x from 0 (left) to 319 and y from 0 (top) to 199. Text rows and columns are
// numbered from 1: row r covers pixel rows 8(r-1) to 8r-1, column c pixel columns 8(c-1) to 8c-1.
class Screen {
 public:
  static constexpr int kWidth = 320;
  static constexpr int kHeight = 200;
  static constexpr int kColumns = 40;
  static constexpr int kRows = 25;
  static constexpr int kCellSize = 8;

  struct Rect {
    int x0 = 0, y0 = 0, x1 = -1, y1 = -1;  // inclusive corners; empty when x1 < x0
    bool Empty() const { return x1 < x0 || y1 < y0; }
  };

  Screen();

  // All pixels 0, every text cell blank.
  void Clear();
  // Sets one pixel; pixels off the screen are ignored (clipping).
  void SetPixel(int x, int y, std::uint8_t colour);
  // Fills the rectangle between two corners given in any order, clipped to the screen.
  void FillRect(int x1, int y1, int x2, int y2, std::uint8_t colour);
  std::uint8_t Pixel(int x, int y) const { return pixels_[y * kWidth + x]; }
  const std::array<std::uint8_t, kWidth * kHeight>& Pixels() const { return pixels_; }

  // Draws the 8 x 8 glyph of a code-page-437 character into a text cell: glyph pixels in
  // `colour`, the cell's other pixels in 0. Remembers the character for CellCharacter.
  void DrawCharacter(int row, int column, std::uint8_t character, std::uint8_t colour);
  // The character last drawn in a text cell since the last Clear, or 0 when none was.
  std::uint8_t CellCharacter(int row, int column) const;
  // Moves the whole picture up by one text row; the bottom text row becomes black and blank.
  void ScrollUp();

  // The part of the screen changed since the last ClearChanged.
  const Rect& Changed() const { return changed_; }
  void ClearChanged() { changed_ = Rect{}; }

 private:
  void MarkChanged(int x0, int y0, int x1, int y1);

  std::array<std::uint8_t, kWidth * kHeight> pixels_{};
  std::array<std::uint8_t, kColumns * kRows> characters_{};
  Rect changed_;
};

}  // namespace stakblok
