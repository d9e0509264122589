#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "platform/keys.h"
#include "shell/main_flow.h"
#include "support/scenario.h"

namespace stakblok {
namespace {

constexpr double kGameOver = 200;

// Escape is waiting when the game starts, so the game ends at its first step; Enter at
// kGameOver leaves the verdict and the main flow starts again; Escape at the menu quits.
TEST(GameFlowTest, AfterAGameTheTitleTuneAndTheTypedMenuComeAgain) {
  Scenario scenario;
  scenario.Key(1, keys::kEnter);
  scenario.Key(1.1, keys::kEscape);
  scenario.Key(kGameOver, keys::kEnter);
  scenario.Key(kGameOver + 60, keys::kEscape);
  int infinityColour = 0;
  std::vector<std::string> playLines;
  for (double t = 1; t < kGameOver + 60; t += 0.05) {
    scenario.At(t, [&, t] {
      if (t < kGameOver && infinityColour == 0 && scenario.Row(19) == "     Time:") {
        infinityColour = scenario.ColourAt(20, 7);
      }
      if (t > kGameOver && (playLines.empty() || playLines.back() != scenario.Row(8))) {
        playLines.push_back(scenario.Row(8));
      }
    });
  }

  EXPECT_EQ(scenario.Run(), Scenario::Ending::kReturned);

  EXPECT_EQ(infinityColour, 40);  // the colour in which the menu marked "Play the Game"
  ASSERT_GE(playLines.size(), 3u);
  EXPECT_EQ(playLines.back(), "=>            Play the Game           <=");
  EXPECT_NE(std::find(playLines.begin(), playLines.end(), "              Play"), playLines.end());

  const std::vector<Tone> tones = scenario.PlayedTones();
  ASSERT_FALSE(tones.empty());
  const auto again = std::find_if(tones.begin(), tones.end(),
                                  [](const Tone& tone) { return tone.startSeconds >= kGameOver; });
  ASSERT_NE(again, tones.end());
  EXPECT_LT(again->startSeconds, kGameOver + 0.1);
  for (std::size_t i = 0; i < 8; ++i) {
    EXPECT_EQ(again[static_cast<long>(i)].frequency, tones[i].frequency) << "note " << i;
  }
}

}  // namespace
}  // namespace stakblok
