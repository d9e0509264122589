#pragma once

#include <chrono>

#include "platform/time.h"

namespace stakblok {

// Program time from the system's monotonic clock: 0 when the clock was made.
class MonotonicClock {
 public:
  Micros Now() const {
    auto elapsed = std::chrono::steady_clock::now() - start_;
    return std::chrono::duration_cast<std::chrono::microseconds>(elapsed).count();
  }
  double NowSeconds() const { return SecondsFromMicros(Now()); }

 private:
  std::chrono::steady_clock::time_point start_ = std::chrono::steady_clock::now();
};

}  // namespace stakblok
