#pragma once

#include "platform/time.h"

namespace stakblok {

// The time-of-day clock: a count of timer steps since midnight at 1193182 / 65536 steps a
// second (about 18.2), read in hundredths of a second and 0 again at midnight. Each reading is
// computed from one absolute start (the time of day when program time was 0), so it never drifts.
class DayClock {
 public:
  explicit DayClock(Micros startTimeOfDay = 0) : startTimeOfDay_(startTimeOfDay) {}

  // Seconds since midnight, in hundredths, at program time `now`.
  float SecondsAt(Micros now) const;
  // The program time of the first clock step after `now`.
  Micros NextStepAfter(Micros now) const;

 private:
  Micros startTimeOfDay_;
};

}  // namespace stakblok
