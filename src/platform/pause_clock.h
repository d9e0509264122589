#pragma once

#include <atomic>
#include <string>

#include "platform/time.h"

namespace stakblok {

// The Pause key as a backend hands it over (a scheduled key of the virtual backend, say). It is
// the backend's own and never reaches the program.
inline const std::string kPauseKey = "Pause";

// The player's pause, as every backend keeps it: program time is the machine's time less every
// pause, so that while paused the program's clock, its falls, its seconds tick and its tunes
// stand still. The Pause key pauses and resumes; while paused any other key resumes too, and the
// key that resumes never reaches the program. Hiding the window pauses, until a key.
//
// ProgramTime may be read from another thread (a sound device's) while the program pauses; the
// desktop's sound device is closed while paused, so none reads it while the program resumes.
class PauseClock {
 public:
  // What a backend saw.
  enum class Input { kPause, kOtherKey, kHidden };

  Micros ProgramTime(Micros machine) const {
    const Micros pausedAt = pausedAt_.load();
    return (pausedAt == kRunning ? machine : pausedAt) - pausedFor_.load();
  }
  // The machine time at which program time reaches `program`, while running (kForever stays).
  Micros MachineTime(Micros program) const {
    return program == kForever ? kForever : program + pausedFor_.load();
  }
  bool Paused() const { return pausedAt_.load() != kRunning; }
  // Pauses or resumes as the input asks, at machine time `machine`; true when it is a key that
  // is to reach the program.
  bool Take(Input input, Micros machine);

 private:
  static constexpr Micros kRunning = -1;

  std::atomic<Micros> pausedAt_{kRunning};  // machine time of the pause, while paused
  std::atomic<Micros> pausedFor_{0};        // machine time spent in earlier pauses
};

}  // namespace stakblok
