/*
 * Tests the conversion of a screen of palette indices into red, green, blue and alpha bytes. An
 * update converts the part of the screen marked as changed and returns its area; clearing that
 * mark is left to the caller, between updates.
 */
#include "platform/web/rgba_frame.h"

#include <gtest/gtest.h>

#include "platform/palette.h"

namespace stakblok {
namespace {

// The four bytes of pixel (x, y).
std::array<std::uint8_t, 4> BytesAt(const RgbaFrame& frame, int x, int y) {
  // Rows follow one another without padding, so (x, y) is pixel y * width + x.
  const std::uint8_t* pixel = frame.Data() + (y * Screen::kWidth + x) * RgbaFrame::kBytesPerPixel;
  return {pixel[0], pixel[1], pixel[2], pixel[3]};
}

std::array<std::uint8_t, 4> Opaque(std::uint8_t index) {
  const Rgb& colour = DefaultPalette()[index];
  return {colour.red, colour.green, colour.blue, 0xFF};
}

TEST(RgbaFrame, TakesThePaletteColoursOfTheChangedPartOnly) {
  Screen screen;
  screen.FillRect(0, 0, Screen::kWidth - 1, Screen::kHeight - 1, 1);
  RgbaFrame frame;
  frame.Update(screen);
  screen.ClearChanged();
  // This change is cleared before the frame sees it, so the frame must keep colour 1 there; that
  // shows it reads the changed area and not the whole screen.
  screen.FillRect(10, 20, 12, 21, 44);
  screen.ClearChanged();
  screen.SetPixel(100, 150, 200);

  const Screen::Rect area = frame.Update(screen);

  EXPECT_EQ(area.x0, 100);
  EXPECT_EQ(area.y1, 150);
  EXPECT_EQ(BytesAt(frame, 100, 150), Opaque(200));
  EXPECT_EQ(BytesAt(frame, 11, 20), Opaque(1)) << "a change already cleared is not taken";
  EXPECT_EQ(BytesAt(frame, Screen::kWidth - 1, Screen::kHeight - 1), Opaque(1));
}

TEST(RgbaFrame, NothingChangedGivesAnEmptyArea) {
  Screen screen;
  screen.ClearChanged();
  RgbaFrame frame;
  EXPECT_TRUE(frame.Update(screen).Empty());
  // A painted pixel has alpha 0xFF, so 0 tells an untouched one from one painted black.
  EXPECT_EQ(BytesAt(frame, 0, 0)[3], 0) << "nothing was painted";
}

}  // namespace
}  // namespace stakblok
