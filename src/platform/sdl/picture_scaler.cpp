/*
 * Scales the 320 x 200 palette screen into a window's 4:3 picture and paints the parts that
 * changed. The constructor works out the picture's place and two lookup tables for one window
 * size. WindowRectFor goes the other way, from changed screen pixels to the window pixels showing
 * them, and must agree with the rounding of those tables. Both painting methods start from it:
 * Paint fills a target in both directions, while PaintScreenRows stretches across only and leaves
 * the stretch down to the caller.
 */
#include "platform/sdl/picture_scaler.h"

#include <algorithm>
#include <cstring>

namespace stakblok {
namespace {

constexpr int kAspectWidth = 4;
constexpr int kAspectHeight = 3;

// Rounds up only for a >= 0 and b > 0, which clipping to the screen ensures for `a`.
int CeilDiv(int a, int b) {
  return (a + b - 1) / b;
}

// The first picture pixel (of `size` along this axis) showing screen pixel `source` of `count`.
int FirstShowing(int source, int size, int count) {
  // Inverts the tables' rounding down: with 480 picture rows for 200 screen rows, row 1 starts at
  // ceil(2.4) = 3, and 3 * 200 / 480 is indeed 1 while 2 * 200 / 480 is 0.
  return CeilDiv(source * size, count);
}

// A rectangle wholly off the screen comes out Empty(): x 330 to 340 becomes 330 to 319.
Screen::Rect ClipToScreen(const Screen::Rect& r) {
  return {std::max(r.x0, 0), std::max(r.y0, 0), std::min(r.x1, Screen::kWidth - 1),
          std::min(r.y1, Screen::kHeight - 1)};
}

// The part of `area` that lies within the target.
WindowRect ClipToTarget(const WindowRect& area, const PixelTarget& target) {
  const int left = std::max(area.x, 0);
  const int top = std::max(area.y, 0);
  const int right = std::min(area.x + area.width, target.width);
  const int bottom = std::min(area.y + area.height, target.height);
  if (right <= left || bottom <= top) {
    return {};
  }
  return {left, top, right - left, bottom - top};
}

}  // namespace

int WindowScaleFor(int usableWidth, int usableHeight) {
  // A 1920 x 1080 area gives min(6, 4) = 4; one too small for scale 1 gives 0, raised below.
  int scale = std::min(usableWidth / Screen::kWidth, usableHeight / kScaleOneHeight);
  return std::max(scale, 1);
}

PictureScaler::PictureScaler(int windowWidth, int windowHeight)
    : windowWidth_(windowWidth), windowHeight_(windowHeight) {
  // The members keep the size as passed, so Fits compares with what the caller gave; only the
  // parameters are clamped.
  windowWidth = std::max(windowWidth, 0);
  windowHeight = std::max(windowHeight, 0);
  // Cross-multiplied to avoid fractions: 1920 x 1080 is wide (5760 >= 4320), so the picture is
  // 1440 x 1080 with bars of 240 at the sides.
  bool wide = windowWidth * kAspectHeight >= windowHeight * kAspectWidth;
  int width = wide ? windowHeight * kAspectWidth / kAspectHeight : windowWidth;
  int height = wide ? windowHeight : windowWidth * kAspectHeight / kAspectWidth;
  picture_ = {(windowWidth - width) / 2, (windowHeight - height) / 2, width, height};
  sourceColumn_.resize(width);
  for (int i = 0; i < width; ++i) {
    sourceColumn_[i] = i * Screen::kWidth / width;
  }
  sourceRow_.resize(height);
  for (int j = 0; j < height; ++j) {
    sourceRow_[j] = j * Screen::kHeight / height;
  }
}

WindowRect PictureScaler::WindowRectFor(const Screen::Rect& changed) const {
  Screen::Rect r = ClipToScreen(changed);
  if (r.Empty() || picture_.width == 0 || picture_.height == 0) {
    return {};
  }
  int left = FirstShowing(r.x0, picture_.width, Screen::kWidth);
  // x1 is inclusive, so the end is where the next column starts, and adjacent rectangles meet
  // without gap or overlap. In a picture smaller than the screen the result can be empty.
  int right = FirstShowing(r.x1 + 1, picture_.width, Screen::kWidth);
  int top = FirstShowing(r.y0, picture_.height, Screen::kHeight);
  int bottom = FirstShowing(r.y1 + 1, picture_.height, Screen::kHeight);
  return {picture_.x + left, picture_.y + top, right - left, bottom - top};
}

WindowRect PictureScaler::Paint(
    const std::array<std::uint8_t, Screen::kWidth * Screen::kHeight>& pixels,
    const Screen::Rect& changed, const WindowColours& colours, const PixelTarget& target) const {
  WindowRect area = ClipToTarget(WindowRectFor(changed), target);
  if (area.width <= 0 || area.height <= 0) {
    return {};
  }
  switch (target.bytesPerPixel) {
    case 1:
      PaintRows<1>(pixels.data(), area, colours, target);
      break;
    case 2:
      PaintRows<2>(pixels.data(), area, colours, target);
      break;
    case 3:
      PaintRows<3>(pixels.data(), area, colours, target);
      break;
    default:
      PaintRows<4>(pixels.data(), area, colours, target);
      break;
  }
  return area;
}

WindowRect PictureScaler::PaintScreenRows(
    const std::array<std::uint8_t, Screen::kWidth * Screen::kHeight>& pixels,
    const Screen::Rect& changed, const WindowColours& colours, const PixelTarget& rows) const {
  const Screen::Rect r = ClipToScreen(changed);
  const WindowRect area = WindowRectFor(r);
  if (area.width <= 0 || area.height <= 0 || rows.bytesPerPixel != 4 ||
      rows.width < picture_.width || rows.height < Screen::kHeight) {
    return {};
  }
  for (int y = r.y0; y <= r.y1; ++y) {
    // Column 0 of `rows` is the picture's first, so the bar's width is taken off area.x.
    PaintRow<4>(pixels.data() + y * Screen::kWidth, area, colours,
                rows.pixels + static_cast<std::ptrdiff_t>(y) * rows.pitch +
                    static_cast<std::ptrdiff_t>(area.x - picture_.x) * 4);
  }
  return area;
}

template <int kBytes>
void PictureScaler::PaintRow(const std::uint8_t* in, const WindowRect& area,
                             const WindowColours& colours, std::uint8_t* out) const {
  const int* columns = sourceColumn_.data() + (area.x - picture_.x);
  for (int i = 0; i < area.width; ++i) {
    std::uint32_t colour = colours[in[columns[i]]];
    // Copies exactly kBytes bytes, so a 3-byte pixel leaves its neighbour alone and needs no
    // alignment.
    std::memcpy(out + static_cast<std::ptrdiff_t>(i) * kBytes, &colour, kBytes);
  }
}

template <int kBytes>
void PictureScaler::PaintRows(const std::uint8_t* pixels, const WindowRect& area,
                              const WindowColours& colours, const PixelTarget& target) const {
  const std::size_t rowBytes = static_cast<std::size_t>(area.width) * kBytes;
  // Matches no screen row, so the first row is painted in full; the row above it was not written
  // by this call and must not be copied.
  int previousSource = -1;
  for (int y = area.y; y < area.y + area.height; ++y) {
    std::uint8_t* out = target.pixels + static_cast<std::ptrdiff_t>(y) * target.pitch +
                        static_cast<std::ptrdiff_t>(area.x) * kBytes;
    int source = sourceRow_[y - picture_.y];
    if (source == previousSource) {
      std::memcpy(out, out - target.pitch, rowBytes);  // a stretched row repeats the one above
      continue;
    }
    previousSource = source;
    PaintRow<kBytes>(pixels + source * Screen::kWidth, area, colours, out);
  }
}

}  // namespace stakblok
