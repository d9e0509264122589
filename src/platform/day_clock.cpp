#include "platform/day_clock.h"

namespace stakblok {

namespace {

// The timer runs at 1193182 / 65536 steps a second: a step is kStepMicrosDenominator /
// kStepsNumerator microseconds of the day.
constexpr Micros kStepsNumerator = 1'193'182;
constexpr Micros kStepMicrosDenominator = 65'536 * kMicrosPerSecond;
// The counter goes back to 0 when it reaches this count, a little before the day's last micro.
constexpr Micros kStepsPerDay = 1'573'040;

Micros TimeOfDay(Micros dayTime) {
  return ((dayTime % kMicrosPerDay) + kMicrosPerDay) % kMicrosPerDay;
}

Micros StepAt(Micros timeOfDay) {
  return timeOfDay * kStepsNumerator / kStepMicrosDenominator;
}

// The first microsecond of the day at which the timer has made `step` steps.
Micros StepStart(Micros step) {
  return (step * kStepMicrosDenominator + kStepsNumerator - 1) / kStepsNumerator;
}

// The counter the clock shows for a step of the day.
Micros CounterAt(Micros step) {
  return step < kStepsPerDay ? step : 0;
}

}  // namespace

float DayClock::SecondsAt(Micros now) const {
  const Micros counter = CounterAt(StepAt(TimeOfDay(startTimeOfDay_ + now)));
  const Micros hundredths = counter * kStepMicrosDenominator / kStepsNumerator / 10'000;
  return static_cast<float>(hundredths) / 100.0f;
}

Micros DayClock::NextStepAfter(Micros now) const {
  const Micros timeOfDay = TimeOfDay(startTimeOfDay_ + now);
  const Micros midnight = now - timeOfDay;  // program time of this day's start
  const Micros step = StepAt(timeOfDay);
  if (step < kStepsPerDay) {
    return midnight + StepStart(step + 1);
  }
  // The counter shows 0 from its wrap until the first step of the next day.
  return midnight + kMicrosPerDay + StepStart(1);
}

}  // namespace stakblok
