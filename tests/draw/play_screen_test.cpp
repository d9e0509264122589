/*
 * Draws the play screen, or only its counters, in a simulated run and then checks single pixels,
 * text rows and letter colours. Scenario runs the drawing code first and keeps the screen, so the
 * checks on it come after Run returns; the cursor and current text colour are checked inside the
 * run, where the platform is at hand.
 */
#include "draw/play_screen.h"

#include <gtest/gtest.h>

#include "support/scenario.h"

namespace stakblok {
namespace {

void DrawScreen(Scenario& scenario, float width) {
  scenario.Run([width](Program& program) {
    // Must be set before drawing, because the place of the right edge follows from the board
    // width.
    program.options.boardWidth = width;
    DrawPlayScreen(program);
  });
}

TEST(PlayScreenTest, TheFrameRunsTheFullHeightBesideTheBoard) {
  for (const int width : {8, 10, 21}) {
    SCOPED_TRACE("width " + std::to_string(width));
    Scenario scenario;
    DrawScreen(scenario, static_cast<float>(width));
    // The left edge stays at x 109 and the right one moves by 10 pixels per column: 189 for width
    // 8, 209 for 10 and 319 for 21.
    const int right = 10 * width + 109;
    for (const int y : {0, 100, 199}) {
      EXPECT_EQ(scenario.PixelAt(109, y), 33);
      EXPECT_EQ(scenario.PixelAt(right, y), 33);
      EXPECT_EQ(scenario.PixelAt(110, y), 0);
      EXPECT_EQ(scenario.PixelAt(right - 1, y), 0);
    }
    // At width 21 the edge is the last pixel column of the screen, so there is nothing to its
    // right to check.
    if (right < 319) {
      EXPECT_EQ(scenario.PixelAt(right + 1, 100), 0);
    }
  }
}

TEST(PlayScreenTest, SeparatorsPreviewBoxAndLabels) {
  Scenario scenario;
  DrawScreen(scenario, 10);
  struct Separator {
    int y, colour;
  };
  // The first element names its type so that the list's type can be deduced; the others then need
  // only braces.
  for (const Separator& line : {Separator{26, 38}, {50, 34}, {74, 40}, {142, 45}, {163, 48}}) {
    EXPECT_EQ(scenario.PixelAt(0, line.y), line.colour) << "y " << line.y;
    // x 108 is the last pixel before the frame, so the separators reach right up to it.
    EXPECT_EQ(scenario.PixelAt(108, line.y), line.colour) << "y " << line.y;
  }
  // The four corners and one point on the top edge.
  for (const auto& [x, y] : {std::pair{29, 90}, {79, 90}, {29, 140}, {79, 140}, {50, 90}}) {
    EXPECT_EQ(scenario.PixelAt(x, y), 50) << "(" << x << ", " << y << ")";
  }
  EXPECT_EQ(scenario.PixelAt(50, 115), 0);  // the box is an outline

  struct Label {
    int row, column;
    const char* text;
    int firstColour;
  };
  for (const Label& label : {Label{1, 5, "    Score:", 40},
                             {5, 5, "    Lines:", 32},
                             {8, 5, "    Level:", 48},
                             {11, 6, "     Next:", 56},
                             {19, 6, "     Time:", 64}}) {
    EXPECT_EQ(scenario.Row(label.row), label.text);
    // The letters run from the label's column to the end of the text, and each takes the next
    // colour: "Score:" has 10 - 5 + 1 = 6 letters, in colours 40 to 45.
    const int length = static_cast<int>(std::string(label.text).size()) - label.column + 1;
    for (int i = 0; i < length; ++i) {
      EXPECT_EQ(scenario.ColourAt(label.row, label.column + i), label.firstColour + i)
          << label.text << " letter " << i;
    }
  }
}

TEST(PlayScreenTest, CountersStandFromColumnFiveInColour49) {
  Scenario scenario;
  scenario.Run([](Program& program) {
    program.tally.score = 150;
    program.tally.lineCount = 7;
    program.options.level = 12;
    ShowCounters(program);
    EXPECT_EQ(program.platform.TextColour(), 49);
    // The level stands on row 9, so the cursor is left at the start of the row below it.
    EXPECT_EQ(program.platform.CursorRow(), 10);
    EXPECT_EQ(program.platform.CursorColumn(), 1);
  });
  // Five blanks come before the number, so its first digit is in column 6, where the colour is
  // checked below.
  EXPECT_EQ(scenario.Row(2), "     150");
  EXPECT_EQ(scenario.Row(6), "     7");
  EXPECT_EQ(scenario.Row(9), "     12");
  EXPECT_EQ(scenario.ColourAt(2, 6), 49);
  EXPECT_EQ(scenario.ColourAt(9, 7), 49);
}

}  // namespace
}  // namespace stakblok
