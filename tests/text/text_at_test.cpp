/*
 * Tests the routine that writes a text at a row and column with a colour that can change from
 * character to character and an optional pause between them. Its arguments after the text are row,
 * column, colour, colour step and pause in seconds. Each test runs it in a scenario of its own,
 * then reads back the rows, the colours, the cursor and the simulated time.
 */
#include "text/text_at.h"

#include <gtest/gtest.h>

#include <vector>

#include "support/scenario.h"
#include "support/screen_reading.h"

namespace stakblok {
namespace {

TEST(TextAtTest, ColumnZeroCentresWithTiesToEven) {
  struct Case {
    std::string text;
    int firstColumn;
  };
  // The blanks before the text are half of the free columns, rounded, and the text starts one
  // column later: 13 characters leave 27, half is 13.5, so 14 blanks and column 15. The text of 39
  // tells ties to even from rounding up, which would start it in column 2.
  const std::vector<Case> cases = {
      {"<*> Stakblok <*>", 13},                        // 16 characters: 12 free on each side
      {"Play the Game", 15},                           // 13: 13.5 rounds to 14
      {"Stack the falling blocks, clear rows!", 3},    // 37: 1.5 rounds to 2
      {"<?/?>: Move           <ENTER>: Validate", 1},  // 39: 0.5 rounds to 0
      {"x", 21},                                       // 1: 19.5 rounds to 20
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    Scenario scenario;
    scenario.Run([&](Program& program) { TextAt(program, c.text, 5, 0, 40, 0, 0); });
    EXPECT_EQ(scenario.Row(5), Blanks(c.firstColumn - 1) + c.text);
  }
}

TEST(TextAtTest, GivenColumnIsTheOneBeforeTheFirstCharacter) {
  Scenario scenario;
  // Column 3 leaves three blanks, so the "+" lands in column 4.
  scenario.Run([](Program& program) { TextAt(program, "+375", 3, 3, 40, 0, 0); });
  EXPECT_EQ(scenario.Row(3), "   +375");
}

TEST(TextAtTest, ColourStepsPerCharacterAndCursorAndColourStayBehind) {
  struct Case {
    float colour;
    float step;
    std::vector<int> expected;  // one colour per character
  };
  std::vector<int> rising;
  for (int colour = 34; colour <= 70; ++colour) {
    rising.push_back(colour);
  }
  std::vector<int> falling;
  for (int colour = 55; colour >= 32; --colour) {
    falling.push_back(colour);
  }
  // Each colour is rounded from the exact sum, ties to even: 40.5, 41.5, 42.5 and 43.5 give 40,
  // 42, 42 and 44. Adding the step to an already rounded colour would give 40, 41, 42, 43.
  const std::vector<Case> cases = {
      {34, 1, rising}, {55, -1, falling}, {40.5f, 1, {40, 42, 42, 44}}, {14, 0, {14, 14}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.colour);
    Scenario scenario;
    // One solid character for each expected colour; a blank would have no lit colour to read.
    const std::string text(c.expected.size(), '#');
    scenario.Run([&](Program& program) { TextAt(program, text, 13, 0, c.colour, c.step, 0); });
    // The centring worked out again: 37 characters give 20 - 18.5 = 1.5, rounded to 2, so the
    // first stands in column 3.
    const int firstColumn = RoundToInt(20 - static_cast<float>(text.size()) / 2) + 1;
    for (std::size_t i = 0; i < c.expected.size(); ++i) {
      EXPECT_EQ(scenario.ColourAt(13, firstColumn + static_cast<int>(i)), c.expected[i]) << i;
    }
    Platform& platform = scenario.GetPlatform();
    // The colour left behind is the rounded one of the last character, 44 and not 43.5 in the
    // third case, and the cursor is at the start of the next row.
    EXPECT_EQ(platform.TextColour(), static_cast<float>(c.expected.back()));
    EXPECT_EQ(platform.CursorRow(), 14);
    EXPECT_EQ(platform.CursorColumn(), 1);
  }
}

TEST(TextAtTest, EmptyTextChangesNothing) {
  Scenario scenario;
  scenario.Run([](Program& program) {
    // Colour and cursor differ from what the call is given, so that any change it made would show;
    // the half second of pause would show in the clock.
    program.platform.SetTextColour(7);
    program.platform.Locate(10, 5);
    TextAt(program, "", 12, 0, 40, 1, 0.5f);
  });
  Platform& platform = scenario.GetPlatform();
  EXPECT_EQ(platform.TextColour(), 7);
  EXPECT_EQ(platform.CursorRow(), 10);
  EXPECT_EQ(platform.CursorColumn(), 5);
  EXPECT_EQ(scenario.Row(12), "");
  EXPECT_EQ(scenario.NowSeconds(), 0);
}

TEST(TextAtTest, PauseTypesOneCharacterPerClockStep) {
  // One step of the clock, about 0.055 s, is longer than the 0.01 s asked for, so a pause lasts
  // until the clock next steps.
  constexpr double kStep = 65536.0 / 1193182.0;
  Scenario scenario;
  // At time 0 the first character is already there: it is written before its pause. Four
  // characters leave 36 columns, hence 18 blanks.
  scenario.At(0, [&] { EXPECT_EQ(scenario.Row(1), Blanks(18) + "a"); });
  scenario.Run([](Program& program) { TextAt(program, "abcd", 1, 0, 40, 0, 0.01f); });
  EXPECT_EQ(scenario.Row(1), Blanks(18) + "abcd");
  // More than three steps means that the last character is followed by a pause too. The first
  // pause may begin partway through a step, so the total can fall short of four.
  EXPECT_GT(scenario.NowSeconds(), 3 * kStep);
  EXPECT_LE(scenario.NowSeconds(), 4 * kStep);
}

TEST(TextAtTest, NoPauseTakesNoTime) {
  Scenario scenario;
  scenario.Run([](Program& program) { TextAt(program, "Quit", 16, 0, 48, 0, 0); });
  EXPECT_EQ(scenario.NowSeconds(), 0);
}

}  // namespace
}  // namespace stakblok
