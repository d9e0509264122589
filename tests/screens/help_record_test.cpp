/*
 * Runs the help page and the record page one at a time inside a scenario, with key presses and
 * checks planned for fixed seconds before Run starts the page. Once the page has returned, the
 * rows left on the screen are compared in text, column and colour, and two tests also compare the
 * whole screen with a stored picture. Parameterised tests then give the record page names of
 * different lengths and put both pages through the same keyboard checks.
 */
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "platform/keys.h"
#include "screen_lines.h"
#include "screens/show_help.h"
#include "screens/show_record.h"
#include "support/scenario.h"

namespace stakblok {
namespace {

// Score, lines, level, name and time, in that order. Tests that show this record must put it into
// the program before Run, since their expected rows are built from these values.
const Record kDefaultRecord{135090, 191, 18, "Korvash", 1854};
// The help page types its four key lines in about five seconds, the record page its five record
// lines in about three.
constexpr double kDrawn = 8;

TEST(HelpScreen, ShowsTheKeysOfTheGame) {
  Scenario scenario;
  scenario.Key(kDrawn, keys::kEscape);
  ASSERT_EQ(scenario.Run(ShowHelp), Scenario::Ending::kReturned);
  ExpectLines(scenario, {{1, 15, "<+> Help <+>", 32, 0},
                         {2, 15, "<_>______<_>", 34, 0},
                         {3, 1, "", 0, 0},
                         {4, 10, "<\x1B/\x1A>: Move Left/Right", 38, 0},
                         {5, 1, "", 0, 0},
                         {6, 1, "<ESPACE/TAB>: Rotate Clockwise/Counter-", 40, 0},
                         {7, 17, "clockwise", 40, 0},
                         {8, 1, "", 0, 0},
                         {9, 11, "<\x19>: Increase Speed", 42, 0},
                         {10, 1, "", 0, 0},
                         {23, 10, "<ESCAPE> to go back...", 14, 0}});
  scenario.ExpectScreenMatchesGolden("help");
}

TEST(RecordScreen, ShowsTheRecordOnEverySecondRow) {
  Scenario scenario;
  scenario.GetProgram().record = kDefaultRecord;
  scenario.Key(kDrawn, keys::kEscape);
  ASSERT_EQ(scenario.Run(ShowRecord), Scenario::Ending::kReturned);
  // With a step of 1 the 13 characters of "Name: Korvash" run from colour 32 up to 44; the step of
  // -1 makes the 18 characters of row 2 run from 55 down to 38.
  ExpectLines(scenario, {{1, 12, "<+> High Score <+>", 32, 1},
                         {2, 12, "<_>____________<_>", 55, -1},
                         {3, 1, "", 0, 0},
                         {4, 15, "Name: Korvash", 32, 1},
                         {5, 1, "", 0, 0},
                         {6, 16, "Lines: 191", 39, 1},
                         {7, 1, "", 0, 0},
                         {8, 13, "* Score: 135090 *", 45, 1},
                         {9, 1, "", 0, 0},
                         {10, 17, "Level: 18", 50, 1},
                         {11, 1, "", 0, 0},
                         {12, 16, "Time: 1854", 55, 1},
                         {13, 1, "", 0, 0},
                         {23, 10, "<ESCAPE> to go back...", 14, 0}});
  scenario.ExpectScreenMatchesGolden("record");
}

struct NameCase {
  const char* name;
  std::string recordName;
  ScreenLine line;
};

// GoogleTest finds this overload through the namespace of the argument and prints the case's name
// in messages instead of its raw bytes.
void PrintTo(const NameCase& tested, std::ostream* out) {
  *out << tested.name;
}

class RecordName : public testing::TestWithParam<NameCase> {};

TEST_P(RecordName, StandsCentredAndWithinTheScreen) {
  const NameCase& name = GetParam();
  Scenario scenario;
  scenario.GetProgram().record = kDefaultRecord;
  scenario.GetProgram().record.recordName = name.recordName;
  scenario.Key(kDrawn, keys::kEscape);
  ASSERT_EQ(scenario.Run(ShowRecord), Scenario::Ending::kReturned);
  // Row 6 is compared too, so a name too wide for row 4 cannot pass while it pushes the following
  // rows out of place.
  ExpectLines(scenario, {name.line, {6, 16, "Lines: 191", 39, 1}});
}

const std::string kLongName = "Abcdefghijklmnopqrstuvwxyz0123456789ABCDEFGHIJKLMNOPQRSTUVWX";

// The name line is centred in 40 columns: 6 characters of "Name: " plus 30 make 36, which leaves 2
// blanks on each side and starts in column 3. With 35 characters the line would need 41 columns,
// so it starts in column 1 and keeps only the first 34 characters of the name.
INSTANTIATE_TEST_SUITE_P(
    RecordScreen, RecordName,
    testing::Values(NameCase{"Empty", "", {4, 18, "Name:", 32, 1}},
                    NameCase{"Longest",
                             kLongName.substr(0, 30),
                             {4, 3, "Name: " + kLongName.substr(0, 30), 32, 1}},
                    NameCase{"WiderThanTheScreenByOne",
                             kLongName.substr(0, 35),
                             {4, 1, "Name: " + kLongName.substr(0, 34), 32, 1}},
                    NameCase{"MuchWiderThanTheScreen",
                             kLongName,
                             {4, 1, "Name: " + kLongName.substr(0, 34), 32, 1}}),
    CaseName{});

struct Page {
  const char* name;
  void (*show)(Program&);
  ScreenLine lastTyped;  // the last line typed letter by letter
};

void PrintTo(const Page& tested, std::ostream* out) {
  *out << tested.name;
}

class EscapeOnly : public testing::TestWithParam<Page> {
 protected:
  // The record is set for both pages, though only the record page's expected rows depend on it.
  EscapeOnly() { scenario.GetProgram().record = kDefaultRecord; }
  Scenario scenario;
};

TEST_P(EscapeOnly, EveryOtherKeyLeavesThePageAsItIs) {
  const std::vector<std::string> others = {keys::kEnter,     keys::kSpace, keys::kTab,
                                           keys::kBackspace, keys::kUp,    keys::kDown,
                                           keys::kLeft,      keys::kRight, "a"};
  // Holds a copy of the screen, which the later callback compares pixel by pixel; it must outlive
  // Run, because both callbacks refer to it.
  Screen drawn;
  scenario.At(kDrawn, [&] { drawn = scenario.GetPlatform().GetScreen(); });
  for (const std::string& key : others) {
    scenario.Key(kDrawn + 1, key);
  }
  scenario.At(kDrawn + 2,
              [&] { EXPECT_TRUE(drawn.Pixels() == scenario.GetPlatform().GetScreen().Pixels()); });
  scenario.Key(kDrawn + 3, keys::kEscape);
  EXPECT_EQ(scenario.Run(GetParam().show), Scenario::Ending::kReturned);
  // The page returns at the very second of the Escape, 11, so none of the earlier keys ended it
  // and no pause follows.
  EXPECT_EQ(scenario.NowSeconds(), kDrawn + 3);
}

// Both keys arrive while the page is still being typed. The Enter must not end it, and the Escape
// behind it must not cut the drawing short: the last typed line and the prompt still have to be
// there.
TEST_P(EscapeOnly, AnEscapeTypedAheadEndsThePageOnceItIsDrawn) {
  scenario.Key(0.1, keys::kEnter);
  scenario.Key(0.1, keys::kEscape);
  EXPECT_EQ(scenario.Run(GetParam().show), Scenario::Ending::kReturned);
  ExpectLines(scenario, {GetParam().lastTyped, {23, 10, "<ESCAPE> to go back...", 14, 0}});
}

INSTANTIATE_TEST_SUITE_P(
    Screens, EscapeOnly,
    testing::Values(Page{"Help", ShowHelp, {9, 11, "<\x19>: Increase Speed", 42, 0}},
                    Page{"Record", ShowRecord, {12, 16, "Time: 1854", 55, 1}}),
    CaseName{});

}  // namespace
}  // namespace stakblok
