/*
 * Tests when the sound output is started and stopped around the notes, and which samples it gets.
 * A fake output records the starts and whether it runs, while the tests play the part of the
 * browser: they pass in the time, ask for blocks of samples and call CloseIfSilent. The position
 * in the sound advances with the samples rendered, so it can lag behind the time passed in.
 */
#include "platform/web/web_audio.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

namespace stakblok {
namespace {

constexpr int kRate = SquareSynth::kSampleRate;

class FakeOutput : public SoundOutput {
 public:
  bool Start() override {
    // Refused starts count too; only `running` depends on whether sound is available.
    ++starts;
    running = available;
    return available;
  }
  void Stop() override { running = false; }

  bool available = true;
  bool running = false;
  int starts = 0;
};

float Loudest(WebAudio& audio, int count, double nowSeconds) {
  // Filled with full volume, so that a Render that left the buffer untouched would not pass for
  // silence.
  std::vector<float> samples(count, 1.0f);
  audio.Render(samples.data(), count, nowSeconds);
  float loudest = 0;
  for (float sample : samples)
    loudest = std::max(loudest, std::abs(sample));
  return loudest;
}

// Rounded up to a whole microsecond, so that the result is never before the given time.
Micros MicrosAt(double seconds) {
  return static_cast<Micros>(std::ceil(seconds * kMicrosPerSecond));
}

TEST(WebAudio, RunsFromTheFirstNoteUntilASecondAfterTheLast) {
  FakeOutput output;
  WebAudio audio(output);
  EXPECT_EQ(audio.CloseDue(), kForever);

  audio.QueueTone({2.0, 0.5, 440});
  audio.QueueTone({2.5, 0.5, 660});
  EXPECT_TRUE(output.running);
  EXPECT_EQ(output.starts, 1) << "one start for the whole tune";
  // The last note ends at 2.5 + 0.5 = 3.0, and the output is kept for one second more.
  EXPECT_EQ(audio.CloseDue(), MicrosAt(4.0));

  // The output asks for its first samples a little after the first note was queued: they
  // belong to the note's start, which sounds whole.
  EXPECT_GT(Loudest(audio, kRate / 10, 2.05), 0.01f);
  // The first block covered 2.0 to 2.1 although it was asked for at 2.05; half a second more leads
  // to 2.6.
  Loudest(audio, kRate / 2, 2.15);  // rendered up to 2.6 s

  // The samples have reached 2.6, short of the end at 3.0. Stopping now would cut the second note,
  // so the due time moves on by 0.1 s instead.
  audio.CloseIfSilent(4.0);
  EXPECT_TRUE(output.running) << "the rendered sound has not reached the end yet";
  EXPECT_EQ(audio.CloseDue(), MicrosAt(4.1));

  Loudest(audio, kRate / 2, 4.1);  // up to 3.1 s: the second note has ended
  audio.CloseIfSilent(4.1);
  EXPECT_FALSE(output.running);
  EXPECT_EQ(audio.CloseDue(), kForever);
  EXPECT_EQ(Loudest(audio, 256, 4.2), 0.0f) << "a stopped output gets silence";
}

TEST(WebAudio, SilenceEndsTheSoundAndStopsSoon) {
  FakeOutput output;
  WebAudio audio(output);
  audio.QueueTone({1.0, 10.0, 440});
  EXPECT_GT(Loudest(audio, kRate / 10, 1.0), 0.01f);

  audio.Silence(1.1);
  // Counted from the silence at 1.1, no longer from the note's own end at 11.0.
  EXPECT_EQ(audio.CloseDue(), MicrosAt(2.1));
  // This block's loudness is not checked; the one after it has to be silent.
  Loudest(audio, kRate / 10, 1.2);
  EXPECT_EQ(Loudest(audio, kRate / 10, 1.3), 0.0f);
  audio.CloseIfSilent(2.1);
  EXPECT_FALSE(output.running);

  audio.QueueTone({3.0, 0.2, 880});
  EXPECT_EQ(output.starts, 2) << "the next note starts the output again";
  EXPECT_GT(Loudest(audio, kRate / 10, 3.0), 0.01f) << "mapped afresh to its own start";
}

TEST(WebAudio, AnOutputThatNeverAskedForSamplesStillStops) {
  FakeOutput output;
  WebAudio audio(output);
  audio.QueueTone({1.0, 0.5, 440});
  // The note ends at 1.5, so 2.5 is the due time. With no block ever rendered, the stop must not
  // wait for the samples to catch up.
  audio.CloseIfSilent(2.5);
  EXPECT_FALSE(output.running);
}

TEST(WebAudio, WithoutSoundNotesAreDropped) {
  FakeOutput output;
  output.available = false;
  WebAudio audio(output);
  // The output refuses to start, so the note is not kept: no closing time is set, and the later
  // Silence does not set one either.
  audio.QueueTone({1.0, 0.5, 440});
  audio.Silence(1.2);
  EXPECT_EQ(audio.CloseDue(), kForever);
  EXPECT_EQ(Loudest(audio, 256, 1.0), 0.0f);
}

}  // namespace
}  // namespace stakblok
