#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>

namespace stakblok {

// Program time: microseconds of monotonic time since the backend started.
using Micros = std::int64_t;

constexpr Micros kMicrosPerSecond = 1'000'000;
constexpr Micros kForever = std::numeric_limits<Micros>::max();
// The seconds of a day, after which the time of day goes back to 0, and noon, the time of day a
// test machine starts at.
constexpr int kSecondsPerDay = 86'400;
constexpr int kNoonSeconds = kSecondsPerDay / 2;
constexpr Micros kMicrosPerDay = kSecondsPerDay * kMicrosPerSecond;
constexpr Micros kMicrosAtNoon = kNoonSeconds * kMicrosPerSecond;

inline double SecondsFromMicros(Micros micros) {
  return static_cast<double>(micros) / 1e6;
}

// The first microsecond whose time in seconds is not before `seconds` (0 for times before 0);
// kForever beyond any program's run (about 11 days) or for a time that is not a number.
inline Micros MicrosAtOrAfter(double seconds) {
  constexpr double kLongest = 1e12;
  if (!(seconds < kLongest)) {
    return kForever;
  }
  auto micros = static_cast<Micros>(std::ceil(std::max(seconds, 0.0) * 1e6));
  while (SecondsFromMicros(micros) < seconds) {
    ++micros;
  }
  return micros;
}

// The nearest microsecond to `seconds`, for lengths of time that are already in range.
inline Micros MicrosNearest(double seconds) {
  return std::llround(seconds * 1e6);
}

}  // namespace stakblok
