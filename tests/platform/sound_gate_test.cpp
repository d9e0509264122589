#include "platform/sound_gate.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <utility>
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
    if (available && requestOnOpen) {
      Request(openedAt);  // its thread asks before the opening has returned
    }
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
  bool requestOnOpen = false;
  double openedAt = 0;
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

TEST(SoundGateTest, OpensForTheFirstNoteAndClosesAFifthOfASecondAfterTheLastHasFadedOut) {
  FakeDevice device;
  SoundGate gate(device, 0.0);
  EXPECT_EQ(gate.CloseDue(), kForever);
  gate.QueueTone({2.0, 0.5, 440});
  gate.QueueTone({2.5, 0.5, 660});
  EXPECT_TRUE(device.IsOpen());
  EXPECT_EQ(device.opens, 1) << "one opening for the whole tune";
  EXPECT_EQ(gate.CloseDue(), MicrosAtOrAfter(3.2));

  device.RunUntil(2.0, 2.8);
  gate.CloseIfSilent(3.2);
  EXPECT_TRUE(device.IsOpen()) << "the second note has not been played yet";
  EXPECT_EQ(gate.CloseDue(), MicrosAtOrAfter(3.2 + 0.1));
  device.ContinueUntil(3.3);
  gate.CloseIfSilent(3.3);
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

// A device whose thread asks for its first period while it is being opened: the note that
// opens it is there already, and begins at its first sample.
TEST(SoundGateTest, TheFirstRequestOfAnOpeningFindsTheNoteThatOpenedIt) {
  FakeDevice device;
  device.requestOnOpen = true;
  device.openedAt = 1.0;
  SoundGate gate(device, 0.0);
  gate.QueueTone({1.0, 0.1, kLow});
  EXPECT_LE(FirstSounding(device.played), 2u);
  EXPECT_LT(StepAround(device.played, 0.0), kClick);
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

// A sound card as SDL drives one: it holds two periods of 128 samples, takes the first two at
// once and then asks for the next period each time it has room for it, its thread waking up to
// `latest` seconds late, while it plays its samples at `pace` times 48 kHz of the program's
// clock from the moment of its first request on.
class Card {
 public:
  static constexpr int kCardPeriod = 128;

  Card(SoundGate& gate, double pace, double latest) : gate_(gate), pace_(pace), latest_(latest) {}

  // Plays from `opening` (its first request) until `until`.
  void PlayUntil(double opening, double until) {
    opening_ = opening;
    double request = opening;
    for (std::int64_t k = 0; request < until; ++k) {
      std::vector<float> samples(kCardPeriod);
      gate_.Render(samples.data(), kCardPeriod, request);
      played.insert(played.end(), samples.begin(), samples.end());
      const double room =
          PlayTime(static_cast<double>((k - 1) * kCardPeriod));  // when write k returns
      request = std::max(request, room + Lateness());
    }
  }
  // Program time at which sample `index` plays.
  double PlayTime(double index) const { return opening_ + index / (kRate * pace_); }

  std::vector<float> played;

 private:
  // Deterministic wake-up delays between 0 and `latest_`.
  double Lateness() {
    noise_ = noise_ * 6364136223846793005ULL + 1442695040888963407ULL;
    return latest_ * static_cast<double>(noise_ >> 11) / static_cast<double>(1ULL << 53);
  }

  SoundGate& gate_;
  double pace_;
  double latest_;
  double opening_ = 0;
  std::uint64_t noise_ = 1;
};

// How a note sounded on the card: from the rising zero crossings of its steady part (after an
// average over 7 samples, which keeps each crossing where it is and straightens the edges), how
// far they fall from its edges as written, the pitch of the line through them and how far they
// scatter around that line.
struct NoteOnCard {
  double largestOffset = 0;  // seconds, the crossing furthest from its written edge
  double cents = 0;
  double scatter = 0;  // root mean square, in samples
};

NoteOnCard MeasureNote(const Card& card, const Tone& tone) {
  const auto value = [&](long i) {
    double sum = 0;
    for (long j = i - 3; j <= i + 3; ++j) {
      sum += card.played[static_cast<std::size_t>(j)];
    }
    return sum;
  };
  std::vector<std::pair<double, double>> edges;  // written edge's number, crossing's offset
  NoteOnCard note;
  const double samplesPerSecond = 1 / (card.PlayTime(1) - card.PlayTime(0));
  for (long i = std::lround((tone.startSeconds + 0.005 - card.PlayTime(0)) * samplesPerSecond);
       card.PlayTime(static_cast<double>(i)) < tone.startSeconds + tone.durationSeconds - 0.005;
       ++i) {
    const double before = value(i - 1);
    const double after = value(i);
    if (before < 0 && after >= 0) {
      const double t = card.PlayTime(static_cast<double>(i - 1) + before / (before - after));
      const double edge = std::round((t - tone.startSeconds) * tone.frequency);
      const double offset = t - tone.startSeconds - edge / tone.frequency;
      edges.emplace_back(edge, offset);
      note.largestOffset = std::max(note.largestOffset, std::abs(offset));
    }
  }
  // The least-squares line through the offsets.
  double n = 0, sx = 0, sy = 0, sxx = 0, sxy = 0;
  for (const auto& [x, y] : edges) {
    n += 1, sx += x, sy += y, sxx += x * x, sxy += x * y;
  }
  const double slope = (n * sxy - sx * sy) / (n * sxx - sx * sx);
  const double intercept = (sy - slope * sx) / n;
  note.cents = -1200 * std::log2(1 + slope * tone.frequency);
  double squares = 0;
  for (const auto& [x, y] : edges) {
    squares += std::pow((y - intercept - slope * x) * samplesPerSecond, 2);
  }
  note.scatter = std::sqrt(squares / n);
  return note;
}

// A tune of legato notes of 100 ms that opens the device and plays for 20 s, on cards that take
// their first periods at once, with wake-ups up to a millisecond late, at 48 kHz exactly and
// half a thousandth fast or slow: every edge of every note falls within a millisecond of where
// the tune has it from the first period on, and the pitch holds steady without a wobble (once
// the estimate of a card's pace has settled, on the cards whose clock is off).
TEST(SoundGateTest, ACardPlaysEveryNoteAtItsTimeAndPitchFromTheFirstPeriod) {
  for (const double pace : {1.0, 1.0005, 0.9995}) {
    FakeDevice device;
    SoundGate gate(device, 0.0);
    std::vector<Tone> tune;
    for (int i = 0; i < 200; ++i) {
      tune.push_back({1.0 + 0.1 * i, 0.1, 220.0 * std::pow(2.0, (i % 7) / 12.0)});
      gate.QueueTone(tune.back());
    }
    Card card(gate, pace, 0.001);
    card.PlayUntil(1.0, 21.1);
    double largestOffset = 0, largestCents = 0, largestScatter = 0;
    for (const Tone& tone : tune) {
      const NoteOnCard note = MeasureNote(card, tone);
      largestOffset = std::max(largestOffset, note.largestOffset);
      if (pace == 1.0 || tone.startSeconds > 11.0) {
        largestCents = std::max(largestCents, std::abs(note.cents));
      }
      largestScatter = std::max(largestScatter, note.scatter);
    }
    EXPECT_LT(largestOffset, 0.001) << pace;
    EXPECT_LT(largestCents, 0.2) << pace;
    EXPECT_LT(largestScatter, 0.1) << pace;
  }
}

}  // namespace
}  // namespace stakblok
