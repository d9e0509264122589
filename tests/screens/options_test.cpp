/*
 * Drives the options screen with planned key presses and checks both the option values it leaves
 * in the program and what it draws. RunOptions sets the starting values, queues the keys for the
 * moment the screen is drawn, adds an Escape one second later and runs the screen until it
 * returns. Callbacks that look at the screen on the way therefore have to be planned before
 * RunOptions is called. Two parameterised suites cover value changes and the sample block; single
 * tests cover the opening layout and the typing.
 */
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "platform/keys.h"
#include "screen_lines.h"
#include "screens/show_options.h"
#include "support/scenario.h"

namespace stakblok {
namespace {

using keys::kDown;
using keys::kEnter;
using keys::kEscape;
using keys::kLeft;
using keys::kRight;
using keys::kTab;
using keys::kUp;

// Level, sound, time limit, board width and block style. Sound is 2 for on and 1 for off, and a
// time limit of 0 means none.
constexpr Options kDefaults{0, 2, 0, 10, 3};
// The first drawing pass types its lines for about three seconds; keys come after it.
constexpr double kDrawn = 5;
// A single byte in the screen's character set, so it takes one column in the time line; it is
// shown when the time limit is 0.
const std::string kInfinity = "\xEC";

// Lets a whole set of options be compared at once, so a key that changes a second option by
// mistake fails the case as well. A field left out here would go unchecked.
std::vector<float> ListValues(const Options& options) {
  return {options.level, options.soundFx, options.timeLimit, options.boardWidth,
          options.blockStyle};
}

// Opens the options screen with `start`, presses `keys` once it is drawn, then Escape.
Scenario::Ending RunOptions(Scenario& scenario, const Options& start,
                            const std::vector<std::string>& keys) {
  // The values go straight into the program without passing through the settings file, so a case
  // can start from values the screen's own keys never produce.
  scenario.GetProgram().options = start;
  for (const std::string& key : keys) {
    scenario.Key(kDrawn, key);
  }
  // The Escape comes a second after the other keys, which leaves the screen time to handle them
  // all before it closes.
  scenario.Key(kDrawn + 1, kEscape);
  return scenario.Run(ShowOptions);
}

// `keys` followed by `key` pressed `times` times.
std::vector<std::string> AddRepeats(std::vector<std::string> keys, const std::string& key,
                                    int times) {
  // For the case that starts at level 9, 21 presses of Right split up as follows: 10 reach level
  // 19, the eleventh goes on to 0, and the last ten run through 1 to 9 and back to 0. Had the
  // levels above 9 stayed open, the last press would have given 10.
  keys.insert(keys.end(), times, key);
  return keys;
}

struct ChangeCase {
  const char* name;
  Options start;
  // Entries run from level (1) through sound, time, width and style (5) to "Default" (6), and the
  // cursor wraps. One Down thus reaches the level, two Ups reach the width and three Ups the time.
  std::vector<std::string> keys;  // the cursor starts on "Default", entry 6
  Options expected;
  ScreenLine line;  // the changed entry as it stands afterwards
};

void PrintTo(const ChangeCase& tested, std::ostream* out) {
  *out << tested.name;
}

class OptionChange : public testing::TestWithParam<ChangeCase> {};

// Compares all five values, not just the one changed, and then the one screen row named by the
// case, as it stands after the screen has returned.
TEST_P(OptionChange, ChangesTheValueAndRedrawsItsLine) {
  const ChangeCase& change = GetParam();
  Scenario scenario;
  ASSERT_EQ(RunOptions(scenario, change.start, change.keys), Scenario::Ending::kReturned);
  EXPECT_EQ(ListValues(scenario.GetProgram().options), ListValues(change.expected));
  ExpectLines(scenario, {change.line});
}

// The widest board, 21, and the narrowest, 8, are neighbours when stepping: Right from 21 gives 8
// and Left from 8 gives 21.
const Options kRecordWidth{0, 2, 0, 21, 3};
const Options kNarrowest{0, 2, 0, 8, 3};
const Options kHour{0, 2, 3600, 10, 3};
// Not a multiple of the 60-second step: two presses of Right give 197 and then 257, so stepping
// adds to the value and does not round it.
const Options kOddTime{0, 2, 137, 10, 3};
// Each value lies outside what the keys can reach from the defaults without Tab. Escape alone
// leaves them all as they are. After another key a value above its range goes to the low end
// (level 15 to 0, sound 3 to 1, time 4000 to 0, style 9 to 0), and the width of 5, below its
// range, goes to the high end, 21.
const Options kOutOfRange{15, 3, 4000, 5, 9};

// Tab opens levels 10 to 19 only from level 9: after Tab at level 8, two presses of Right give 9
// and then 0, while after Tab at level 9 the next press gives 10. The style cases name only the
// label in row 16, because the style itself appears as a sample block, which the StyleSample suite
// checks by its pixels.
INSTANTIATE_TEST_SUITE_P(
    OptionsScreen, OptionChange,
    testing::Values(
        ChangeCase{"EnterAtOnceResetsTheDefaults",
                   {5, 1, 120, 15, 1},
                   {kEnter},
                   kDefaults,
                   {14, 15, " Width: 10", 46, 0}},
        ChangeCase{"LeftOnDefaultResetsToo",
                   {5, 1, 120, 15, 1},
                   {kLeft},
                   kDefaults,
                   {8, 17, " Level: 0", 40, 0}},
        ChangeCase{"WidthWrapsFrom21To8",
                   kRecordWidth,
                   {kUp, kUp, kRight},
                   kNarrowest,
                   {14, 16, " Width: 8", 46, 0}},
        ChangeCase{"WidthWrapsFrom8To21",
                   kNarrowest,
                   {kUp, kUp, kLeft},
                   kRecordWidth,
                   {14, 15, " Width: 21", 46, 0}},
        ChangeCase{"TimeWrapsFromNoLimitTo3600",
                   kDefaults,
                   {kUp, kUp, kUp, kLeft},
                   kHour,
                   {12, 13, "  Time: 3600 s", 44, 0}},
        ChangeCase{"TimeWrapsFrom3600ToNoLimit",
                   kHour,
                   {kUp, kUp, kUp, kRight},
                   kDefaults,
                   {12, 15, "  Time: " + kInfinity + " s", 44, 0}},
        ChangeCase{"TimeKeepsItsRemainderWhileStepping",
                   kOddTime,
                   {kUp, kUp, kUp, kRight, kRight},
                   {0, 2, 257, 10, 3},
                   {12, 14, "  Time: 257 s", 44, 0}},
        ChangeCase{"SoundsToggleWithLeft",
                   kDefaults,
                   {kDown, kDown, kLeft},
                   {0, 1, 0, 10, 3},
                   {10, 14, "Sounds FX: Off", 42, 0}},
        ChangeCase{"SoundsToggleWithRight",
                   {0, 1, 0, 10, 3},
                   {kDown, kDown, kRight},
                   kDefaults,
                   {10, 14, "Sounds FX: On", 42, 0}},
        ChangeCase{"StyleWrapsFrom5To0",
                   {0, 2, 0, 10, 5},
                   {kUp, kRight},
                   {0, 2, 0, 10, 0},
                   {16, 17, "Style :", 48, 0}},
        ChangeCase{"StyleWrapsFrom0To5",
                   {0, 2, 0, 10, 0},
                   {kUp, kLeft},
                   {0, 2, 0, 10, 5},
                   {16, 17, "Style :", 48, 0}},
        ChangeCase{"TabAtLevel8DoesNothing",
                   {8, 2, 0, 10, 3},
                   {kDown, kTab, kRight, kRight},
                   kDefaults,
                   {8, 17, " Level: 0", 40, 0}},
        ChangeCase{"TabAtLevel9OpensLevels10To19",
                   {9, 2, 0, 10, 3},
                   {kDown, kTab, kRight},
                   {10, 2, 0, 10, 3},
                   {8, 16, " Level: 10", 40, 0}},
        ChangeCase{"TabWorksOnAnyEntry",
                   {9, 2, 0, 10, 3},
                   {kTab, kDown, kRight, kRight},
                   {11, 2, 0, 10, 3},
                   {8, 16, " Level: 11", 40, 0}},
        // Up to 19, on to 0, and the next ten steps stay within 0 to 9.
        ChangeCase{"RightFrom19ClosesTheHiddenLevels",
                   {9, 2, 0, 10, 3},
                   AddRepeats({kDown, kTab}, kRight, 21),
                   kDefaults,
                   {8, 17, " Level: 0", 40, 0}},
        // Down to 0, Left to 9, and Right wraps to 0 again.
        ChangeCase{"LeftFrom0ClosesTheHiddenLevels",
                   {9, 2, 0, 10, 3},
                   AddRepeats(AddRepeats({kDown, kTab}, kLeft, 10), kRight, 1),
                   kDefaults,
                   {8, 17, " Level: 0", 40, 0}},
        ChangeCase{"EscapeKeepsValuesFromTheFile",
                   kOutOfRange,
                   {},
                   kOutOfRange,
                   {8, 16, " Level: 15", 40, 0}},
        // Only the selected entry is redrawn, so the level line still shows the old value.
        ChangeCase{"TheFirstOtherKeyBringsValuesFromTheFileIntoRange",
                   kOutOfRange,
                   {" "},
                   {0, 1, 0, 21, 0},
                   {8, 16, " Level: 15", 40, 0}}),
    CaseName{});

TEST(OptionsScreen, OpensWithTheSixEntriesAndTheCursorOnDefault) {
  Scenario scenario;
  // The marks beside the selected entry are looked at while the screen waits for keys: by the time
  // it has returned, row 18 is expected to hold "Default" alone.
  scenario.At(kDrawn, [&] {
    EXPECT_EQ(scenario.ColourAt(18, 1), 50);
    EXPECT_EQ(scenario.ColourAt(18, 39), 50);
    EXPECT_EQ(scenario.ColourAt(8, 1), -1);
  });
  ASSERT_EQ(RunOptions(scenario, kDefaults, {}), Scenario::Ending::kReturned);
  // A hexadecimal escape takes in every hex digit that follows it, so each of these arrow bytes
  // has to be followed by some other character, here a slash or a bracket.
  const std::string arrows = "<\x18/\x19>: Move      <\x1B/\x1A>: Change Values";
  ExpectLines(scenario, {{1, 13, "<+> Options <+>", 32, 0},
                         {2, 13, "<_>_________<_>", 34, 0},
                         {3, 1, "", 0, 0},
                         {4, 3, arrows, 36, 0},
                         {6, 8, "<ECHAP>: Back to Main Menu", 36, 0},
                         {8, 17, " Level: 0", 40, 0},
                         {10, 14, "Sounds FX: On", 42, 0},
                         {12, 15, "  Time: " + kInfinity + " s", 44, 0},
                         {14, 15, " Width: 10", 46, 0},
                         {16, 17, "Style :", 48, 0},
                         {18, 17, "Default", 50, 0}});
  scenario.ExpectScreenMatchesGolden("options");
}

TEST(OptionsScreen, TypesTheEntriesOnTheFirstPassOnly) {
  Scenario scenario;
  // The heading and the key help are there at once, while the first entry has not begun.
  scenario.At(0, [&] {
    EXPECT_EQ(scenario.Row(6), std::string(7, ' ') + "<ECHAP>: Back to Main Menu");
    EXPECT_EQ(scenario.Row(8), "");
  });
  // One second in, the level line is complete and "Default" has not been reached. The level stands
  // after 17 blanks, not 16, because its text begins with a blank of its own.
  scenario.At(1, [&] {
    EXPECT_EQ(scenario.Row(8), std::string(17, ' ') + "Level: 5");
    EXPECT_EQ(scenario.Row(18), "");
  });
  // A reset redraws every entry within one clock step.
  scenario.At(kDrawn + 0.001, [&] {
    // One millisecond after the Enter both an early and a late entry show their default values,
    // which typing letter by letter could not manage.
    EXPECT_EQ(scenario.Row(8), std::string(17, ' ') + "Level: 0");
    EXPECT_EQ(scenario.Row(14), std::string(15, ' ') + "Width: 10");
  });
  EXPECT_EQ(RunOptions(scenario, {5, 1, 120, 15, 1}, {kEnter}), Scenario::Ending::kReturned);
}

// The sample block at column 9, row 11.8: its centre pixel and one pixel on each of the rings of
// styles 4, 3 and 2, left of the centre.
struct SampleCase {
  const char* name;
  float startStyle;
  std::vector<std::string> keys;
  // The four pixels lie side by side at x 194, 193, 192 and 191, so styles 5 down to 2 light
  // exactly one of them, at x = 189 + style. Style 3 gives {0, 0, 36, 0}, and the filled style 0
  // lights all four.
  std::vector<int> pixels;  // centre, ring 4, ring 3, ring 2
};

void PrintTo(const SampleCase& tested, std::ostream* out) {
  *out << tested.name;
}

class StyleSample : public testing::TestWithParam<SampleCase> {};

TEST_P(StyleSample, ShowsTheStyleAloneAfterAChange) {
  const SampleCase& sample = GetParam();
  Scenario scenario;
  ASSERT_EQ(RunOptions(scenario, {0, 2, 0, 10, sample.startStyle}, sample.keys),
            Scenario::Ending::kReturned);
  // The extra parentheses keep the commas between the braces from being read as separate macro
  // arguments.
  EXPECT_EQ((std::vector<int>{scenario.PixelAt(194, 123), scenario.PixelAt(193, 123),
                              scenario.PixelAt(192, 123), scenario.PixelAt(191, 123)}),
            sample.pixels);
  // This pixel lies just outside the four that depend on the style, so erasing an old style must
  // not reach it.
  EXPECT_EQ(scenario.PixelAt(190, 123), 15);  // the bevel's light left edge
}

// The cases go from one style to another in both directions, since pixels of the old style left
// behind would show beside the new one: going from 3 to 4 has to clear x 192 as well as set x 193.
INSTANTIATE_TEST_SUITE_P(
    OptionsScreen, StyleSample,
    testing::Values(SampleCase{"DefaultStyle", 3, {}, {0, 0, 36, 0}},
                    SampleCase{"FilledTo5ErasesTheFill", 0, {kUp, kLeft}, {36, 0, 0, 0}},
                    SampleCase{"From5ToFilled", 5, {kUp, kRight}, {36, 36, 36, 36}},
                    SampleCase{"From3To4ErasesTheOldRing", 3, {kUp, kRight}, {0, 36, 0, 0}},
                    SampleCase{"OtherKeysRedrawItUnchanged", 2, {kUp, kEnter, " "}, {0, 0, 0, 36}},
                    SampleCase{
                        "ResetFromFilledShowsTheDefaultStyleOnly", 0, {kEnter}, {0, 0, 36, 0}}),
    CaseName{});

}  // namespace
}  // namespace stakblok
