// A request to quit (the window closed, a signal; here the script running out) at any moment
// keeps what the player has won or set.
#include <gtest/gtest.h>

#include <string>

#include "platform/keys.h"
#include "support/scenario.h"

namespace stakblok {
namespace {

constexpr double kTyped = 5;  // the menu has been typed out
// Level 3, sound off, 120 seconds, width 10, a record of 0 points held by Korvash, style 3.
const std::string kLowRecordLine = " 3 , 1 , 120 , 10 , 0 , 5 , 6 ,Korvash, 7 , 3 \r\n";

struct QuitCase {
  const char* moment;
  double stopAt;       // program time of the request to quit
  bool enterVerdict;   // Enter pressed at the verdict (at 20 s)
  std::string typed;   // typed at the name prompt (at 25 s)
  std::string stored;  // the holder's name the file then holds
};

void PrintTo(const QuitCase& tested, std::ostream* out) {
  *out << tested.moment;
}

class QuitDuringAGameTest : public testing::TestWithParam<QuitCase> {};

// The first piece is held down to the floor, beating the record of 0; Escape ends the game at
// 12 s; the curtain and the verdict are over by 17 s.
TEST_P(QuitDuringAGameTest, KeepsTheBeatenRecordWithTheNameTypedSoFar) {
  const QuitCase& tested = GetParam();
  Scenario scenario;
  scenario.WriteFile(kLowRecordLine);
  scenario.Key(kTyped, keys::kEnter);
  for (int i = 0; i < 30; ++i) {
    scenario.Key(kTyped + 0.5 + 0.1 * i, keys::kDown);
  }
  scenario.Key(12, keys::kEscape);
  if (tested.enterVerdict) {
    scenario.Key(20, keys::kEnter);
  }
  scenario.Type(25, tested.typed);

  EXPECT_EQ(scenario.Run(tested.stopAt), Scenario::Ending::kStopped);

  const GameTally& game = scenario.GetProgram().tally;
  ASSERT_GE(game.score, 10);
  EXPECT_EQ(scenario.FileBytes(), " 3 , 1 , 120 , 10 ," + NumberText(game.score) + " , 0 , 3 ," +
                                      tested.stored + "," + NumberText(game.elapsedSeconds) +
                                      " , 3 \r\n");
}

INSTANTIATE_TEST_SUITE_P(
    Moments, QuitDuringAGameTest,
    testing::Values(
        QuitCase{"during the game, once the record is beaten", 11, false, "", "Korvash"},
        QuitCase{"during the curtain", 13, false, "", "Korvash"},
        QuitCase{"at You Won !", 19, false, "", "Korvash"},
        QuitCase{"while the congratulation rises", 20.3, true, "", "Korvash"},
        QuitCase{"at the prompt, a name half typed", 26, true, "  Ann", "Ann"},
        QuitCase{"at the prompt, a line the entry refuses", 26, true, "Smith, John", "Korvash"}));

TEST(QuitTest, AGameThatBeatNoRecordLeavesTheFileAsItWas) {
  Scenario scenario;
  const std::string line = " 3 , 1 , 120 , 10 , 999999 , 5 , 6 ,Korvash, 7 , 3 \r\n";
  scenario.WriteFile(line);
  scenario.Key(kTyped, keys::kEnter);
  for (int i = 0; i < 30; ++i) {
    scenario.Key(kTyped + 0.5 + 0.1 * i, keys::kDown);
  }
  scenario.Key(12, keys::kEscape);

  EXPECT_EQ(scenario.Run(19), Scenario::Ending::kStopped);

  EXPECT_GE(scenario.GetProgram().tally.score, 10);
  EXPECT_EQ(scenario.FileBytes(), line);
}

TEST(QuitTest, OnTheOptionsScreenKeepsTheOptionsAsTheyStand) {
  Scenario scenario;
  scenario.WriteFile(kLowRecordLine);
  scenario.Key(kTyped, keys::kDown);
  scenario.Key(kTyped, keys::kEnter);
  // The screen opens on "Default": Up to the style, one to the right; Up to the width, Left.
  scenario.Key(12, keys::kUp);
  scenario.Key(12, keys::kRight);
  scenario.Key(12, keys::kUp);
  scenario.Key(12, keys::kLeft);

  EXPECT_EQ(scenario.Run(13), Scenario::Ending::kStopped);

  EXPECT_EQ(scenario.FileBytes(), " 3 , 1 , 120 , 9 , 0 , 5 , 6 ,Korvash, 7 , 4 \r\n");
}

}  // namespace
}  // namespace stakblok
