#include "text/wait_seconds.h"

#include <gtest/gtest.h>

#include <vector>

#include "support/scenario.h"

namespace stakblok {
namespace {

constexpr double kStep = 65536.0 / 1193182.0;  // one clock step, about 1/18.2 s
constexpr double kMidnight = 86400;

TEST(WaitSecondsTest, LastsUntilTheFirstClockStepPastTheTarget) {
  struct Case {
    const char* what;
    double clockAtStart;
    float seconds;
    double shortest;
    double longest;
  };
  const std::vector<Case> cases = {
      {"no pause", Scenario::kNoon, 0, 0, 0},
      {"a negative pause: one pass", Scenario::kNoon, -1, 0, kStep},
      {"shorter than a step", Scenario::kNoon, 0.01f, 0, kStep},
      {"a few steps", Scenario::kNoon, 0.2f, 0.19, 0.2 + kStep},
      // The clock goes back to 0 at midnight and steps on: a pause across it is as long (to
      // the 32-bit reading near 86400, within a hundredth).
      {"across midnight", kMidnight - 0.3, 0.5f, 0.48, 0.51 + kStep},
      {"seconds across midnight", kMidnight - 1, 5, 4.98, 5.01 + kStep},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Scenario scenario(c.clockAtStart);
    const float seconds = c.seconds;
    ASSERT_EQ(scenario.Run([seconds](Program& program) { WaitSeconds(program, seconds); }, 60),
              Scenario::Ending::kReturned);
    EXPECT_GE(scenario.NowSeconds(), c.shortest);
    EXPECT_LE(scenario.NowSeconds(), c.longest);
  }
}

TEST(WaitSecondsTest, SecondTickRunsDuringThePause) {
  Scenario scenario;
  int ticks = 0;
  scenario.Run([&ticks](Program& program) {
    program.platform.StartSecondTick([&ticks] { ++ticks; });
    WaitSeconds(program, 3.5f);
    program.platform.StopSecondTick();
  });
  EXPECT_EQ(ticks, 3);
}

}  // namespace
}  // namespace stakblok
