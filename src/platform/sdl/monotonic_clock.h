#pragma once

#include <chrono>
#include <string>
#include <utility>
#include <vector>

#include "platform/pause_clock.h"
#include "platform/time.h"

namespace stakblok {

// Program time from the system's monotonic clock: 0 when the clock was made, standing still
// while the player pauses.
class MonotonicClock {
 public:
  Micros Now() const { return pause_.ProgramTime(MachineNow()); }
  double NowSeconds() const { return SecondsFromMicros(Now()); }
  // The monotonic clock itself, pauses and all.
  Micros MachineNow() const {
    auto elapsed = std::chrono::steady_clock::now() - start_;
    return std::chrono::duration_cast<std::chrono::microseconds>(elapsed).count();
  }
  // The program time at machine time `machine` (kForever stays).
  Micros ProgramTimeAt(Micros machine) const {
    return machine == kForever ? kForever : machine - MachineNow() + Now();
  }

  bool Paused() const { return pause_.Paused(); }
  // PauseClock::Take, now.
  bool TakePause(PauseClock::Input input) { return pause_.Take(input, MachineNow()); }
  void SetPauseKeys(std::vector<std::string> keys) { pause_.SetPauseKeys(std::move(keys)); }
  PauseClock::Input InputOfKey(const std::string& key) const { return pause_.InputOfKey(key); }

 private:
  std::chrono::steady_clock::time_point start_ = std::chrono::steady_clock::now();
  PauseClock pause_;
};

}  // namespace stakblok
