/*
 * Switches between running and paused, with pausedAt_ as the state.
 */
#include "platform/pause_clock.h"

#include <algorithm>

namespace stakblok {

bool PauseClock::Take(Input input, Micros machine) {
  if (Paused()) {
    if (input != Input::kHidden) {
      // Paused at 100 and resumed at 130 adds 30, so program time continues from where it stood.
      pausedFor_ += machine - pausedAt_.load();
      pausedAt_ = kRunning;
    }
    return false;
  }
  if (input == Input::kOtherKey) {
    return true;
  }
  pausedAt_ = machine;
  return false;
}

PauseClock::Input PauseClock::InputOfKey(const std::string& key) const {
  return std::find(pauseKeys_.begin(), pauseKeys_.end(), key) != pauseKeys_.end()
             ? Input::kPause
             : Input::kOtherKey;
}

}  // namespace stakblok
