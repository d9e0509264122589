/*
 * Converts the changed rectangle of the screen from palette indices to RGBA bytes, leaving the
 * rest of the buffer as earlier calls filled it.
 */
#include "platform/web/rgba_frame.h"

#include <algorithm>

#include "platform/palette.h"

namespace stakblok {

Screen::Rect RgbaFrame::Update(const Screen& screen) {
  const Screen::Rect& changed = screen.Changed();
  // Both corners are inclusive, hence the - 1.
  const Screen::Rect area{std::max(changed.x0, 0), std::max(changed.y0, 0),
                          std::min(changed.x1, Screen::kWidth - 1),
                          std::min(changed.y1, Screen::kHeight - 1)};
  if (area.Empty()) {
    return {};
  }
  const auto& palette = DefaultPalette();
  for (int y = area.y0; y <= area.y1; ++y) {
    // With x0 = 2 and y = 1, writing starts at byte (kWidth + 2) * 4.
    std::uint8_t* out = &bytes_[(y * Screen::kWidth + area.x0) * kBytesPerPixel];
    for (int x = area.x0; x <= area.x1; ++x) {
      const Rgb& colour = palette[screen.Pixel(x, y)];
      *out++ = colour.red;
      *out++ = colour.green;
      *out++ = colour.blue;
      *out++ = 0xFF;
    }
  }
  return area;
}

}  // namespace stakblok
