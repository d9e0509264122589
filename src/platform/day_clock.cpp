#include "platform/day_clock.h"

#include <algorithm>

namespace stakblok {

namespace {

// The timer runs at 1193182 / 65536 steps a second: kStepsNumerator steps every
// kStepMicrosDenominator microseconds.
constexpr Micros kStepsNumerator = 1'193'182;
constexpr Micros kStepMicrosDenominator = 65'536 * kMicrosPerSecond;

Micros StepAt(Micros timeOfDay) {
  return timeOfDay * kStepsNumerator / kStepMicrosDenominator;
}

// The first microsecond of the day at which the timer has made `step` steps (for the steps
// after the day's last, the next midnight).
Micros StepStart(Micros step) {
  const Micros start = (step * kStepMicrosDenominator + kStepsNumerator - 1) / kStepsNumerator;
  return std::min(start, kMicrosPerDay);
}

// The reading of the counter: its time in hundredths, cut, as seconds.
float ReadingOf(Micros step) {
  const Micros hundredths = step * kStepMicrosDenominator / kStepsNumerator / 10'000;
  return static_cast<float>(hundredths) / 100.0f;
}

}  // namespace

Micros DayClock::TimeOfDay(Micros now) const {
  return ((startTimeOfDay_ + now) % kMicrosPerDay + kMicrosPerDay) % kMicrosPerDay;
}

float DayClock::SecondsAt(Micros now) const {
  return ReadingOf(StepAt(TimeOfDay(now)));
}

Micros DayClock::NextStepAfter(Micros now) const {
  const Micros timeOfDay = TimeOfDay(now);
  return now - timeOfDay + StepStart(StepAt(timeOfDay) + 1);
}

Micros DayClock::FirstStepReadingAbove(float seconds, Micros now) const {
  const Micros timeOfDay = TimeOfDay(now);
  const Micros step = StepAt(timeOfDay);
  const Micros lastStep = StepAt(kMicrosPerDay - 1);
  Micros wanted = step + 1;
  if (seconds >= ReadingOf(step)) {
    // A first guess from the rate, then the exact step by the readings themselves.
    const double guess = static_cast<double>(seconds) * kStepsNumerator * 1e6 /
                         static_cast<double>(kStepMicrosDenominator);
    wanted = std::clamp(static_cast<Micros>(std::min(guess, 1e9)), step + 1, lastStep + 1);
    while (wanted > step + 1 && ReadingOf(wanted - 1) > seconds) {
      --wanted;
    }
    while (wanted <= lastStep && ReadingOf(wanted) <= seconds) {
      ++wanted;
    }
  }
  return now - timeOfDay + StepStart(wanted);
}

}  // namespace stakblok
