#include "text/wait_seconds.h"

namespace stakblok {

namespace {

constexpr double kSecondsPerDay = 86400;

}  // namespace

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
