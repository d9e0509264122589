#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <complex>
#include <numbers>
#include <vector>

#include "platform/square_synth.h"

namespace stakblok {
namespace {

constexpr double kRate = SquareSynth::kSampleRate;

std::vector<float> RenderSpan(SquareSynth& synth, double fromSeconds, int count) {
  std::vector<float> samples(static_cast<std::size_t>(count));
  synth.Render(samples.data(), count, fromSeconds);
  return samples;
}

// The sample of `samples` (whose first one is at `fromSeconds`) nearest to `seconds`.
std::size_t IndexAt(double fromSeconds, double seconds) {
  return static_cast<std::size_t>(std::lround((seconds - fromSeconds) * kRate));
}

// The largest change between two neighbouring samples in [first, last).
float LargestStep(const std::vector<float>& samples, std::size_t first, std::size_t last) {
  float largest = 0;
  for (std::size_t i = first + 1; i < last; ++i) {
    largest = std::max(largest, std::abs(samples[i] - samples[i - 1]));
  }
  return largest;
}

void Fft(std::vector<std::complex<double>>& a) {
  const std::size_t n = a.size();
  for (std::size_t i = 1, j = 0; i < n; ++i) {
    std::size_t bit = n >> 1;
    for (; (j & bit) != 0; bit >>= 1) {
      j ^= bit;
    }
    j ^= bit;
    if (i < j) {
      std::swap(a[i], a[j]);
    }
  }
  for (std::size_t length = 2; length <= n; length <<= 1) {
    const double angle = -2 * std::numbers::pi / static_cast<double>(length);
    const std::complex<double> turn(std::cos(angle), std::sin(angle));
    for (std::size_t i = 0; i < n; i += length) {
      std::complex<double> w(1);
      for (std::size_t j = 0; j < length / 2; ++j) {
        const std::complex<double> u = a[i + j];
        const std::complex<double> v = a[i + j + length / 2] * w;
        a[i + j] = u + v;
        a[i + j + length / 2] = u - v;
        w *= turn;
      }
    }
  }
}

// The power of `samples` that lies away from the odd harmonics of `frequency` below the
// Nyquist frequency (where a square wave has its partials), as a part of the whole.
double AliasShare(const std::vector<float>& samples, double frequency) {
  const std::size_t n = samples.size();
  std::vector<std::complex<double>> spectrum(n);
  for (std::size_t i = 0; i < n; ++i) {
    const double x = 2 * std::numbers::pi * static_cast<double>(i) / static_cast<double>(n);
    const double window =
        0.35875 - 0.48829 * std::cos(x) + 0.14128 * std::cos(2 * x) - 0.01168 * std::cos(3 * x);
    spectrum[i] = samples[i] * window;
  }
  Fft(spectrum);
  double partials = 0;
  double aliases = 0;
  for (std::size_t bin = 0; bin <= n / 2; ++bin) {
    const double hz = static_cast<double>(bin) * kRate / static_cast<double>(n);
    const double harmonic = std::round((hz / frequency - 1) / 2) * 2 + 1;
    const bool nearPartial = harmonic >= 1 && std::abs(hz - harmonic * frequency) < 60;
    (nearPartial ? partials : aliases) += std::norm(spectrum[bin]);
  }
  return aliases / (partials + aliases);
}

// High notes near 4 kHz. (A tone of exactly 4000 Hz divides the sample rate, so even a naive
// square folds onto its own harmonics and shows no aliases to compare with.)
TEST(SquareSynthTest, HighNotesHaveNoAliases) {
  for (const double frequency : {4186.0, 3951.07, 1864.66}) {
    SquareSynth synth;
    synth.Add({0.0, 3.0, frequency});
    RenderSpan(synth, 0.0, 24000);
    const std::vector<float> rendered = RenderSpan(synth, 0.5, 1 << 16);

    std::vector<float> naive(rendered.size());
    for (std::size_t i = 0; i < naive.size(); ++i) {
      const double phase = frequency * (0.5 + static_cast<double>(i) / kRate);
      naive[i] = phase - std::floor(phase) < 0.5 ? 0.2f : -0.2f;
    }
    const double naiveShare = AliasShare(naive, frequency);
    EXPECT_GT(naiveShare, 1e-2) << frequency;
    EXPECT_LT(AliasShare(rendered, frequency), naiveShare * 1e-5) << frequency;
  }
}

TEST(SquareSynthTest, SoundsAtAGentleLevel) {
  SquareSynth synth;
  synth.Add({0.0, 1.0, 440.0});
  RenderSpan(synth, 0.0, 12000);
  const std::vector<float> samples = RenderSpan(synth, 0.25, 4800);
  double power = 0;
  for (const float sample : samples) {
    power += sample * sample;
  }
  const double rms = std::sqrt(power / static_cast<double>(samples.size()));
  EXPECT_GT(rms, 0.15);
  EXPECT_LT(rms, 0.25);
}

struct EdgeCase {
  double start;     // seconds, between samples
  double duration;  // ends 1.2 ms after an edge of the wave, so only the fade moves the output
  double next;      // frequency of a note that follows at once, or 0
};

TEST(SquareSynthTest, NotesStartAndEndWithoutClicks) {
  constexpr double kFrequency = 100.0;  // half a period of 5 ms: no edge of the wave in a fade
  const double halfPeriod = 1 / (2 * kFrequency);
  const EdgeCase cases[] = {
      {0.01 + 0.3 / kRate, 15 * halfPeriod + 0.0012, 0},
      {0.01 + 0.77 / kRate, 16 * halfPeriod + 0.0012, 0},
      {0.01 + 0.5 / kRate, 15 * halfPeriod + 0.0012, kFrequency},
      {0.01 + 0.5 / kRate, 16 * halfPeriod + 0.0012, kFrequency},
  };
  for (const EdgeCase& c : cases) {
    SquareSynth synth;
    const double end = c.start + c.duration;
    synth.Add({c.start, c.duration, kFrequency});
    if (c.next > 0) {
      synth.Add({end, 0.05, c.next});
    }
    const double from = 0.005;
    const std::vector<float> samples = RenderSpan(synth, from, 9600);
    // A note that began at full level would jump by 0.2 at once.
    EXPECT_LT(LargestStep(samples, 0, IndexAt(from, c.start + 0.0025)), 0.01f) << c.start;
    EXPECT_LT(LargestStep(samples, IndexAt(from, end - 0.0005), IndexAt(from, end + 0.0025)), 0.01f)
        << c.duration;
    EXPECT_EQ(samples[IndexAt(from, c.start) - 1], 0.0f);
    if (c.next == 0) {
      EXPECT_EQ(samples[IndexAt(from, end + 0.0021)], 0.0f);
    } else {  // the next note takes over at full level
      EXPECT_GT(std::abs(samples[IndexAt(from, end + 0.0025)]), 0.15f);
    }
  }
}

TEST(SquareSynthTest, SilenceFadesOutAndForgetsLaterNotes) {
  SquareSynth synth;
  EXPECT_TRUE(synth.Quiet());
  const std::vector<float> before = RenderSpan(synth, 0.0, 480);
  EXPECT_TRUE(std::all_of(before.begin(), before.end(), [](float s) { return s == 0; }));

  constexpr double kFrequency = 100.0;
  const double cut = 0.1 + 30.4 / (2 * kFrequency);  // within a half period of the wave
  synth.Add({0.1, 1.0, kFrequency});
  synth.Add({1.1, 1.0, kFrequency * 2});
  const double from = cut - 0.001;
  RenderSpan(synth, 0.01, static_cast<int>(std::lround((from - 0.01) * kRate)));
  EXPECT_FALSE(synth.Quiet());
  synth.Silence(cut);
  EXPECT_FALSE(synth.Quiet());

  const std::vector<float> samples = RenderSpan(synth, synth.RenderedUntil(), 2 * 48000);
  EXPECT_TRUE(synth.Quiet());
  EXPECT_GT(std::abs(samples[0]), 0.15f);
  EXPECT_LT(LargestStep(samples, 0, IndexAt(from, cut + 0.003)), 0.01f);
  const auto silent = samples.begin() + static_cast<long>(IndexAt(from, cut + 0.0021));
  EXPECT_TRUE(std::all_of(silent, samples.end(), [](float s) { return s == 0; }));
}

// The first note ends three quarters into a period of its wave: a second one that began its own
// wave afresh would cancel it in the crossfade.
TEST(SquareSynthTest, LegatoNotesOfOnePitchGoOnWithTheirWave) {
  constexpr double kFrequency = 100.0;
  const double end = 0.1 + 10.75 / kFrequency;
  SquareSynth synth;
  synth.Add({0.1, end - 0.1, kFrequency});
  synth.Add({end, 0.1, kFrequency});
  const std::vector<float> samples = RenderSpan(synth, 0.0, 48000);
  const auto first = samples.begin() + static_cast<long>(IndexAt(0.0, end - 0.0005));
  const auto last = samples.begin() + static_cast<long>(IndexAt(0.0, end + 0.002));
  EXPECT_TRUE(std::all_of(first, last, [](float s) { return std::abs(s) > 0.19f; }));
}

}  // namespace
}  // namespace stakblok
