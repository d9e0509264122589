/*
 * Tests the simulated clock and the record of sounded notes that goes with it. Keys and actions
 * are scheduled at given times, and a wait moves the clock straight to its deadline or to an event
 * before it, so no real time has to pass. The sound log is first filled by hand, then through a
 * Platform whose tune and reset share the backend's clock.
 */
#include "platform/virtual/virtual_backend.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/platform.h"
#include "platform/virtual/sound_log.h"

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
  // The key at 5 s ends this wait early; the clock does not go on to the deadline at 9 s.
  backend.WaitForEvents(9 * kSecond, keys);
  EXPECT_EQ(backend.Now(), 5 * kSecond);
  EXPECT_EQ(keys.Pop(), "a");
}

TEST(VirtualBackendTest, APassedDeadlineOnlyTakesWhatIsDue) {
  VirtualBackend backend;
  KeyQueue keys;
  backend.ScheduleKey(kSecond, "a");
  // The deadline equals the current time, so the clock has nowhere to go and the key due at 1 s
  // stays scheduled.
  backend.WaitForEvents(0, keys);
  EXPECT_EQ(backend.Now(), 0);
  EXPECT_TRUE(keys.Empty());
}

TEST(VirtualBackendTest, EachWaitDeliversOneKeyAndEqualTimesKeepTheirOrder) {
  VirtualBackend backend;
  KeyQueue keys;
  std::vector<std::string> happened;
  backend.ScheduleKey(kSecond, "a");
  // Placed between two keys of the same moment: the first wait must return with "a" before this
  // runs, and the second must run it before it hands over "b".
  backend.ScheduleAction(kSecond, [&] { happened.push_back("action"); });
  backend.ScheduleKey(kSecond, "b");

  for (int i = 0; i < 2; ++i) {  // a program that acts on each key it is woken by
    backend.WaitForEvents(kForever, keys);
    // Recorded straight after the wait, so that the list shows whether the action ran before or
    // after the program could act on the key.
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
  // Unlike a key, an action does not end the wait: it runs with the clock at 3 s and the wait goes
  // on to 7 s.
  backend.WaitForEvents(7 * kSecond, keys);
  EXPECT_EQ(ranAt, 3 * kSecond);
  EXPECT_EQ(backend.Now(), 7 * kSecond);
}

TEST(VirtualBackendTest, WaitingPastTheEndStopsAtTheEndAfterItsEvents) {
  VirtualBackend backend;
  KeyQueue keys;
  bool ranAtEnd = false;
  backend.SetEndTime(4 * kSecond);
  // The end time is inclusive: what is due at exactly 4 s still runs before StopProgram is thrown,
  // while the key at 6 s is not delivered.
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
  // With no event and no end time this wait could never finish, so it throws and leaves the clock
  // where it was.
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

TEST(SoundLogTest, SilenceDropsWhatHadNotStartedAndShortensWhatSounded) {
  SoundLog log;
  log.QueueTone({0.0, 0.5, 440});
  log.QueueTone({1.0, 0.5, 880});
  log.QueueTone({2.0, 0.5, 220});
  // A tone that starts exactly at the given time counts as started.
  ASSERT_EQ(log.StartedBy(1.0).size(), 2u);
  EXPECT_EQ(log.StartedBy(0.99).size(), 1u);

  // The first tone ended at 0.5 and keeps its length, the second has sounded from 1.0 to 1.25 and
  // is cut to 0.25, and the third, due at 2.0, goes.
  log.Silence(1.25);
  const std::vector<Tone> tones = log.StartedBy(100.0);
  ASSERT_EQ(tones.size(), 2u);
  EXPECT_DOUBLE_EQ(tones[0].durationSeconds, 0.5);
  EXPECT_DOUBLE_EQ(tones[1].durationSeconds, 0.25);
  EXPECT_DOUBLE_EQ(tones[1].frequency, 880);
}

// The backend plays into silence until a log is given; from then on the log holds what the
// program sounded, cut where the music was reset.
TEST(SoundLogTest, KeepsTheNotesOfTheBackendItIsGivenTo) {
  VirtualBackend backend;
  Platform platform(backend);
  platform.PlayTune("l64c");  // 1/32 s, into silence
  SoundLog log;
  backend.SetAudioSink(log);
  platform.PlayTune("mbo2l4cdefg");  // half a second each, in the background
  backend.ScheduleKey(600'000, "x");
  // The clock has to move while the notes are polled; the limit of ten makes a clock that stands
  // still fail the check below instead of looping for ever.
  for (int polls = 0; platform.NowSeconds() < 0.6 && polls < 10; ++polls) {
    platform.QueuedNotes();
  }
  ASSERT_NEAR(platform.NowSeconds(), 0.6, 1e-6);
  platform.ResetMusic();

  // The unlogged first note still took its 1/32 s, so the logged ones start at 0.03125 and
  // 0.53125. The third would start at 1.03125, after the reset at 0.6, and the second is cut to
  // 0.06875 s.
  const std::vector<Tone> logged = log.StartedBy(100.0);
  ASSERT_EQ(logged.size(), 2u);
  EXPECT_NEAR(logged[0].startSeconds, 1.0 / 32, 1e-9);
  EXPECT_NEAR(logged[1].startSeconds, 1.0 / 32 + 0.5, 1e-9);
  EXPECT_NEAR(logged[1].durationSeconds, 0.6 - (1.0 / 32 + 0.5), 1e-6);
}

}  // namespace
}  // namespace stakblok
