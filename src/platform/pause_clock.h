#pragma once

#include <atomic>
#include <string>
#include <utility>
#include <vector>

#include "platform/time.h"

namespace stakblok {

// The Pause key as a backend hands it over (a scheduled key of the virtual backend, say). It is
// the backend's own and never reaches the program, unless a player chose it for another action.
inline const std::string kPauseKey = "Pause";

// The player's pause, as every backend keeps it: program time is the machine's time less every
// pause, so that while paused the program's clock, its falls, its seconds tick and its tunes
// stand still. The pause keys (the Pause key, unless a player chose others) pause and resume;
// while paused any other key resumes too, and the key that resumes never reaches the program.
// Hiding the window pauses, until a key.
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
  // The keys that pause (Backend::SetPauseKeys), in ReadKey form, kPauseKey for the Pause key.
  void SetPauseKeys(std::vector<std::string> keys) { pauseKeys_ = std::move(keys); }
  // What a press of `key` (in ReadKey form) is: kPause for a pause key, kOtherKey for another.
  Input InputOfKey(const std::string& key) const;

 private:
  static constexpr Micros kRunning = -1;

  std::atomic<Micros> pausedAt_{kRunning};  // machine time of the pause, while paused
  std::atomic<Micros> pausedFor_{0};        // machine time spent in earlier pauses
  std::vector<std::string> pauseKeys_{kPauseKey};
};

}  // namespace stakblok
