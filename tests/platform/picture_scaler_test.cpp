/*
 * Checks how PictureScaler turns the 320 x 200 palette picture into 4:3 window pixels, using
 * memory buffers instead of a real window. Pattern makes screen content, TestColours the window
 * colours, and a Window lends its bytes to Paint through Target; At reads pixels back. Some tests
 * work out the expected pixel from its place, others compare two ways of painting that must agree.
 * Screen rectangles include their last row and column, while a WindowRect has a width and height.
 */
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <cstring>
#include <utility>
#include <vector>

#include "platform/sdl/picture_scaler.h"

namespace stakblok {
namespace {

using Pixels = std::array<std::uint8_t, Screen::kWidth * Screen::kHeight>;

// A window's pixels, 4 bytes each unless told otherwise.
struct Window {
  // The bytes start at 0, which no colour from TestColours equals at four bytes a pixel, so an
  // unpainted pixel shows. The cast comes first so that the size is not multiplied out in int.
  Window(int w, int h, int bytes = 4)
      : width(w), height(h), bytesPerPixel(bytes), data(static_cast<std::size_t>(w) * h * bytes) {}
  // The result points into data, so this Window must outlive it.
  PixelTarget Target() {
    return {data.data(), width * bytesPerPixel, bytesPerPixel, width, height};
  }
  // Copies bytesPerPixel bytes into a zeroed value. On a little-endian machine these are the low
  // bytes of the colour, which the mask in the pixel size test counts on. memcpy also copes with
  // three-byte pixels, which are not aligned.
  std::uint32_t At(int x, int y) const {
    std::uint32_t value = 0;
    std::memcpy(&value, &data[(static_cast<std::size_t>(y) * width + x) * bytesPerPixel],
                bytesPerPixel);
    return value;
  }
  int width, height, bytesPerPixel;
  std::vector<std::uint8_t> data;
};

// Window colour c + 1000 for palette index c, so that black is not 0.
WindowColours TestColours() {
  WindowColours colours{};
  for (std::size_t i = 0; i < colours.size(); ++i) {
    colours[i] = static_cast<std::uint32_t>(i + 1000);
  }
  return colours;
}

// Neighbours differ by 7 across and 13 down, modulo 256, so a picture shifted by one pixel does
// not match. At (40, 0) with seed 0, 280 is stored as 24.
Pixels Pattern(int seed) {
  Pixels pixels{};
  for (int y = 0; y < Screen::kHeight; ++y) {
    for (int x = 0; x < Screen::kWidth; ++x) {
      pixels[y * Screen::kWidth + x] = static_cast<std::uint8_t>(x * 7 + y * 13 + seed);
    }
  }
  return pixels;
}

constexpr Screen::Rect kWholeScreen{0, 0, Screen::kWidth - 1, Screen::kHeight - 1};

TEST(PictureScalerTest, WindowIsTheLargestMultipleOf320By240ThatFits) {
  // The smaller whole quotient decides: 1920 / 320 = 6 but 1080 / 240 = 4.5, so 4. A 300 x 200
  // area has no room for even one multiple and still gets 1.
  EXPECT_EQ(WindowScaleFor(1280, 1024), 4);
  EXPECT_EQ(WindowScaleFor(1920, 1080), 4);
  EXPECT_EQ(WindowScaleFor(1920, 1200), 5);
  EXPECT_EQ(WindowScaleFor(1366, 720), 3);
  EXPECT_EQ(WindowScaleFor(300, 200), 1);
}

TEST(PictureScalerTest, PictureIsTheLargestCentred4By3AreaOfTheWindow) {
  struct Case {
    int width, height;
    int x, y, pictureWidth, pictureHeight;
  };
  // In 1000 x 500 the width 500 * 4 / 3 is cut to 666, and half of the 334 columns left over gives
  // x = 167. In 321 x 240 the spare column stays on the right, as 1 / 2 is cut to 0.
  const Case cases[] = {
      {1280, 960, 0, 0, 1280, 960},
      {1000, 500, 167, 0, 666, 500},
      {1280, 1200, 0, 120, 1280, 960},
      {321, 240, 0, 0, 320, 240},
      {0, 0, 0, 0, 0, 0},
  };
  for (const Case& c : cases) {
    WindowRect picture = PictureScaler(c.width, c.height).Picture();
    EXPECT_EQ(picture.x, c.x) << c.width << "x" << c.height;
    EXPECT_EQ(picture.y, c.y) << c.width << "x" << c.height;
    EXPECT_EQ(picture.width, c.pictureWidth) << c.width << "x" << c.height;
    EXPECT_EQ(picture.height, c.pictureHeight) << c.width << "x" << c.height;
  }
}

TEST(PictureScalerTest, EachScreenPixelBecomesABlockOfWholeWindowPixels) {
  // At five times 320 x 240 a screen pixel is 5 pixels wide and 6 high (rows stretched 1.2 x).
  Window window(1600, 1200);
  Pixels pixels = Pattern(0);
  WindowColours colours = TestColours();
  PictureScaler(1600, 1200).Paint(pixels, kWholeScreen, colours, window.Target());
  for (int y = 0; y < 1200; ++y) {
    for (int x = 0; x < 1600; ++x) {
      // y / 6 is cut to a screen row before the multiplication: (12, 13) belongs to column 2 of
      // row 2, index 642.
      ASSERT_EQ(window.At(x, y), colours[pixels[y / 6 * Screen::kWidth + x / 5]]) << x << "," << y;
    }
  }
}

TEST(PictureScalerTest, StretchedRowsAreCrispAtAnyScale) {
  // At four times, 200 rows fill 960: each screen row is 4 or 5 window rows of the same colour.
  Window window(1280, 960);
  Pixels pixels{};
  for (int y = 0; y < Screen::kHeight; ++y) {
    pixels[y * Screen::kWidth] = static_cast<std::uint8_t>(y);
  }
  PictureScaler(1280, 960).Paint(pixels, kWholeScreen, TestColours(), window.Target());
  std::vector<int> rowsOf(Screen::kHeight, 0);
  std::uint32_t previous = 0;
  for (int y = 0; y < 960; ++y) {
    std::uint32_t colour = window.At(0, y);
    ASSERT_GE(colour, previous) << "row " << y;  // screen rows in order, never mixed
    previous = colour;
    ++rowsOf[colour - 1000];
  }
  for (int y = 0; y < Screen::kHeight; ++y) {
    // 960 / 200 = 4.8, so 160 screen rows take 5 window rows and 40 take 4. A count of 0 would be
    // a lost screen row.
    EXPECT_TRUE(rowsOf[y] == 4 || rowsOf[y] == 5) << "screen row " << y << ": " << rowsOf[y];
  }
}

TEST(PictureScalerTest, PaintingTheChangedPartGivesTheWholeNewPicture) {
  struct Case {
    int width, height;
    Screen::Rect changed;
  };
  const Case cases[] = {
      {1280, 960, {0, 0, 0, 0}},         {1280, 960, {17, 33, 18, 33}},
      {1280, 960, {319, 199, 319, 199}}, {1000, 500, {101, 7, 203, 150}},
      {1000, 500, {0, 199, 319, 199}},   {1283, 977, {5, 0, 5, 199}},
      {640, 480, {-10, -10, 400, 300}},
  };
  WindowColours colours = TestColours();
  for (const Case& c : cases) {
    PictureScaler scaler(c.width, c.height);
    Pixels before = Pattern(0);
    Pixels after = before;
    // The clamps keep a rectangle that reaches past the screen, such as the last case, from
    // indexing outside the array.
    for (int y = std::max(c.changed.y0, 0); y <= std::min(c.changed.y1, 199); ++y) {
      for (int x = std::max(c.changed.x0, 0); x <= std::min(c.changed.x1, 319); ++x) {
        after[y * Screen::kWidth + x] =
            static_cast<std::uint8_t>(after[y * Screen::kWidth + x] + 1);
      }
    }
    Window updated(c.width, c.height);
    scaler.Paint(before, kWholeScreen, colours, updated.Target());
    WindowRect painted = scaler.Paint(after, c.changed, colours, updated.Target());
    Window whole(c.width, c.height);
    scaler.Paint(after, kWholeScreen, colours, whole.Target());
    EXPECT_EQ(updated.data, whole.data) << c.width << "x" << c.height << " rect " << c.changed.x0;
    // Every window pixel that changed lies in the rectangle sent to the window.
    Window old(c.width, c.height);
    scaler.Paint(before, kWholeScreen, colours, old.Target());
    for (int y = 0; y < c.height; ++y) {
      for (int x = 0; x < c.width; ++x) {
        bool inside = x >= painted.x && x < painted.x + painted.width && y >= painted.y &&
                      y < painted.y + painted.height;
        if (!inside) {
          ASSERT_EQ(old.At(x, y), whole.At(x, y)) << x << "," << y;
        }
      }
    }
  }
}

TEST(PictureScalerTest, PaintsTargetsOfEveryPixelSize) {
  Pixels pixels = Pattern(3);
  WindowColours colours = TestColours();
  for (int bytes = 1; bytes <= 4; ++bytes) {
    Window window(640, 480, bytes);
    PictureScaler(640, 480).Paint(pixels, kWholeScreen, colours, window.Target());
    // Shifting a 32-bit value by 32 is undefined, so four bytes get their mask directly. With one
    // byte, colour 1000 = 0x3E8 is stored as 0xE8.
    std::uint32_t mask = bytes == 4 ? 0xFFFFFFFFu : (1u << (8 * bytes)) - 1;
    for (int y : {0, 239, 479}) {
      for (int x : {0, 333, 639}) {
        EXPECT_EQ(window.At(x, y), colours[pixels[y * 200 / 480 * Screen::kWidth + x / 2]] & mask)
            << bytes << " bytes at " << x << "," << y;
      }
    }
  }
}

TEST(PictureScalerTest, PaintsOnlyWithinATargetOfAnotherSize) {
  // A scaler made for one window size paints into the surface of another (the window was
  // resized again, or went fullscreen, before the scaler heard of it): nothing is written
  // outside the target's rows and columns.
  struct Case {
    int scalerWidth, scalerHeight, width, height;
  };
  // In turn, the scaler's picture covers rows 1020 to 1980 of a target with 1600, is twice too
  // large both ways, covers columns 800 to 1200 of a target with 1000, and fits with room to
  // spare.
  const Case cases[] = {{1280, 3000, 1280, 1600},
                        {640, 480, 320, 240},
                        {2000, 300, 1000, 900},
                        {640, 480, 1280, 960}};
  const Pixels pixels = Pattern(5);
  const std::uint8_t kUntouched = 0xA5;
  for (const Case& c : cases) {
    // The target's rows are half as long as the buffer's, which has as many rows again below.
    const int pitch = 2 * c.width * 4;
    std::vector<std::uint8_t> buffer(static_cast<std::size_t>(pitch) * c.height * 2, kUntouched);
    const PixelTarget target{buffer.data(), pitch, 4, c.width, c.height};
    PictureScaler(c.scalerWidth, c.scalerHeight).Paint(pixels, kWholeScreen, TestColours(), target);
    std::size_t outside = 0;
    std::size_t inside = 0;
    // i % pitch is the byte within a row and i / pitch the row. Colours 1000 to 1255 have zero
    // upper bytes, so a stray pixel cannot pass for four untouched ones.
    for (std::size_t i = 0; i < buffer.size(); ++i) {
      const bool within =
          static_cast<int>(i % pitch) < c.width * 4 && static_cast<int>(i / pitch) < c.height;
      (within ? inside : outside) += buffer[i] != kUntouched ? 1 : 0;
    }
    EXPECT_EQ(outside, 0u) << c.scalerWidth << "x" << c.scalerHeight << " into " << c.width << "x"
                           << c.height;
    // Without this check, a scaler that painted nothing when the sizes differ would pass.
    EXPECT_GT(inside, 0u) << c.scalerWidth << "x" << c.scalerHeight;
  }
}

TEST(PictureScalerTest, NothingToPaintInAnEmptyWindowOrForAnEmptyChange) {
  Pixels pixels{};
  Window window(640, 480);
  EXPECT_EQ(PictureScaler(0, 0).Paint(pixels, kWholeScreen, TestColours(), window.Target()).width,
            0);
  EXPECT_EQ(
      PictureScaler(640, 480).Paint(pixels, Screen::Rect{}, TestColours(), window.Target()).width,
      0);
}

// The screen rows stretched across, then each picture row taken from the screen row SourceRows
// names, give the picture that Paint gives, for the whole screen and for a changed part.
TEST(PictureScalerTest, ScreenRowsStretchedDownGiveThePaintedPicture) {
  const Pixels pixels = Pattern(3);
  for (auto [width, height] : {std::pair{1280, 960}, {1000, 500}, {333, 251}, {2880, 2160}}) {
    for (const Screen::Rect& changed : {kWholeScreen, Screen::Rect{37, 11, 90, 150}}) {
      const PictureScaler scaler(width, height);
      Window painted(width, height);
      const WindowRect expected = scaler.Paint(pixels, changed, TestColours(), painted.Target());
      // Stretched across only: one row for each screen row, as wide as the picture without the
      // bars beside it.
      Window rows(scaler.Picture().width, Screen::kHeight);
      const WindowRect area = scaler.PaintScreenRows(pixels, changed, TestColours(), rows.Target());
      ASSERT_EQ(area.x, expected.x);
      ASSERT_EQ(area.y, expected.y);
      ASSERT_EQ(area.width, expected.width);
      ASSERT_EQ(area.height, expected.height);
      for (int y = area.y; y < area.y + area.height; ++y) {
        // SourceRows is indexed from the top of the picture, while area is in window coordinates.
        // The columns of rows start at the picture too: at 1000 x 500, window column 167 is column
        // 0.
        const int source = scaler.SourceRows()[y - scaler.Picture().y];
        for (int x = area.x; x < area.x + area.width; ++x) {
          ASSERT_EQ(rows.At(x - scaler.Picture().x, source), painted.At(x, y))
              << width << "x" << height << " at " << x << "," << y;
        }
      }
    }
  }
}

}  // namespace
}  // namespace stakblok
