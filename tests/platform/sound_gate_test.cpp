#include "platform/sound_gate.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

namespace stakblok {
namespace {

constexpr int kRate = SquareSynth::kSampleRate;
constexpr int kPeriod = 256;
constexpr double kPeriodSeconds = static_cast<double>(kPeriod) / kRate;

// A device on the test's clock: it asks for a period each time the test lets it, and keeps
// every sample it was given, as a sound card would play them.
class FakeDevice : public SoundDevice {
 public:
  bool Open(SoundGate& gate) override {
    ++opens;
    gate_ = available ? &gate : nullptr;
    return available;
  }
  void Close() override { gate_ = nullptr; }
  bool AwaitRequest() override {
    if (gate_ == nullptr) {
      return false;
    }
    Request(lastRequest + kPeriodSeconds);
    return true;
  }

  bool IsOpen() const { return gate_ != nullptr; }
  // One request at program time `now`.
  void Request(double now) {
    lastRequest = now;
    std::vector<float> samples(kPeriod);
    gate_->Render(samples.data(), kPeriod, now);
    played.insert(played.end(), samples.begin(), samples.end());
  }
  // Requests from `from` until `until`, one period apart in the device's own time, which runs
  // `pace` times as fast as the program's clock.
  void RunUntil(double from, double until, double pace = 1.0) {
    for (double t = from; t < until && IsOpen(); t += kPeriodSeconds / pace) {
      Request(t);
    }
  }
  // Goes on asking, a period after the last request, until `until`.
  void ContinueUntil(double until) { RunUntil(lastRequest + kPeriodSeconds, until); }

  bool available = true;
  int opens = 0;
  double lastRequest = 0;
  std::vector<float> played;

 private:
  SoundGate* gate_ = nullptr;
};

bool Sounding(float sample) {
  return std::abs(sample) > 1e-4f;
}

// Index of the first sounding sample at or after `from`, or the size when there is none.
std::size_t FirstSounding(const std::vector<float>& samples, std::size_t from = 0) {
  auto it = std::find_if(samples.begin() + static_cast<long>(from), samples.end(), Sounding);
  return static_cast<std::size_t>(it - samples.begin());
}

// The largest change between two neighbouring samples from half a millisecond before the
// sample at `seconds` (counted from the first sample) to 2.5 ms after it: a note edge with its
// fade there changes a sample by a few thousandths, one without by a fifth.
float StepAround(const std::vector<float>& samples, double seconds) {
  const auto at = [&](double t) {
    return std::clamp<long>(std::lround(t * kRate), 0, static_cast<long>(samples.size()));
  };
  float largest = 0;
  for (long i = at(seconds - 0.0005) + 1; i < at(seconds + 0.0025); ++i) {
    largest = std::max(largest, std::abs(samples[i] - samples[i - 1]));
  }
  return largest;
}

// Low notes whose waves have no edge near the note edges of these tests (50 Hz: one every
// 10 ms from the note's start), so that any jump there is a click.
constexpr double kLow = 50.0;
constexpr float kClick = 0.01f;

TEST(SoundGateTest, OpensForTheFirstNoteAndClosesASecondAfterTheLastHasFadedOut) {
  FakeDevice device;
  SoundGate gate(device, 0.0);
  EXPECT_EQ(gate.CloseDue(), kForever);
  gate.QueueTone({2.0, 0.5, 440});
  gate.QueueTone({2.5, 0.5, 660});
  EXPECT_TRUE(device.IsOpen());
  EXPECT_EQ(device.opens, 1) << "one opening for the whole tune";
  EXPECT_EQ(gate.CloseDue(), MicrosAtOrAfter(4.0));

  device.RunUntil(2.0, 2.8);
  gate.CloseIfSilent(4.0);
  EXPECT_TRUE(device.IsOpen()) << "the second note has not been played yet";
  EXPECT_EQ(gate.CloseDue(), MicrosAtOrAfter(4.1));
  device.ContinueUntil(4.1);
  gate.CloseIfSilent(4.1);
  EXPECT_FALSE(device.IsOpen());
  EXPECT_EQ(gate.CloseDue(), kForever);

  gate.QueueTone({5.0, 0.2, 880});
  EXPECT_EQ(device.opens, 2) << "the next note opens it again";
}

TEST(SoundGateTest, WithoutADeviceNotesAreDroppedAndNothingIsDue) {
  FakeDevice device;
  device.available = false;
  SoundGate gate(device, 0.0);
  gate.QueueTone({1.0, 0.5, 440});
  gate.QueueTone({1.5, 0.5, 440});
  gate.Silence(1.2);
  EXPECT_EQ(gate.CloseDue(), kForever);
  EXPECT_EQ(device.opens, 1) << "a missing device is not looked for again";
}

// The first note opens the device, which asks for its first samples 4 ms later: the note
// starts whole at the first sample, and the next one follows it as written. Later, with the
// device open, a note queued 3 ms before what has been rendered starts whole after it.
TEST(SoundGateTest, ANoteThatComesLateStartsWholeAtTheFirstSampleNotYetRendered) {
  FakeDevice device;
  SoundGate gate(device, 0.0);
  gate.QueueTone({1.0, 0.1, kLow});
  gate.QueueTone({1.1, 0.1, kLow * 2});
  device.RunUntil(1.004, 1.5);
  EXPECT_LE(FirstSounding(device.played), 2u) << "the fade-in begins at the first sample";
  EXPECT_LT(StepAround(device.played, 0.0), kClick);
  const auto last = std::find_if(device.played.rbegin(), device.played.rend(), Sounding);
  EXPECT_NEAR(static_cast<double>(device.played.rend() - last) / kRate, 0.202, 0.0005)
      << "both notes whole, the second after the first, each with its fade";

  const std::size_t before = device.played.size();
  const double rendered = device.lastRequest + kPeriodSeconds;
  gate.QueueTone({rendered - 0.003, 0.1, kLow});
  device.ContinueUntil(1.8);
  const std::vector<float> later(device.played.begin() + static_cast<long>(before),
                                 device.played.end());
  EXPECT_LE(FirstSounding(later), 2u);
  EXPECT_LT(StepAround(later, 0.0), kClick);
}

// The restart after a game silences the player while a note sounds and the next tune starts at
// once, behind what the device has rendered; then the program quits while that tune sounds.
TEST(SoundGateTest, SilenceAndClosingFadeOutWhatSounds) {
  FakeDevice device;
  SoundGate gate(device, 0.0);
  gate.QueueTone({1.0, 5.0, kLow});
  device.RunUntil(1.0, 1.3);  // rendered until 1.304
  const double cut = static_cast<double>(device.played.size()) / kRate;
  gate.Silence(1.298);
  gate.QueueTone({1.298, 1.0, 51.0});
  device.ContinueUntil(1.6);  // until 1.604
  EXPECT_LT(StepAround(device.played, cut), kClick);
  EXPECT_TRUE(Sounding(device.played[static_cast<std::size_t>(0.35 * kRate)]));

  const double quit = static_cast<double>(device.played.size()) / kRate;
  gate.Close();
  EXPECT_FALSE(device.IsOpen());
  EXPECT_LT(StepAround(device.played, quit), kClick);
  EXPECT_FALSE(Sounding(device.played.back())) << "the device stops at silence";
}

// The player pauses while the first of two notes sounds, and program time stands still: that
// note fades out, the device closes, and on resuming it opens again for the second note, which
// sounds whole where the tune has it, the rest of the first one never.
TEST(SoundGateTest, APauseFadesOutTheSoundingNoteAndTheTuneGoesOnFromThereOnResuming) {
  FakeDevice device;
  SoundGate gate(device, 0.0);
  gate.QueueTone({1.0, 0.5, kLow});
  gate.QueueTone({1.5, 0.5, kLow * 2});
  device.RunUntil(1.0, 1.2);
  const double cut = static_cast<double>(device.played.size()) / kRate;
  gate.Pause();
  EXPECT_FALSE(device.IsOpen());
  EXPECT_LT(StepAround(device.played, cut), kClick);
  EXPECT_FALSE(Sounding(device.played.back()));

  const double pausedAt = device.lastRequest + kPeriodSeconds;
  gate.Resume();
  EXPECT_EQ(device.opens, 2);
  device.played.clear();
  device.RunUntil(pausedAt, pausedAt + 1.0);
  const double start = static_cast<double>(FirstSounding(device.played)) / kRate;
  EXPECT_NEAR(start, 1.5 - pausedAt, 0.001);
  const auto last = std::find_if(device.played.rbegin(), device.played.rend(), Sounding);
  EXPECT_NEAR(static_cast<double>(device.played.rend() - last) / kRate - start, 0.502, 0.001);

  // A pause in a silence leaves the device closed.
  device.ContinueUntil(pausedAt + 2.5);
  gate.CloseIfSilent(pausedAt + 2.5);
  gate.Pause();
  gate.Resume();
  EXPECT_EQ(device.opens, 2);
}

// Two minutes of a device whose clock runs half a thousandth fast or slow, which a mapping
// anchored once would put 60 ms off. A note that sounds throughout ends where its end falls on
// the device's requests.
TEST(SoundGateTest, TheMappingFollowsTheDevicesOwnPace) {
  for (const double pace : {1.0005, 0.9995}) {
    FakeDevice device;
    SoundGate gate(device, 0.0);
    gate.QueueTone({0.0, 120.05, kLow + 1});
    device.RunUntil(0.0, 120.0, pace);
    const double lastRequest = device.lastRequest;
    const double requestIndex = static_cast<double>(device.played.size() - kPeriod);
    device.ContinueUntil(120.2);
    const auto last = std::find_if(device.played.rbegin(), device.played.rend(), Sounding);
    const double end = static_cast<double>(device.played.rend() - last);
    const double expected = requestIndex + (120.05 + 0.002 - lastRequest) * kRate * pace;
    EXPECT_NEAR((end - expected) / kRate, 0.0, 0.001) << pace;
  }
}

}  // namespace
}  // namespace stakblok
