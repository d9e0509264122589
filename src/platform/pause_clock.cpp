/*
 * Switches between running and paused, adding each finished pause to pausedFor_.
 */
#include "platform/pause_clock.h"

namespace stakblok {

bool PauseClock::Take(Input input, Micros machine) {
  if (Paused()) {
    // Hiding while already paused keeps the original start.
    if (input != Input::kHidden) {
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

}  // namespace stakblok
