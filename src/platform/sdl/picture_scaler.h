#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "platform/screen.h"

namespace stakblok {

// A rectangle of window pixels.
struct WindowRect {
  int x = 0, y = 0, width = 0, height = 0;
};

// Window pixels to paint into, as a window surface gives them.
struct PixelTarget {
  std::uint8_t* pixels = nullptr;
  int pitch = 0;          // bytes from one row to the next
  int bytesPerPixel = 4;  // 1 to 4
  int width = 0;          // pixels in a row
  int height = 0;         // rows
};

// The window colour of each palette index, in the target's pixel format.
using WindowColours = std::array<std::uint32_t, 256>;

// The height of the window's 4:3 picture at scale 1.
inline constexpr int kScaleOneHeight = 240;

// The largest whole multiple of 320 x 240 that fits a desktop area (at least 1).
int WindowScaleFor(int usableWidth, int usableHeight);

// Shows the 320 x 200 screen at 4:3 in a window of any size: as large as fits, centred, with
// black bars around it, each window pixel showing its nearest screen pixel (crisp, no blur).
class PictureScaler {
 public:
  explicit PictureScaler(int windowWidth = 0, int windowHeight = 0);

  const WindowRect& Picture() const { return picture_; }
  // Whether the scaler was made for a window of this size.
  bool Fits(int windowWidth, int windowHeight) const {
    return windowWidth == windowWidth_ && windowHeight == windowHeight_;
  }
  // The window pixels that show the screen pixels of `changed`.
  WindowRect WindowRectFor(const Screen::Rect& changed) const;
  // Paints the screen pixels of `changed` into the target and returns the window pixels painted;
  // nothing falls outside the target, whatever size it has.
  WindowRect Paint(const std::array<std::uint8_t, Screen::kWidth * Screen::kHeight>& pixels,
                   const Screen::Rect& changed, const WindowColours& colours,
                   const PixelTarget& target) const;
  // Paints the screen pixels of `changed` stretched across only: each screen row once, into the
  // row of its number in `rows` (picture width x 200 rows, column 0 the picture's first). Returns
  // the window pixels that show them, for the window to stretch down (SourceRows).
  WindowRect PaintScreenRows(
      const std::array<std::uint8_t, Screen::kWidth * Screen::kHeight>& pixels,
      const Screen::Rect& changed, const WindowColours& colours, const PixelTarget& rows) const;
  // For each row of the picture from its top, the screen row it shows.
  const std::vector<int>& SourceRows() const { return sourceRow_; }

 private:
  template <int kBytes>
  void PaintRows(const std::uint8_t* pixels, const WindowRect& area, const WindowColours& colours,
                 const PixelTarget& target) const;
  template <int kBytes>
  void PaintRow(const std::uint8_t* in, const WindowRect& area, const WindowColours& colours,
                std::uint8_t* out) const;

  int windowWidth_ = 0;
  int windowHeight_ = 0;
  WindowRect picture_;
  std::vector<int> sourceColumn_;  // for each picture column, the screen column it shows
  std::vector<int> sourceRow_;     // for each picture row, the screen row it shows
};

}  // namespace stakblok
