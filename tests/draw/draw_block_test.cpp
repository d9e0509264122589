/*
 * Draws single board cells on a virtual screen and compares them pixel by pixel with pictures
 * written as text. The cell at (column, row) has its top-left pixel at (100 + 10 * column, 1 + 10
 * * row) and is 9 pixels wide and high, which leaves a one-pixel gap to its neighbours. The style
 * has to be set before SetBlockOutline, which derives from it the insets that DrawBlock works
 * with.
 */
#include "draw/draw_block.h"

#include <gtest/gtest.h>

#include <array>
#include <string>

#include "support/scenario.h"

namespace stakblok {
namespace {

// Neither black nor white nor the body colour, so a pixel left alone can be told from a painted
// one.
constexpr int kBackground = 7;
constexpr int kBody = 44;

// A cell as drawn, row by row from its top-left pixel: B the body colour, W white, K black,
// . a pixel left as it was.
using CellPicture = std::array<std::string, 9>;

struct StyleCase {
  int style;
  CellPicture picture;
};

// Ordered by style, so kStyles[0] is style 0. That style fills the body, style 1 leaves only the
// border, and styles 2 to 5 draw a square inside it that shrinks from 7 pixels a side to 1. Styles
// 0 and 1 paint the corners in the body colour; the others leave them alone.
const StyleCase kStyles[] = {
    {0,
     {"BWWWWWWWB", "WBBBBBBBK", "WBBBBBBBK", "WBBBBBBBK", "WBBBBBBBK", "WBBBBBBBK", "WBBBBBBBK",
      "WBBBBBBBK", "BKKKKKKKB"}},
    {1,
     {"BWWWWWWWB", "W.......K", "W.......K", "W.......K", "W.......K", "W.......K", "W.......K",
      "W.......K", "BKKKKKKKB"}},
    {2,
     {".WWWWWWW.", "WBBBBBBBK", "WB.....BK", "WB.....BK", "WB.....BK", "WB.....BK", "WB.....BK",
      "WBBBBBBBK", ".KKKKKKK."}},
    {3,
     {".WWWWWWW.", "W.......K", "W.BBBBB.K", "W.B...B.K", "W.B...B.K", "W.B...B.K", "W.BBBBB.K",
      "W.......K", ".KKKKKKK."}},
    {4,
     {".WWWWWWW.", "W.......K", "W.......K", "W..BBB..K", "W..B.B..K", "W..BBB..K", "W.......K",
      "W.......K", ".KKKKKKK."}},
    {5,
     {".WWWWWWW.", "W.......K", "W.......K", "W.......K", "W...B...K", "W.......K", "W.......K",
      "W.......K", ".KKKKKKK."}},
};

int ExpectedPixel(char mark, int visible) {
  switch (mark) {
    case 'B':
      // Colours are multiplied by `visible`, so erasing paints 0 wherever drawing painted a
      // colour. Pixels marked with a point keep the background in both cases.
      return kBody * visible;
    case 'W':
      return 15 * visible;
    case 'K':
      return 0;
    default:
      return kBackground;
  }
}

// Draws one cell at (column, row) in `style` on a screen painted in the background colour.
void DrawOnBackground(Scenario& scenario, int style, float column, float row, float visible) {
  scenario.Run([&](Program& program) {
    program.platform.FillBox(0, 0, 319, 199, kBackground);
    program.options.blockStyle = static_cast<float>(style);
    SetBlockOutline(program);
    DrawBlock(program, column, row, kBody, visible);
  });
}

// The picture of the cell at (left, top), and that the ring of pixels around it is untouched.
void ExpectCell(const Scenario& scenario, int left, int top, const CellPicture& picture,
                int visible) {
  // The loops cover 11 by 11 pixels, the cell and a ring one pixel wide. `inside` also guards the
  // picture against being indexed with -1 or 9.
  for (int y = top - 1; y <= top + 9; ++y) {
    for (int x = left - 1; x <= left + 9; ++x) {
      const bool inside = x >= left && x < left + 9 && y >= top && y < top + 9;
      const int expected =
          inside ? ExpectedPixel(picture[y - top][x - left], visible) : kBackground;
      EXPECT_EQ(scenario.PixelAt(x, y), expected) << "at (" << x << ", " << y << ")";
    }
  }
}

class DrawBlockStyleTest : public testing::TestWithParam<StyleCase> {};

TEST_P(DrawBlockStyleTest, ColumnOneRowOnePaintsTheStylesPixels) {
  for (const int visible : {1, 0}) {
    SCOPED_TRACE(visible == 1 ? "drawn" : "erased");
    // Each pass gets a new screen, so erasing is seen against the background and not over a cell
    // drawn before.
    Scenario scenario;
    DrawOnBackground(scenario, GetParam().style, 1, 1, static_cast<float>(visible));
    ExpectCell(scenario, 110, 11, GetParam().picture, visible);
  }
}

INSTANTIATE_TEST_SUITE_P(AllStyles, DrawBlockStyleTest, testing::ValuesIn(kStyles),
                         [](const testing::TestParamInfo<StyleCase>& tested) {
                           return "Style" + std::to_string(tested.param.style);
                         });

TEST(DrawBlockTest, RowZeroIsAtTheTopAndRowMinusOneOffTheScreen) {
  Scenario scenario;
  DrawOnBackground(scenario, 0, 21, 0, 1);
  // 100 + 10 * 21 = 310, so the cell ends at x = 318 and its ring at 319, the last screen column.
  ExpectCell(scenario, 310, 1, kStyles[0].picture, 1);  // column 21 of the widest board

  Scenario above;
  // Row -1 would cover y = -9 to -1, entirely above the screen.
  DrawOnBackground(above, 0, 1, -1, 1);
  for (int y = 0; y < 200; ++y) {
    for (int x = 0; x < 320; ++x) {
      ASSERT_EQ(above.PixelAt(x, y), kBackground) << "at (" << x << ", " << y << ")";
    }
  }
}

TEST(DrawBlockTest, FractionalRowsRoundToThePixel) {
  Scenario scenario;
  DrawOnBackground(scenario, 0, 9, 11.8f, 1);  // the options screen's sample: anchor (199, 128)
  // 1 + 10 * 11.8 = 119. The anchor (199, 128) lies 9 pixels right of and below the top-left pixel
  // (190, 119).
  ExpectCell(scenario, 190, 119, kStyles[0].picture, 1);
}

TEST(DrawBlockTest, PieceColoursAndOutlineInsets) {
  Scenario scenario;
  Program& program = scenario.GetProgram();
  // The three cases fit 29 + 3 * piece: 29, 32 and 50.
  for (const auto& [piece, colour] : {std::pair{0.0f, 29.0f}, {1.0f, 32.0f}, {7.0f, 50.0f}}) {
    SetPieceColour(program, piece);
    EXPECT_EQ(program.draw.blockColour, colour) << "piece " << piece;
  }
  struct Insets {
    float style, start, end;
  };
  // Read as distances back from the anchor, 7 and 3 give pixels 2 and 6 of the cell, the sides of
  // the square in style 3's picture. For style 5 both give pixel 4, its single dot.
  for (const Insets& insets : {Insets{0, 1, 9}, {1, 9, 1}, {3, 7, 3}, {5, 5, 5}}) {
    program.options.blockStyle = insets.style;
    SetBlockOutline(program);
    EXPECT_EQ(program.draw.outlineStart, insets.start) << "style " << insets.style;
    EXPECT_EQ(program.draw.outlineEnd, insets.end) << "style " << insets.style;
  }
}

}  // namespace
}  // namespace stakblok
