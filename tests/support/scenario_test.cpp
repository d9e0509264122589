/*
 * Tests the scenario harness itself, with small routines in place of the main flow. The tests
 * queue keys or checks, run a routine that echoes keys or draws, then compare the ending, the
 * clock, the text rows, the pixels or the data file with known values. The golden test also
 * switches the environment variable that chooses between writing and comparing, so its steps
 * depend on their order.
 */
#include "support/scenario.h"

#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>
#include <stdlib.h>

#include "platform/keys.h"

namespace stakblok {
namespace {

// Sets an environment variable; "" removes it.
void SetVariable(const char* name, const char* value) {
#ifdef _WIN32
  _putenv_s(name, value);
#else
  // setenv would keep "" as a value, so removal needs its own call here; _putenv_s already removes
  // the variable when given "".
  if (*value == '\0') {
    unsetenv(name);
  } else {
    setenv(name, value, 1);
  }
#endif
}

// Prints every key it reads at row 2 onwards until Escape, as "<time>:<key>".
void EchoKeysUntilEscape(Program& program) {
  Platform& platform = program.platform;
  platform.OpenScreen();
  // Output starts at row 2, so the first key read is found in row 2, the second in row 3 and so
  // on.
  platform.Locate(2, 1);
  for (;;) {
    const std::string key = platform.ReadKey();
    if (key == keys::kEscape) {
      return;
    }
    // An empty read prints nothing, so each printed row stands for a key.
    if (!key.empty()) {
      // The number leaves the line open and the key then ends it, which gives rows such as " 1 a".
      platform.PrintNumber(static_cast<float>(platform.NowSeconds()), false);
      platform.PrintText(key, true);
    }
  }
}

TEST(ScenarioTest, KeysArriveAtTheirTimesAndChecksSeeTheScreenMeanwhile) {
  Scenario scenario;
  scenario.Type(1, "ab");
  std::string rowsSeen;
  scenario.At(1,
              [&] { rowsSeen = scenario.Row(2) + "|" + scenario.Row(3) + "|" + scenario.Row(4); });
  scenario.Key(1, "c");
  scenario.Key(3, keys::kEscape);

  EXPECT_EQ(scenario.Run(EchoKeysUntilEscape), Scenario::Ending::kReturned);

  EXPECT_EQ(rowsSeen, " 1 a| 1 b|");  // after the keys scheduled before the check, not after "c"
  EXPECT_EQ(scenario.Row(4), " 1 c");
  // Escape is the last thing scheduled, and the clock rests at the moment it was read.
  EXPECT_EQ(scenario.NowSeconds(), 3);
}

TEST(ScenarioTest, ARunStopsAtItsEndOrWhenNothingCanHappen) {
  Scenario scenario;
  // Three presses at the same second fill rows 2, 3 and 4, so row 4 shows that none was lost.
  scenario.Key(1, "a", 3);
  EXPECT_EQ(scenario.Run(EchoKeysUntilEscape, 5), Scenario::Ending::kStopped);
  // The wait for a fourth key is cut off at the end time, and the clock moves on to it instead of
  // staying at 1.
  EXPECT_EQ(scenario.NowSeconds(), 5);
  EXPECT_EQ(scenario.Row(4), " 1 a");

  // With no key scheduled and no end given, the first wait could last forever; the run stops there
  // before any time has passed.
  Scenario idle;
  EXPECT_EQ(idle.Run(EchoKeysUntilEscape), Scenario::Ending::kStopped);
  EXPECT_EQ(idle.NowSeconds(), 0);
}

TEST(ScenarioTest, AFatalErrorEndsTheRunWithItsMessage) {
  Scenario scenario;
  scenario.Key(1, keys::kEnter);
  // Text rows go from 1 to 25, so row 26 is one past the last.
  const auto locateOffTheGrid = [](Program& program) { program.platform.Locate(26, 1); };
  EXPECT_EQ(scenario.Run(locateOffTheGrid), Scenario::Ending::kFatal);
  EXPECT_EQ(scenario.FatalMessage(), "Appel de fonction interdit");
}

TEST(ScenarioTest, ReadsTheTextGridTheColoursAndThePixels) {
  Scenario scenario;
  scenario.Run([](Program& program) {
    Platform& platform = program.platform;
    platform.OpenScreen();
    platform.Locate(5, 3);
    platform.SetTextColour(44);
    // Printing starts at column 3 with a blank, so "H" lands in column 4. Row 5 therefore reads as
    // three blanks and "Hi", with the two blanks at the end dropped, and the blank cell in column
    // 3 has no lit pixel and gives -1.
    platform.PrintText(" Hi  ", false);
    platform.FillBox(300, 190, 301, 191, 9);
  });
  EXPECT_EQ(scenario.Row(5), "   Hi");
  EXPECT_EQ(scenario.Row(6), "");
  EXPECT_EQ(scenario.ColourAt(5, 4), 44);
  EXPECT_EQ(scenario.ColourAt(5, 3), -1);
  // The box includes its far corner: x 301 is filled and x 302 is not.
  EXPECT_EQ(scenario.PixelAt(301, 191), 9);
  EXPECT_EQ(scenario.PixelAt(302, 191), 0);
}

TEST(ScenarioTest, TheDataFileLivesInAFolderOfItsOwnThatGoesWithTheScenario) {
  std::filesystem::path folder;
  {
    Scenario scenario;
    // The path is copied out because the scenario is gone by the time the folder is checked after
    // the block.
    folder = scenario.DataFile().parent_path();
    EXPECT_EQ(scenario.DataFile().filename(), "stakblok.dat");
    EXPECT_EQ(scenario.GetProgram().dataFile, scenario.DataFile());
    EXPECT_FALSE(scenario.HasFile());
    scenario.WriteFile("0,2,0\r\n");
    EXPECT_TRUE(scenario.HasFile());
    EXPECT_EQ(scenario.FileBytes(), "0,2,0\r\n");
    // Both scenarios are alive here, so their folders have to differ at the same time.
    Scenario other;
    EXPECT_NE(other.DataFile(), scenario.DataFile());
  }
  EXPECT_FALSE(std::filesystem::exists(folder));
}

TEST(ScenarioTest, TheClockStartsAtTheGivenTimeOfDay) {
  // This is 23:59:59.5, or 82800 + 3540 + 59.5 = 86399.5 seconds after midnight.
  Scenario scenario(23 * 3600 + 59 * 60 + 59.5);
  // No time of day is negative, so a routine that never ran would fail the comparison below.
  float clock = -1;
  scenario.Run([&](Program& program) { clock = program.platform.ClockSeconds(); });
  EXPECT_NEAR(clock, 86399.5f, 0.06f);
}

TEST(ScenarioTest, GoldenScreensAreCreatedOnRequestAndComparedExactly) {
  Scenario scenario;
  // A caller in the scenario's own folder keeps the goldens of this test out of the sources.
  const std::string caller = (scenario.DataFile().parent_path() / "caller_test.cpp").string();
  const auto drawMark = [](float colour) {
    // The colour is captured by value because the routine runs after drawMark has returned.
    return [colour](Program& program) {
      program.platform.OpenScreen();
      program.platform.FillBox(10, 20, 10, 20, colour);
    };
  };
  scenario.Run(drawMark(16));

  // No golden exists yet. The macro passes only if the comparison fails and its message contains
  // the given text, here the hint on how to create the file.
  EXPECT_NONFATAL_FAILURE(scenario.ExpectScreenMatchesGolden("mark", caller.c_str()),
                          "STAKBLOK_UPDATE_GOLDEN=1");

  SetVariable("STAKBLOK_UPDATE_GOLDEN", "1");
  scenario.ExpectScreenMatchesGolden("mark", caller.c_str());
  // The variable is removed before the next call, which would otherwise write the golden again and
  // compare nothing.
  SetVariable("STAKBLOK_UPDATE_GOLDEN", "");
  EXPECT_TRUE(std::filesystem::exists(scenario.DataFile().parent_path() / "golden" / "mark.png"));
  scenario.ExpectScreenMatchesGolden("mark", caller.c_str());

  scenario.Run(drawMark(0));  // black as well, but another palette index
  EXPECT_NONFATAL_FAILURE(scenario.ExpectScreenMatchesGolden("mark", caller.c_str()),
                          "1 pixels differ, first at (10, 20): golden 16, screen 0");
}

}  // namespace
}  // namespace stakblok
