/*
 * Tests the loop that moves a menu's selection by keys. RunCursor schedules the key presses, sets
 * the starting entry and runs one call to its return; the tests then read the selected entry, the
 * direction and the last key from the program. Up and Down keep the call going, while the other
 * keys tried here end it. The marker test also looks at the screen between key presses.
 */
#include "text/menu_cursor.h"

#include <gtest/gtest.h>

#include <vector>

#include "platform/keys.h"
#include "support/scenario.h"

namespace stakblok {
namespace {

// A row that shows the two markers and nothing else.
std::string MarkedRow() {
  // 2 + 36 + 2 characters fill all 40 columns, so the markers stand at the two edges.
  return "=>" + std::string(36, ' ') + "<=";
}

// Runs one MenuCursor call from `startIndex` with the keys pressed one after another.
Scenario::Ending RunCursor(Scenario& scenario, float count, float startIndex,
                           const std::vector<std::string>& pressed) {
  // Keys come 0.1 s apart, which leaves moments between them for a test to look at the screen. Two
  // keys fall at 0.1 and 0.2 s, and Run is then given 1.3 s.
  double at = 0.1;
  for (const std::string& key : pressed) {
    scenario.Key(at, key);
    at += 0.1;
  }
  return scenario.Run(
      [count, startIndex](Program& program) {
        // Set inside the run, just before the call, so that the cursor starts from this entry
        // whatever the menu held before.
        program.menu.menuIndex = startIndex;
        MenuCursor(program, count);
      },
      at + 1);
}

TEST(MenuCursorTest, UpAndDownMoveAndWrapAtBothEnds) {
  struct Case {
    const char* what;
    float count;
    float startIndex;
    std::vector<std::string> moves;
    float expected;
  };
  const std::string up = keys::kUp;
  const std::string down = keys::kDown;
  // The seven presses from entry 2 of five pass through 3, 4, 5, 1, 2, 3 and end on 4.
  const std::vector<Case> cases = {
      {"up from the first of five", 5, 1, {up}, 5},
      {"down from the last of five", 5, 5, {down}, 1},
      {"up from the first of six", 6, 1, {up}, 6},
      {"down from the last of six", 6, 6, {down}, 1},
      {"held down, wrapping on the way", 5, 2, std::vector<std::string>(7, down), 4},
      {"down then up", 5, 3, {down, up}, 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Scenario scenario;
    std::vector<std::string> pressed = c.moves;
    // Up and Down alone do not make the call return; Enter ends it without moving the selection.
    pressed.push_back(keys::kEnter);
    ASSERT_EQ(RunCursor(scenario, c.count, c.startIndex, pressed), Scenario::Ending::kReturned);
    EXPECT_EQ(scenario.GetProgram().menu.menuIndex, c.expected);
    EXPECT_EQ(scenario.GetProgram().keyPressed, keys::kEnter);
  }
}

TEST(MenuCursorTest, LeftAndRightReturnAtOnceWithADirection) {
  for (const auto& [key, direction] : {std::pair{keys::kLeft, -1.0f}, {keys::kRight, 1.0f}}) {
    Scenario scenario;
    // No Enter follows: the arrow itself has to end the call, with the selection still on 3.
    ASSERT_EQ(RunCursor(scenario, 5, 3, {key}), Scenario::Ending::kReturned);
    EXPECT_EQ(scenario.GetProgram().menu.menuIndex, 3);
    EXPECT_EQ(scenario.GetProgram().menu.menuDirection, direction);
    EXPECT_EQ(scenario.GetProgram().keyPressed, key);
  }
}

TEST(MenuCursorTest, OtherKeysReturnAndLeaveTheDirectionAlone) {
  // The list needs one element type, so "q" is made a std::string like the key constants.
  for (const std::string& key : {keys::kEscape, keys::kEnter, keys::kSpace, std::string("q")}) {
    SCOPED_TRACE(key);
    Scenario scenario;
    // Set beforehand to a value that shows whether the call resets the direction.
    scenario.GetProgram().menu.menuDirection = -1;
    ASSERT_EQ(RunCursor(scenario, 6, 2, {key}), Scenario::Ending::kReturned);
    EXPECT_EQ(scenario.GetProgram().menu.menuIndex, 2);
    EXPECT_EQ(scenario.GetProgram().menu.menuDirection, -1);
    EXPECT_EQ(scenario.GetProgram().keyPressed, key);
  }
}

TEST(MenuCursorTest, MarkersStandOnTheSelectedEntryOnlyWhileWaiting) {
  Scenario scenario;
  // Before the first key at 0.1 s. Entry 3 of five stands on row 12 and entry 4 on row 14, and the
  // marker colour goes up with the row, from 44 to 46.
  scenario.At(0.05, [&] {
    EXPECT_EQ(scenario.Row(12), MarkedRow());
    EXPECT_EQ(scenario.ColourAt(12, 1), 44);
    EXPECT_EQ(scenario.ColourAt(12, 40), 44);
  });
  // Between Down at 0.1 s and Enter at 0.2 s: the old row must be blank again, not just the new
  // one marked.
  scenario.At(0.15, [&] {
    EXPECT_EQ(scenario.Row(12), "");
    EXPECT_EQ(scenario.Row(14), MarkedRow());
    EXPECT_EQ(scenario.ColourAt(14, 2), 46);
  });
  ASSERT_EQ(RunCursor(scenario, 5, 3, {keys::kDown, keys::kEnter}), Scenario::Ending::kReturned);
  // The markers are wiped before the call returns, so nothing is left on any of the 25 rows.
  for (int row = 1; row <= 25; ++row) {
    EXPECT_EQ(scenario.Row(row), "") << row;
  }
}

}  // namespace
}  // namespace stakblok
