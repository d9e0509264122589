#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include "platform/platform.h"

namespace stakblok {
namespace {

class RecordingSink : public AudioSink {
 public:
  void QueueTone(const Tone& tone) override { tones.push_back(tone); }
  void Silence(double nowSeconds) override { silences.push_back(nowSeconds); }

  std::vector<Tone> tones;
  std::vector<double> silences;
};

// A machine whose time moves only while the program waits: a wait jumps to its deadline, or
// to the next scripted key when that comes first. Waiting forever with no key to come stops
// the program, as the script running out does.
class ManualBackend : public Backend {
 public:
  void PressKeyAt(Micros at, std::string key) { keys_.emplace(at, std::move(key)); }

  Micros Now() override { return now_; }
  Micros StartTimeOfDay() override { return 0; }
  void WaitForEvents(Micros deadline, KeyQueue& keys) override {
    const Micros nextKey = keys_.empty() ? kForever : keys_.begin()->first;
    const Micros until = std::min(deadline, nextKey);
    if (until == kForever) {
      throw StopProgram();
    }
    now_ = std::max(now_, until);
    while (!keys_.empty() && keys_.begin()->first <= now_) {
      keys.Push(keys_.begin()->second);
      keys_.erase(keys_.begin());
    }
  }
  void Present(const Screen&) override {}
  AudioSink& Audio() override { return sink; }

  RecordingSink sink;

 private:
  Micros now_ = 0;
  std::multimap<Micros, std::string> keys_;
};

class MusicPlatformTest : public ::testing::Test {
 protected:
  ManualBackend backend;
  Platform platform{backend};
};

// 50 notes of 1/32 s, each a sound entry and a silence entry.
std::string LongBackgroundTune() {
  return "mbl64" + std::string(50, 'c');
}
constexpr double kNoteSeconds = 240.0 / (120 * 64);

TEST_F(MusicPlatformTest, BackgroundTuneWaitsForRoomAndReturnsOnceQueued) {
  platform.PlayTune(LongBackgroundTune());
  // The last note found two free entries when the silence of note 31 started.
  EXPECT_NEAR(platform.NowSeconds(), kNoteSeconds * (30 + 7.0 / 8.0), 1e-6);
  EXPECT_EQ(platform.QueuedNotes(), 19.0f);
  ASSERT_EQ(backend.sink.tones.size(), 50u);
  double start = 0;
  for (const Tone& tone : backend.sink.tones) {
    EXPECT_DOUBLE_EQ(tone.startSeconds, start);
    EXPECT_DOUBLE_EQ(tone.durationSeconds, kNoteSeconds * 7 / 8);
    start += kNoteSeconds;
  }
}

TEST_F(MusicPlatformTest, QueuedNotesCountsDownAsNotesStart) {
  platform.PlayTune(LongBackgroundTune());
  float last = platform.QueuedNotes();
  ASSERT_EQ(last, 19.0f);
  for (int polls = 0; last > 0 && polls < 200; ++polls) {
    const float count = platform.QueuedNotes();
    if (count != last) {
      EXPECT_EQ(count, last - 1);
      // The count drops when the sound of the next note starts.
      EXPECT_NEAR(platform.NowSeconds(), kNoteSeconds * (50 - count - 1), 1e-6) << count;
    }
    last = count;
  }
  EXPECT_EQ(last, 0.0f);
  EXPECT_NEAR(platform.NowSeconds(), kNoteSeconds * 49, 1e-6);
}

TEST_F(MusicPlatformTest, ForegroundTuneReturnsWhenItHasFinished) {
  platform.PlayTune("l8cde");
  EXPECT_NEAR(platform.NowSeconds(), 0.75, 1e-6);
  EXPECT_EQ(platform.QueuedNotes(), 0.0f);
  EXPECT_EQ(backend.sink.tones.size(), 3u);
}

TEST_F(MusicPlatformTest, TunesWithoutNotesSoundNothingAndTakeNoTime) {
  platform.PlayTune("");
  platform.PlayTune("o2l8");
  EXPECT_EQ(platform.NowSeconds(), 0.0);
  EXPECT_TRUE(backend.sink.tones.empty());
  platform.PlayTune("a");  // the octave set before still holds
  ASSERT_EQ(backend.sink.tones.size(), 1u);
  EXPECT_NEAR(backend.sink.tones[0].frequency, 440.0, 1e-9);
  EXPECT_NEAR(platform.NowSeconds(), 0.25, 1e-6);
}

TEST_F(MusicPlatformTest, ResetSilencesEmptiesTheQueueAndRestoresTheState) {
  platform.PlayTune("mbo2l4cdefg");
  backend.PressKeyAt(600'000, "x");
  // Each repeated count sleeps until the next entry starts, or until the key at 0.6 s.
  for (int polls = 0; platform.NowSeconds() < 0.6 && polls < 10; ++polls) {
    platform.QueuedNotes();
  }
  ASSERT_NEAR(platform.NowSeconds(), 0.6, 1e-6);

  platform.ResetMusic();
  EXPECT_EQ(backend.sink.silences, std::vector<double>{0.6});
  EXPECT_EQ(platform.QueuedNotes(), 0.0f);

  platform.PlayTune("a");  // octave 4 and the foreground again
  EXPECT_NEAR(backend.sink.tones.back().frequency, 1760.0, 1e-9);
  EXPECT_NEAR(platform.NowSeconds(), 0.6 + 0.5, 1e-6);
}

TEST_F(MusicPlatformTest, RepeatedCountWithNothingQueuedSleepsUntilAKeyAndRunsTheTick) {
  int ticks = 0;
  platform.StartSecondTick([&ticks] { ++ticks; });
  backend.PressKeyAt(2'500'000, "x");
  EXPECT_EQ(platform.QueuedNotes(), 0.0f);
  for (int polls = 0; platform.NowSeconds() < 2.5 && polls < 10; ++polls) {
    EXPECT_EQ(platform.QueuedNotes(), 0.0f);
  }
  EXPECT_NEAR(platform.NowSeconds(), 2.5, 1e-6);
  EXPECT_EQ(ticks, 2);
  EXPECT_EQ(platform.ReadKey(), "x");
  platform.StopSecondTick();
  EXPECT_EQ(platform.QueuedNotes(), 0.0f);
  EXPECT_EQ(platform.QueuedNotes(), 0.0f);  // a count taken twice in a row is given at once
  EXPECT_THROW(platform.QueuedNotes(), StopProgram);  // nothing left that could change it
}

}  // namespace
}  // namespace stakblok
