/*
 * Draws on a new Screen in each test and reads pixels and character cells back, to check the
 * changed rectangle, scrolling and clearing.
 */
#include <gtest/gtest.h>

#include "platform/screen.h"
#include "support/screen_reading.h"

namespace stakblok {
namespace {

TEST(Screen, TracksTheRectangleChangedSinceItWasShown) {
  Screen screen;
  EXPECT_FALSE(screen.Changed().Empty());  // a new screen has never been shown
  screen.ClearChanged();
  // Each call misses by one: x runs from 0 to 319, and text rows and columns count from 1, with 25
  // rows.
  screen.SetPixel(-1, 5, 3);
  screen.SetPixel(320, 5, 3);
  screen.DrawCharacter(26, 1, 'A', 3);
  screen.DrawCharacter(1, 0, 'A', 3);
  EXPECT_TRUE(screen.Changed().Empty());  // nothing off the screen or the grid is drawn
  EXPECT_EQ(CountPixels(screen, 3), 0);

  screen.SetPixel(100, 50, 3);
  screen.FillRect(20, 180, 10, 170, 4);
  // The fill's corners come in reverse order and cover x 10 to 20, y 170 to 180. Joined with the
  // pixel at (100, 50) that gives 10 to 100 and 50 to 180, both ends included.
  const Screen::Rect changed = screen.Changed();
  EXPECT_EQ(changed.x0, 10);
  EXPECT_EQ(changed.y0, 50);
  EXPECT_EQ(changed.x1, 100);
  EXPECT_EQ(changed.y1, 180);
}

TEST(Screen, ScrollsPixelsAndCharactersUpOneTextRow) {
  Screen screen;
  screen.DrawCharacter(2, 3, 'X', 9);
  screen.DrawCharacter(25, 40, 'Z', 9);
  screen.SetPixel(0, 7, 5);  // in the top row: scrolled away
  screen.ScrollUp();
  EXPECT_TRUE(CellShows(screen, 1, 3, 'X', 9));
  EXPECT_TRUE(CellShows(screen, 24, 40, 'Z', 9));
  EXPECT_EQ(RowText(screen, 25), "");
  EXPECT_EQ(CountPixels(screen, 5), 0);
  for (int x = 0; x < Screen::kWidth; ++x) {
    ASSERT_EQ(screen.Pixel(x, 199), 0);
  }
}

TEST(Screen, ClearBlanksEveryCell) {
  Screen screen;
  screen.DrawCharacter(7, 7, 'Q', 2);
  screen.FillRect(0, 0, 319, 199, 6);
  screen.Clear();
  EXPECT_EQ(screen.CellCharacter(7, 7), 0);
  EXPECT_EQ(CountPixels(screen, 0), Screen::kWidth * Screen::kHeight);
}

}  // namespace
}  // namespace stakblok
