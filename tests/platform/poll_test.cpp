#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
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

// Each service that can sleep gives the same answer twice in a row at once, as a machine that
// never sleeps would; only a third identical answer, from a loop that is plainly spinning, waits
// for the next thing that can change it.
TEST(PollsAnswerTwiceAtOnce, ThenSleepUntilTheAnswerCanChange) {
  struct Case {
    const char* service;
    std::function<void(Platform&)> prepare;
    std::function<void(Platform&)> poll;
    Micros wakeAt;
  };
  const DayClock clock(kStartOfDay);
  const std::vector<Case> cases = {
      {"ReadKey", [](Platform&) {}, [](Platform& p) { p.ReadKey(); }, kForever},
      {"ClockSeconds", [](Platform&) {}, [](Platform& p) { p.ClockSeconds(); },
       clock.NextStepAfter(0)},
      // L8 at tempo 120 lasts 0.25 s and sounds 7/8 of it: the next entry is C's silence.
      {"QueuedNotes", [](Platform& p) { p.PlayTune("MB L8 CD"); },
       [](Platform& p) { p.QueuedNotes(); }, 218'750},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.service);
    FakeBackend backend(kStartOfDay);
    Platform platform(backend);
    backend.PressKeyAt(5 * kSecond, "a");
    c.prepare(platform);
    c.poll(platform);
    c.poll(platform);
    EXPECT_TRUE(backend.waits.empty());
    c.poll(platform);
    EXPECT_EQ(backend.waits, std::vector<Micros>{c.wakeAt});
  }
}

TEST_F(Polls, AReadKeyLoopSleepsUntilAKey) {
  backend.PressKeyAt(5 * kSecond, "a");
  std::string key;
  int passes = 0;
  while (key.empty()) {
    key = platform.ReadKey();
    ++passes;
  }
  EXPECT_EQ(key, "a");
  EXPECT_EQ(passes, 3);
  EXPECT_EQ(backend.waits, std::vector<Micros>{kForever});
  EXPECT_EQ(backend.Now(), 5 * kSecond);
}

// The fall check of a game reads the clock to test and again to keep the moment it tested.
TEST_F(Polls, TwoReadingsInARowAfterWorkAreTheSameMoment) {
  const float start = platform.ClockSeconds();
  platform.FillBox(0, 0, 10, 10, 4);
  EXPECT_EQ(platform.ClockSeconds(), start);
  EXPECT_EQ(platform.ClockSeconds(), start);
  EXPECT_TRUE(backend.waits.empty());
  EXPECT_EQ(backend.presents, 0);

  EXPECT_NE(platform.ClockSeconds(), start);  // a loop: wait for the step
  EXPECT_EQ(backend.waits.size(), 1u);
  EXPECT_EQ(backend.presents, 1);  // the frame is shown before the sleep, and only if changed
  platform.ClockSeconds();
  platform.ClockSeconds();
  EXPECT_EQ(backend.waits.size(), 2u);
  EXPECT_EQ(backend.presents, 1);
}

TEST_F(Polls, AKeysAndClockLoopSeesEveryStepAndLooksAtTheInputOncePerWakeUp) {
  const float start = platform.ClockSeconds();
  std::vector<float> readings = {start};
  while (platform.ClockSeconds() < start + 1) {
    platform.ReadKey();
    const float reading = platform.ClockSeconds();
    if (reading != readings.back()) {
      readings.push_back(reading);
    }
  }
  std::vector<float> steps = {start};
  std::vector<Micros> stepTimes;
  for (Micros at = clock.NextStepAfter(0); at <= backend.Now(); at = clock.NextStepAfter(at)) {
    steps.push_back(clock.SecondsAt(at));
    stepTimes.push_back(at);
  }
  EXPECT_EQ(readings, steps);
  EXPECT_EQ(backend.waits, stepTimes);
  EXPECT_EQ(backend.looks, static_cast<int>(stepTimes.size()) + 1);  // and the first ReadKey
}

// A loop that tells the platform which reading it waits for sleeps until that reading, in one
// wait, or until midnight when that comes first.
TEST(WatchedClock, SleepsUntilTheReadingItWaitsForOrMidnight) {
  struct Case {
    const char* what;
    Micros startOfDay;
    float wait;
    bool onAReading;  // the wait ends on a step's own reading, which is not yet past it
  };
  for (const Case& c :
       {Case{"morning", kStartOfDay, 1.05f, false}, Case{"late", kStartOfDay, 30, false},
        Case{"on a reading", kStartOfDay, 1, true},
        Case{"across midnight", kMicrosPerDay - kSecond, 2, false}}) {
    SCOPED_TRACE(c.what);
    FakeBackend backend(c.startOfDay);
    Platform platform(backend);
    const DayClock clock(c.startOfDay);
    const float start = platform.ClockSeconds();
    float due = start + c.wait;
    for (Micros step = 0; c.onAReading && clock.SecondsAt(step) < due;) {
      step = clock.NextStepAfter(step);
      due = std::max(due, clock.SecondsAt(step));
    }
    float reading = start;
    while (reading <= due && reading >= start) {
      platform.ReadKey();
      platform.WatchClockFor(due);
      reading = platform.ClockSeconds();
    }
    // The first step whose reading passes `due`, or the first of the new day.
    Micros expected = clock.NextStepAfter(0);
    while (clock.SecondsAt(expected) <= due && clock.SecondsAt(expected) >= start) {
      expected = clock.NextStepAfter(expected);
    }
    EXPECT_EQ(backend.Now(), expected);
    EXPECT_EQ(reading, clock.SecondsAt(expected));
    EXPECT_EQ(backend.waits.size(), 1u);  // even when a reading equals `due`
  }
}

TEST_F(Polls, AKeyEndsTheClockSleep) {
  const Micros halfAStep = clock.NextStepAfter(0) / 2;
  backend.PressKeyAt(halfAStep, "k");
  const float start = platform.ClockSeconds();
  platform.ClockSeconds();
  EXPECT_EQ(platform.ClockSeconds(), start);  // woken by the key before the step
  EXPECT_EQ(backend.Now(), halfAStep);
  EXPECT_EQ(platform.ReadKey(), "k");
}

TEST_F(Polls, AKeyTypedWhileTheProgramWorksIsReadNext) {
  EXPECT_EQ(platform.ReadKey(), "");
  backend.PressKeyAt(backend.Now(), "w");
  platform.PrintText("busy", false);
  EXPECT_EQ(platform.ReadKey(), "w");
  EXPECT_TRUE(backend.waits.empty());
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
  EXPECT_LT(passes, 3 * 19);  // three passes per clock step

  platform.PlayTune("MB L8 CDEFGAB");
  passes = 0;
  while (platform.QueuedNotes() > 1 && ++passes < kPassLimit) {
  }
  EXPECT_LT(passes, 3 * 13);  // three passes per queue entry starting
  EXPECT_EQ(platform.ReadKey(), "k");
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

// The program's files: a slow disk does not hold back the picture, and a lock that another
// program holds keeps the input going (a quit request ends the wait).
TEST_F(Polls, WhatIsDrawnIsShownBeforeAWriteAndAWaitForALockTakesTheKeys) {
  platform.OpenScreen();
  platform.PrintText("Drawn", false);
  platform.BeforeWrite();
  EXPECT_EQ(backend.presents, 1);
  platform.BeforeWrite();
  EXPECT_EQ(backend.presents, 1) << "an unchanged frame is not shown again";
  const Micros start = backend.Now();
  backend.PressKeyAt(start + kSecond / 20, "a");
  platform.PrintText("!", false);
  platform.WaitForLock();
  EXPECT_EQ(backend.presents, 2);
  ASSERT_FALSE(backend.waits.empty());
  EXPECT_EQ(backend.waits.back(), start + kSecond / 10) << "a moment of the wait";
  EXPECT_EQ(platform.ReadKey(), "a");
}

TEST(PlatformFiles, AQuitRequestEndsAWaitForALock) {
  struct QuittingBackend : FakeBackend {
    void WaitForEvents(Micros, KeyQueue&) override { throw StopProgram(); }
  };
  QuittingBackend backend;
  Platform platform(backend);
  EXPECT_THROW(platform.WaitForLock(), StopProgram);
}

}  // namespace
}  // namespace stakblok
