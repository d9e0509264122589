// stakblok-stream-check FILE...: looks at a sound stream that the game played (48 kHz mono
// 32-bit floats, as bench/key_to_sound keeps them with RECORD) for note edges without their fade.
// For each file it prints one line:
//
//   - its length, and the level of its first and last samples (a stream that begins or ends
//     away from silence clicks where the device starts or stops);
//   - its sounds (stretches of sound between silences of at least 2 ms) and the shortest rise
//     and fall among them: from the first audible sample to the first at 90% of the sound's
//     peak, and back from the last at 90% to the last audible one. A note's 2 ms fade takes
//     about 1.5 ms there; a note that starts or stops without it, or begins half faded, less;
//   - the deepest dips of the level inside a sound more than 1 dB down (a millisecond's mean
//     square against the sound's median one, from 3 ms after its start to 3 ms before its end),
//     between two notes of one pitch and between two of different pitches (the wave's period
//     just before the dip and just after it). A square wave keeps its level through its edges;
//     two legato notes cross-fade, and where their waves disagree the level dips, the more the
//     closer their pitches; two of one pitch do not dip when the second goes on with the wave
//     of the first;
//   - the loudest millisecond above 22.5 kHz, where the synthesiser's notes have nothing: a
//     note edge without its fade spreads a burst over every frequency, that band included, and
//     how many milliseconds there are louder than -70 dBFS.
//
// Times are in seconds from the file's first sample.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <numbers>
#include <utility>
#include <vector>

#include "float_samples.h"

namespace {

constexpr int kRate = 48000;
constexpr float kAudible = 1e-3f;
constexpr long kSilence = kRate / 500;  // 2 ms
constexpr long kMillisecond = kRate / 1000;
constexpr double kHighBandLimit = -70.0;  // dBFS

double Seconds(long sample) {
  return static_cast<double>(sample) / kRate;
}

double Decibels(double level) {
  return 20 * std::log10(std::max(level, 1e-12));
}

struct Dip {
  double decibels = 0;  // below the sound's median level: negative, 0 for none
  long at = 0;
};

struct Edges {
  long sounds = 0;
  double shortestRise = 1e9;
  long riseAt = 0;
  double shortestFall = 1e9;
  long fallAt = 0;
  Dip onePitch;    // between two notes of one pitch
  Dip twoPitches;  // between two notes of different pitches
};

// The time from one rising zero crossing of `x` to the next, the last pair before `at`
// (`direction` -1) or the first after it (1), within 50 ms; 0 when there is none.
double PeriodNear(const std::vector<float>& x, long at, int direction) {
  const long size = static_cast<long>(x.size());
  double crossings[2] = {};
  int found = 0;
  for (long i = at; found < 2 && i > 0 && i < size && std::abs(i - at) < 50 * kMillisecond;
       i += direction) {
    if (x[i - 1] < 0 && x[i] >= 0) {
      crossings[found++] = static_cast<double>(i - 1) + x[i - 1] / (x[i - 1] - x[i]);
    }
  }
  return found == 2 ? std::abs(crossings[1] - crossings[0]) : 0;
}

// Whether the wave before sample `before` and after sample `after` has one pitch (within a
// twentieth of a semitone).
bool OnePitch(const std::vector<float>& x, long before, long after) {
  const double first = PeriodNear(x, before, -1);
  const double second = PeriodNear(x, after, 1);
  return first > 0 && second > 0 && std::abs(first / second - 1) < 0.003;
}

// The dips of the sound from `first` to `last` below its median level, a millisecond every
// quarter of one: the deepest of each stretch more than 1 dB down, between notes of one pitch
// or of two.
void MeasureDips(const std::vector<float>& x, long first, long last, Edges& edges) {
  std::vector<std::pair<double, long>> levels;
  for (long start = first + 3 * kMillisecond; start + 4 * kMillisecond <= last;
       start += kMillisecond / 4) {
    double energy = 0;
    for (long i = start; i < start + kMillisecond; ++i) {
      energy += static_cast<double>(x[i]) * x[i];
    }
    levels.emplace_back(energy / kMillisecond, start);
  }
  if (levels.empty()) {
    return;
  }
  std::vector<std::pair<double, long>> sorted = levels;
  std::nth_element(sorted.begin(), sorted.begin() + static_cast<long>(sorted.size() / 2),
                   sorted.end());
  const double median = sorted[sorted.size() / 2].first;
  const auto note = [&](std::pair<double, long> dip, long end) {
    const double decibels = 10 * std::log10(std::max(dip.first, 1e-12) / median);
    const bool onePitch = OnePitch(x, dip.second - kMillisecond, end + 3 * kMillisecond);
    Dip& deepest = onePitch ? edges.onePitch : edges.twoPitches;
    if (decibels < deepest.decibels) {
      deepest = {decibels, dip.second};
    }
  };
  std::pair<double, long> lowest{median, -1};
  for (const auto& level : levels) {
    if (10 * std::log10(std::max(level.first, 1e-12) / median) < -1.0) {
      lowest = std::min(lowest, level);
    } else if (lowest.second >= 0) {
      note(lowest, level.second);
      lowest = {median, -1};
    }
  }
  if (lowest.second >= 0) {
    note(lowest, levels.back().second);
  }
}

// The rise and fall of the sound from `first` to `last` (its first and last audible samples).
void MeasureSound(const std::vector<float>& x, long first, long last, Edges& edges) {
  const long reach = std::min(last - first + 1, 20 * kMillisecond);
  const auto peakOf = [&](long from) {
    float peak = 0;
    for (long i = from; i < from + reach; ++i) {
      peak = std::max(peak, std::abs(x[i]));
    }
    return peak;
  };
  const float startPeak = 0.9f * peakOf(first);
  long rise = first;
  while (std::abs(x[rise]) < startPeak) {
    ++rise;
  }
  const float endPeak = 0.9f * peakOf(last - reach + 1);
  long fall = last;
  while (std::abs(x[fall]) < endPeak) {
    --fall;
  }
  ++edges.sounds;
  MeasureDips(x, first, last, edges);
  if (Seconds(rise - first) < edges.shortestRise) {
    edges.shortestRise = Seconds(rise - first);
    edges.riseAt = first;
  }
  if (Seconds(last - fall) < edges.shortestFall) {
    edges.shortestFall = Seconds(last - fall);
    edges.fallAt = last;
  }
}

Edges FindEdges(const std::vector<float>& x) {
  Edges edges;
  const long size = static_cast<long>(x.size());
  long first = -1;
  long lastAudible = -1;
  for (long i = 0; i < size; ++i) {
    if (std::abs(x[i]) <= kAudible) {
      continue;
    }
    if (first >= 0 && i - lastAudible > kSilence) {
      MeasureSound(x, first, lastAudible, edges);
      first = -1;
    }
    if (first < 0) {
      first = i;
    }
    lastAudible = i;
  }
  if (first >= 0) {
    MeasureSound(x, first, lastAudible, edges);
  }
  return edges;
}

// A low-pass kernel (Blackman-windowed sinc) with its cutoff at `cutoff` of the sample rate.
std::vector<double> LowPass(double cutoff, int halfWidth) {
  std::vector<double> kernel(2 * halfWidth + 1);
  double sum = 0;
  for (int i = -halfWidth; i <= halfWidth; ++i) {
    const double x = std::numbers::pi * i;
    const double sinc = i == 0 ? 2 * cutoff : std::sin(2 * cutoff * x) / x;
    const double w = x / halfWidth;
    kernel[i + halfWidth] = sinc * (0.42 + 0.5 * std::cos(w) + 0.08 * std::cos(2 * w));
    sum += kernel[i + halfWidth];
  }
  for (double& value : kernel) {
    value /= sum;
  }
  return kernel;
}

struct HighBand {
  double loudest = -1e9;  // dBFS
  long loudestAt = 0;
  long loudMilliseconds = 0;
};

// The band above 22.5 kHz, moved down to 0 to 1.5 kHz (every other sample negated) and kept by
// a low-pass at 1 kHz, measured a millisecond at a time.
HighBand MeasureHighBand(const std::vector<float>& x) {
  constexpr int kHalfWidth = 256;
  const std::vector<double> kernel = LowPass(1000.0 / kRate, kHalfWidth);
  HighBand band;
  const long size = static_cast<long>(x.size());
  for (long start = 0; start + kMillisecond <= size; start += kMillisecond) {
    double energy = 0;
    for (long n = start; n < start + kMillisecond; ++n) {
      double y = 0;
      for (long k = std::max(0L, n - kHalfWidth); k <= std::min(size - 1, n + kHalfWidth); ++k) {
        y += kernel[k - n + kHalfWidth] * (k % 2 == 0 ? x[k] : -x[k]);
      }
      energy += y * y;
    }
    // Sine-wave dBFS: a full-scale sine has a mean square of 1/2.
    const double level = Decibels(std::sqrt(2 * energy / kMillisecond));
    if (level > band.loudest) {
      band.loudest = level;
      band.loudestAt = start;
    }
    band.loudMilliseconds += level > kHighBandLimit ? 1 : 0;
  }
  return band;
}

}  // namespace

int main(int argc, char** argv) {
  for (int i = 1; i < argc; ++i) {
    const std::vector<float> x = ReadSamples(argv[i]);
    if (x.empty()) {
      std::printf("%s: empty\n", argv[i]);
      continue;
    }
    const Edges edges = FindEdges(x);
    const HighBand band = MeasureHighBand(x);
    std::printf("%s: %.3f s, first sample %.4f, last %.4f; %ld sounds", argv[i],
                Seconds(static_cast<long>(x.size())), std::abs(x.front()), std::abs(x.back()),
                edges.sounds);
    if (edges.sounds > 0) {
      std::printf(", shortest rise %.2f ms (at %.3f s), shortest fall %.2f ms (at %.3f s)",
                  edges.shortestRise * 1000, Seconds(edges.riseAt), edges.shortestFall * 1000,
                  Seconds(edges.fallAt));
      for (const auto& [dip, between] :
           {std::pair{edges.onePitch, "one pitch"}, std::pair{edges.twoPitches, "two pitches"}}) {
        std::printf(", deepest dip between notes of %s ", between);
        if (dip.decibels < 0) {
          std::printf("%.1f dB (at %.3f s)", dip.decibels, Seconds(dip.at));
        } else {
          std::printf("none");
        }
      }
    }
    std::printf("; above 22.5 kHz loudest %.1f dBFS (at %.3f s), %ld ms above %.0f dBFS\n",
                band.loudest, Seconds(band.loudestAt), band.loudMilliseconds, kHighBandLimit);
  }
  return 0;
}
