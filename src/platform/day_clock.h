#pragma once

#include "platform/time.h"

namespace stakblok {

// The time-of-day clock: a count of timer steps since midnight at 1193182 / 65536 steps a second
// (about 18.2), read in hundredths of a second. At midnight it reads 0 again; no step lasts
// longer than 65536 / 1193182 s, the last of the day only as long as is left of it. Each reading
// is computed from one absolute start (the time of day when program time was 0), so it never
// drifts.
class DayClock {
 public:
  explicit DayClock(Micros startTimeOfDay = 0) : startTimeOfDay_(startTimeOfDay) {}

  // Seconds since midnight, in hundredths, at program time `now`.
  float SecondsAt(Micros now) const;
  // The program time of the first clock step after `now`.
  Micros NextStepAfter(Micros now) const;
  // The program time of the first clock step after `now` that reads more than `seconds`, or of
  // midnight if that comes first. When the clock already reads more than `seconds` at `now` (or
  // `seconds` is no number), the next step.
  Micros FirstStepReadingAbove(float seconds, Micros now) const;

 private:
  // Microseconds since the last midnight at program time `now`.
  Micros TimeOfDay(Micros now) const;

  Micros startTimeOfDay_;
};

}  // namespace stakblok
