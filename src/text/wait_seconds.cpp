#include "text/wait_seconds.h"

#include "platform/time.h"

namespace stakblok {

void WaitSeconds(Program& program, float seconds) {
  if (seconds == 0) {
    return;
  }
  Platform& platform = program.platform;
  const float start = platform.ClockSeconds();
  const float target = start + seconds;
  // The clock goes back to 0 at midnight: a reading below the previous one starts the next day.
  double dayOffset = 0;
  float previous = start;
  for (;;) {
    // Nothing but the reading past the target (or midnight) ends the pause.
    platform.WatchClockFor(static_cast<float>(static_cast<double>(target) - dayOffset));
    const float now = platform.ClockSeconds();
    if (now < previous) {
      dayOffset += kSecondsPerDay;
    }
    previous = now;
    if (static_cast<double>(now) + dayOffset > static_cast<double>(target)) {
      return;
    }
  }
}

}  // namespace stakblok
