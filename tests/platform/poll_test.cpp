#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "fake_backend.h"
#include "platform/day_clock.h"
#include "platform/platform.h"

namespace stakblok {
namespace {

constexpr Micros kSecond = kMicrosPerSecond;
constexpr Micros kStartOfDay = 10 * 3600 * kSecond;

class Polls : public ::testing::Test {
 protected:
  FakeBackend backend{kStartOfDay};
  Platform platform{backend};
  DayClock clock{kStartOfDay};
};

TEST_F(Polls, AReadKeyLoopSleepsUntilAKey) {
  backend.PressKeyAt(5 * kSecond, "a");
  EXPECT_EQ(platform.ReadKey(), "");
  EXPECT_TRUE(backend.waits.empty());  // the first "" is given at once
  EXPECT_EQ(platform.ReadKey(), "a");
  EXPECT_EQ(backend.waits, std::vector<Micros>{kForever});
  EXPECT_EQ(backend.Now(), 5 * kSecond);
}

TEST_F(Polls, ReadKeyDoesNotSleepAfterOtherWork) {
  EXPECT_EQ(platform.ReadKey(), "");
  platform.PrintText("x", false);
  EXPECT_EQ(platform.ReadKey(), "");
  platform.ClockSeconds();
  EXPECT_EQ(platform.ReadKey(), "");
  EXPECT_TRUE(backend.waits.empty());
}

TEST_F(Polls, AReadKeyAndClockLoopSleepsUntilTheNextClockStep) {
  const float start = platform.ClockSeconds();
  std::string key;
  float reading = start;
  int passes = 0;
  while (key.empty() && reading == start) {
    key = platform.ReadKey();
    reading = platform.ClockSeconds();
    ++passes;
  }
  const Micros step = clock.NextStepAfter(0);
  EXPECT_EQ(backend.waits, std::vector<Micros>{step});
  EXPECT_EQ(backend.Now(), step);
  EXPECT_EQ(reading, clock.SecondsAt(step));
  EXPECT_EQ(passes, 1);
}

TEST_F(Polls, AKeyEndsTheClockSleep) {
  const Micros halfAStep = clock.NextStepAfter(0) / 2;
  backend.PressKeyAt(halfAStep, "k");
  const float start = platform.ClockSeconds();
  EXPECT_EQ(platform.ClockSeconds(), start);  // woken by the key before the step
  EXPECT_EQ(backend.Now(), halfAStep);
  EXPECT_EQ(platform.ReadKey(), "k");
}

// A key that nobody reads stays in the queue; the polls still sleep rather than spin (time on
// this backend moves only while the program sleeps, so a spinning loop would never end).
TEST_F(Polls, AKeyLeftWaitingDoesNotKeepThePollsAwake) {
  backend.PressKeyAt(10'000, "k");
  constexpr int kPassLimit = 1000;
  int passes = 0;
  const float start = platform.ClockSeconds();
  while (platform.ClockSeconds() - start < 1.0f && ++passes < kPassLimit) {
  }
  EXPECT_LT(passes, 25);  // about one pass per clock step

  platform.PlayTune("MB L8 CDEFGAB");
  passes = 0;
  while (platform.QueuedNotes() > 1 && ++passes < kPassLimit) {
  }
  EXPECT_LT(passes, 20);  // about one pass per note starting
  EXPECT_EQ(platform.ReadKey(), "k");
}

TEST_F(Polls, ClockAfterADrawDoesNotSleepAndTheFrameIsShownBeforeASleep) {
  const float start = platform.ClockSeconds();
  platform.FillBox(0, 0, 10, 10, 4);
  EXPECT_EQ(platform.ClockSeconds(), start);
  EXPECT_TRUE(backend.waits.empty());
  EXPECT_EQ(backend.presents, 0);

  EXPECT_NE(platform.ClockSeconds(), start);  // nothing happened: wait for the step
  EXPECT_EQ(backend.waits.size(), 1u);
  EXPECT_EQ(backend.presents, 1);
  platform.ClockSeconds();
  EXPECT_EQ(backend.waits.size(), 2u);
  EXPECT_EQ(backend.presents, 1);  // the frame had not changed
}

TEST_F(Polls, TheTickRunsOnlyInsidePollsOncePerPoll) {
  int ticks = 0;
  platform.StartSecondTick([&] { ++ticks; });
  backend.Advance(3 * kSecond + kSecond / 2);  // busy work: three ticks fall due meanwhile
  platform.PrintText("busy", false);
  EXPECT_EQ(ticks, 0);
  platform.ReadKey();
  EXPECT_EQ(ticks, 1);
  platform.ClockSeconds();
  EXPECT_EQ(ticks, 2);
  platform.ClockSeconds();
  platform.ClockSeconds();
  EXPECT_EQ(ticks, 3);  // all due ticks have run; the next one is at 4 s
}

TEST_F(Polls, AnIdleReadKeyLoopWakesOnceASecondForTheTick) {
  std::vector<Micros> tickTimes;
  platform.StartSecondTick([&] { tickTimes.push_back(backend.Now()); });
  while (tickTimes.size() < 3) {
    EXPECT_EQ(platform.ReadKey(), "");
  }
  const std::vector<Micros> seconds = {kSecond, 2 * kSecond, 3 * kSecond};
  EXPECT_EQ(tickTimes, seconds);
  EXPECT_EQ(backend.waits, seconds);
}

TEST_F(Polls, AHandlerCanStopTheTick) {
  int ticks = 0;
  platform.StartSecondTick([&] {
    ++ticks;
    platform.StopSecondTick();
  });
  // Once stopped, nothing can wake the loop: the backend ends the program.
  const auto readForever = [&] {
    while (true) {
      platform.ReadKey();
    }
  };
  EXPECT_THROW(readForever(), StopProgram);
  EXPECT_EQ(ticks, 1);
  EXPECT_EQ(backend.waits.back(), kForever);
}

TEST_F(Polls, PollsInsideTheHandlerDoNotRunItAgain) {
  int ticks = 0;
  int clockStepsSeen = 0;
  platform.StartSecondTick([&] {
    ++ticks;
    backend.Advance(2 * kSecond);  // a slow handler: the next tick is already due
    const float start = platform.ClockSeconds();
    while (platform.ClockSeconds() == start) {
    }
    ++clockStepsSeen;
  });
  backend.Advance(kSecond);
  platform.ReadKey();
  EXPECT_EQ(ticks, 1);
  EXPECT_EQ(clockStepsSeen, 1);
  platform.ReadKey();
  EXPECT_EQ(ticks, 2);
}

}  // namespace
}  // namespace stakblok
