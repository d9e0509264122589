#pragma once

#include <array>
#include <cstdint>

#include "platform/screen.h"

namespace stakblok {

// The screen in the colours a page's canvas takes: four bytes a pixel (red, green, blue and
// an opaque alpha), row by row from the top.
class RgbaFrame {
 public:
  static constexpr int kBytesPerPixel = 4;

  // Brings the part of the frame that changed on the screen up to date and returns it, clipped
  // to the screen (empty when nothing changed).
  Screen::Rect Update(const Screen& screen);
  const std::uint8_t* Data() const { return bytes_.data(); }

 private:
  std::array<std::uint8_t, Screen::kWidth * Screen::kHeight * kBytesPerPixel> bytes_{};
};

}  // namespace stakblok
