#include "platform/virtual/virtual_backend.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace stakblok {
namespace {

constexpr Micros kSecond = kMicrosPerSecond;

TEST(VirtualBackendTest, TimeJumpsToTheDeadlineOrTheNextEventWhicheverComesFirst) {
  VirtualBackend backend;
  KeyQueue keys;
  backend.ScheduleKey(5 * kSecond, "a");
  backend.WaitForEvents(2 * kSecond, keys);
  EXPECT_EQ(backend.Now(), 2 * kSecond);
  EXPECT_TRUE(keys.Empty());
  backend.WaitForEvents(9 * kSecond, keys);
  EXPECT_EQ(backend.Now(), 5 * kSecond);
  EXPECT_EQ(keys.Pop(), "a");
}

TEST(VirtualBackendTest, APassedDeadlineOnlyTakesWhatIsDue) {
  VirtualBackend backend;
  KeyQueue keys;
  backend.ScheduleKey(kSecond, "a");
  backend.WaitForEvents(0, keys);
  EXPECT_EQ(backend.Now(), 0);
  EXPECT_TRUE(keys.Empty());
}

TEST(VirtualBackendTest, EachWaitDeliversOneKeyAndEqualTimesKeepTheirOrder) {
  VirtualBackend backend;
  KeyQueue keys;
  std::vector<std::string> happened;
  backend.ScheduleKey(kSecond, "a");
  backend.ScheduleAction(kSecond, [&] { happened.push_back("action"); });
  backend.ScheduleKey(kSecond, "b");

  for (int i = 0; i < 2; ++i) {  // a program that acts on each key it is woken by
    backend.WaitForEvents(kForever, keys);
    happened.push_back(keys.Pop());
    EXPECT_TRUE(keys.Empty());
  }
  EXPECT_EQ(happened, (std::vector<std::string>{"a", "action", "b"}));
  EXPECT_EQ(backend.Now(), kSecond);
}

TEST(VirtualBackendTest, AnActionRunsAtItsTimeEvenWhenTheDeadlineIsLater) {
  VirtualBackend backend;
  KeyQueue keys;
  Micros ranAt = -1;
  backend.ScheduleAction(3 * kSecond, [&] { ranAt = backend.Now(); });
  backend.WaitForEvents(7 * kSecond, keys);
  EXPECT_EQ(ranAt, 3 * kSecond);
  EXPECT_EQ(backend.Now(), 7 * kSecond);
}

TEST(VirtualBackendTest, WaitingPastTheEndStopsAtTheEndAfterItsEvents) {
  VirtualBackend backend;
  KeyQueue keys;
  bool ranAtEnd = false;
  backend.SetEndTime(4 * kSecond);
  backend.ScheduleAction(4 * kSecond, [&] { ranAtEnd = true; });
  backend.ScheduleKey(6 * kSecond, "late");
  EXPECT_THROW(backend.WaitForEvents(kForever, keys), StopProgram);
  EXPECT_TRUE(ranAtEnd);
  EXPECT_EQ(backend.Now(), 4 * kSecond);
  EXPECT_TRUE(keys.Empty());
}

TEST(VirtualBackendTest, WaitingForeverWithNothingScheduledStops) {
  VirtualBackend backend;
  KeyQueue keys;
  backend.WaitForEvents(2 * kSecond, keys);
  EXPECT_THROW(backend.WaitForEvents(kForever, keys), StopProgram);
  EXPECT_EQ(backend.Now(), 2 * kSecond);
}

TEST(VirtualBackendTest, PresentCountsFrames) {
  VirtualBackend backend;
  const Screen screen;
  backend.Present(screen);
  backend.Present(screen);
  EXPECT_EQ(backend.PresentedFrames(), 2);
}

}  // namespace
}  // namespace stakblok
