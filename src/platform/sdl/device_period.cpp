#include "platform/sdl/device_period.h"

#include <algorithm>

#include "platform/square_synth.h"

namespace stakblok {
namespace {

// How late a request may come, in periods beyond the period itself, before the next opening
// takes longer periods: the card runs dry at one.
constexpr double kLateShare = 0.75;
// How long the period stays grown, without a late request, before it halves.
constexpr double kShrinkAfterSeconds = 20;

}  // namespace

int DevicePeriod::ForOpening(double nowSeconds) {
  if (late_) {
    late_ = false;
    samples_ = std::min(2 * samples_, kLongest);
    changedAt_ = nowSeconds;
  } else if (samples_ > kShortest && nowSeconds - changedAt_ >= kShrinkAfterSeconds) {
    samples_ /= 2;
    changedAt_ = nowSeconds;
  }
  return samples_;
}

void DevicePeriod::NoteRequestGap(double gapSeconds) {
  const double period = static_cast<double>(samples_) / SquareSynth::kSampleRate;
  if (gapSeconds > (1 + kLateShare) * period) {
    late_ = true;
  }
}

}  // namespace stakblok
