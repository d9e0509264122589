#pragma once

#include <cstdint>
#include <limits>

namespace stakblok {

// Program time: microseconds of monotonic time since the backend started.
using Micros = std::int64_t;

constexpr Micros kMicrosPerSecond = 1'000'000;
constexpr Micros kForever = std::numeric_limits<Micros>::max();
constexpr Micros kMicrosPerDay = 86'400 * kMicrosPerSecond;

inline double SecondsFromMicros(Micros micros) {
  return static_cast<double>(micros) / 1e6;
}

}  // namespace stakblok
