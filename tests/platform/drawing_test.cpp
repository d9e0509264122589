/*
 * Draws boxes, lines and outlines through a Platform on a FakeBackend and reads the result back
 * from the screen's pixels. The pixels of one colour are collected as a set of (x, y) pairs and
 * compared with what the coordinates call for, so a stray pixel fails a test as surely as a
 * missing one. The screen keeps what was drawn, so it has to be cleared between cases.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <set>
#include <utility>

#include "fake_backend.h"
#include "platform/platform.h"
#include "support/screen_reading.h"

namespace stakblok {
namespace {

using Pixels = std::set<std::pair<int, int>>;

class Drawing : public ::testing::Test {
 protected:
  Pixels PixelsOf(std::uint8_t colour) {
    Pixels found;
    for (int y = 0; y < Screen::kHeight; ++y) {
      for (int x = 0; x < Screen::kWidth; ++x) {
        if (platform.GetScreen().Pixel(x, y) == colour) {
          found.emplace(x, y);
        }
      }
    }
    return found;
  }
  // The pixels of a line drawn alone on a cleared screen.
  Pixels LinePixels(float x1, float y1, float x2, float y2) {
    platform.ClearScreen();
    platform.DrawLine(x1, y1, x2, y2, 1, false);
    return PixelsOf(1);
  }

  // The platform is built on the backend, so the backend must be declared first: members are
  // constructed in this order and destroyed in reverse.
  FakeBackend backend;
  Platform platform{backend};
};

TEST_F(Drawing, FillBoxTakesCornersInEitherOrderAndClips) {
  struct Case {
    float x1, y1, x2, y2;
    int left, top, right, bottom;
  };
  const Case cases[] = {
      {5, 15, 10, 20, 5, 15, 10, 20},       {10, 20, 5, 15, 5, 15, 10, 20},
      {-50, 3, 2, -50, 0, 0, 2, 3},         {318, 198, 1e9f, 1e9f, 318, 198, 319, 199},
      {2.5f, 0.5f, 3.5f, 1.5f, 2, 0, 4, 2},  // halves round to even
  };
  for (const Case& c : cases) {
    platform.ClearScreen();
    platform.FillBox(c.x1, c.y1, c.x2, c.y2, 7);
    Pixels expected;
    for (int y = c.top; y <= c.bottom; ++y) {
      for (int x = c.left; x <= c.right; ++x) {
        expected.emplace(x, y);
      }
    }
    EXPECT_EQ(PixelsOf(7), expected) << c.x1 << ", " << c.y1 << ", " << c.x2 << ", " << c.y2;
  }
  platform.ClearScreen();
  // Clipping must not pull a box that lies wholly outside onto the edge: neither column 319 nor
  // pixel (0, 0) may be painted.
  platform.FillBox(400, 10, 330, 20, 7);
  platform.FillBox(-1, -1, -1, -1, 7);
  EXPECT_TRUE(PixelsOf(7).empty());
}

TEST_F(Drawing, ColoursAreTakenModulo256) {
  // 300 becomes 44 and -1 becomes 255; 256.4 is rounded to 256 first and becomes 0.
  platform.FillBox(0, 0, 0, 0, 300);
  platform.FillBox(1, 0, 1, 0, -1);
  platform.DrawLine(2, 0, 2, 0, 256.4f, false);
  EXPECT_EQ(platform.GetScreen().Pixel(0, 0), 44);
  EXPECT_EQ(platform.GetScreen().Pixel(1, 0), 255);
  EXPECT_EQ(platform.GetScreen().Pixel(2, 0), 0);
}

TEST_F(Drawing, LinesJoinTheirEndPointsOnePixelPerStep) {
  const int lines[][4] = {{0, 0, 3, 3},   {10, 5, 40, 17},  {40, 17, 10, 5},
                          {7, 90, 2, 10}, {50, 50, 50, 50}, {0, 199, 319, 0}};
  for (const auto& [x1, y1, x2, y2] : lines) {
    const Pixels pixels = LinePixels(static_cast<float>(x1), static_cast<float>(y1),
                                     static_cast<float>(x2), static_cast<float>(y2));
    const int dx = x2 - x1;
    const int dy = y2 - y1;
    // One pixel for each step along the longer axis, plus the first: (10, 5) to (40, 17) takes 31.
    EXPECT_EQ(pixels.size(), static_cast<std::size_t>(std::max(std::abs(dx), std::abs(dy)) + 1));
    EXPECT_TRUE(pixels.count({x1, y1}) && pixels.count({x2, y2}));
    // Dividing the cross product by this length gives the distance at right angles to the line.
    // The single point has length 0, hence the lower limit of 1 in the division.
    const double length = std::hypot(dx, dy);
    for (const auto& [x, y] : pixels) {
      // Each pixel lies within half a pixel (along the minor axis) of the true line.
      const double distance = std::abs(dx * (y - y1) - dy * (x - x1)) / std::max(length, 1.0);
      EXPECT_LE(distance, 0.5 + 1e-9) << x << ", " << y;
    }
  }
}

// A line clipped by the screen is the part on the screen of the same line drawn unclipped.
TEST_F(Drawing, LinesClipToTheScreen) {
  struct Case {
    int x1, y1, x2, y2, shiftX, shiftY;
  };
  const Case cases[] = {
      {-30, 10, 50, 40, 30, 0},      // leaves through the left edge
      {350, 190, 250, 150, -40, 0},  // starts beyond the right edge
      {20, -60, 45, 30, 0, 60},      // steep, through the top
      {300, 150, 340, 230, -30, -40},
  };
  for (const Case& c : cases) {
    // The shift puts the whole line on the screen: (-30, 10) to (50, 40) is drawn from (0, 10) to
    // (80, 40), then moved back, and pixels with a negative x are dropped. A clipped line that
    // started anew at the edge could round differently and fail to match.
    const Pixels whole =
        LinePixels(static_cast<float>(c.x1 + c.shiftX), static_cast<float>(c.y1 + c.shiftY),
                   static_cast<float>(c.x2 + c.shiftX), static_cast<float>(c.y2 + c.shiftY));
    Pixels expected;
    for (const auto& [x, y] : whole) {
      const int unshiftedX = x - c.shiftX;
      const int unshiftedY = y - c.shiftY;
      if (unshiftedX >= 0 && unshiftedX < Screen::kWidth && unshiftedY >= 0 &&
          unshiftedY < Screen::kHeight) {
        expected.emplace(unshiftedX, unshiftedY);
      }
    }
    ASSERT_FALSE(expected.empty());
    EXPECT_EQ(LinePixels(static_cast<float>(c.x1), static_cast<float>(c.y1),
                         static_cast<float>(c.x2), static_cast<float>(c.y2)),
              expected)
        << c.x1 << ", " << c.y1 << ", " << c.x2 << ", " << c.y2;
  }
  EXPECT_EQ(LinePixels(-1e9f, 100, 1e9f, 100).size(), 320u);
  EXPECT_EQ(LinePixels(5, -1e30f, 5, 1e30f).size(), 200u);
  EXPECT_TRUE(LinePixels(-1e9f, -1e9f, -5, 1e9f).empty());
}

TEST_F(Drawing, OutlineDrawsTheFourEdgesClipped) {
  platform.DrawLine(20, 15, 10, 10, 2, true);
  // The box is 11 wide and 6 high; the corners belong to the two rows, which leaves 4 pixels for
  // each side.
  EXPECT_EQ(PixelsOf(2).size(), 2u * 11 + 2u * 4);
  EXPECT_EQ(platform.GetScreen().Pixel(15, 12), 0);
  EXPECT_EQ(platform.GetScreen().Pixel(10, 15), 2);
  platform.ClearScreen();
  platform.DrawLine(-5, -5, 5, 5, 2, true);
  // Only the right and bottom edges are on the screen, meeting at (5, 5); the other two must not
  // be moved to its border.
  Pixels expected;
  for (int i = 0; i <= 5; ++i) {
    expected.emplace(5, i);
    expected.emplace(i, 5);
  }
  EXPECT_EQ(PixelsOf(2), expected);
}

}  // namespace
}  // namespace stakblok
