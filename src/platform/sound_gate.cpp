#include "platform/sound_gate.h"

#include <algorithm>
#include <mutex>

namespace stakblok {
namespace {

// How long a device stays open after the last sound has ended: long enough for the sounds that
// follow one another (a removed row's two, a tune's notes), short enough that each lock of a
// piece costs little more than its sound: while open, the device wakes its thread for every
// period, silent or not.
constexpr double kCloseAfterSeconds = 0.2;
// How soon to look again when something still sounded at the closing time.
constexpr double kCloseRetrySeconds = 0.1;
// How fast the estimate of the device's pace may fall behind its earliest request, in seconds
// a second: requests that come late (a busy machine) leave it alone, a device slower than the
// program's clock (by less than this) is still followed.
constexpr double kBaseRise = 2e-3;
// How long after an opening the device's requests may run ahead of its pace: a device takes
// its first periods at once, to fill its buffer, and how far they run ahead is its lead, kept
// for as long as it stays open.
constexpr double kSettleSeconds = 0.05;
// How the rate follows the device: a stretch of the samples in proportion to how far they are
// from its pace (1.26 thousandths for each millisecond), plus one that accumulates the drift of
// its clock (0.4 thousandths a second for each millisecond): critically damped at about a
// tenth of a hertz, so that it changes the pitch only slowly and only by what the drift needs.
constexpr double kProportional = 1.26;  // per second
constexpr double kIntegral = 0.4;       // per second per second
// The distance is smoothed over this time first: the earliest requests tell the device's pace
// only to within the wake-ups of its thread, which come a little late by turns.
constexpr double kSmoothingSeconds = 0.5;
// How far the mapping may stretch or squeeze the samples to catch up with the device while
// something sounds (a thousandth changes a pitch by under two cents); in a silence it jumps.
constexpr double kMostStretch = 1e-3;
// How many moments to wait at most for the device to take a fade before closing.
constexpr int kFadeWaits = 100;

constexpr double kSecondsPerSample = 1.0 / SquareSynth::kSampleRate;

}  // namespace

SoundGate::~SoundGate() {
  Close();
}

// The note is there before the device opens, so that the device's first request finds it.
void SoundGate::QueueTone(const Tone& tone) {
  if (unavailable_) {
    return;
  }
  {
    std::lock_guard lock(mutex_);
    synth_.Add(tone);
  }
  if (!open_) {
    if (!device_.Open(*this)) {
      unavailable_ = true;
      std::lock_guard lock(mutex_);
      synth_.FadeOutNow();
      return;
    }
    open_ = true;
    closeDue_ = 0;
  }
  KeepOpenUntil(tone.startSeconds + tone.durationSeconds);
}

void SoundGate::Silence(double nowSeconds) {
  if (!open_) {
    return;
  }
  {
    std::lock_guard lock(mutex_);
    synth_.Silence(nowSeconds);
  }
  closeDue_ = MicrosAtOrAfter(nowSeconds + kCloseAfterSeconds);
}

void SoundGate::CloseIfSilent(double nowSeconds) {
  if (!open_) {
    return;
  }
  bool quiet = false;
  {
    std::lock_guard lock(mutex_);
    quiet = synth_.Quiet();
  }
  if (quiet) {
    Close();
  } else {
    closeDue_ = MicrosAtOrAfter(nowSeconds + kCloseRetrySeconds);
  }
}

void SoundGate::Close() {
  if (open_) {
    FadeAndClose(&SquareSynth::FadeOutNow);
  }
}

void SoundGate::Pause() {
  if (open_) {
    FadeAndClose(&SquareSynth::CutSoundingNow);
    std::lock_guard lock(mutex_);
    paused_ = !synth_.Quiet();
  }
}

void SoundGate::Resume() {
  if (!paused_) {
    return;
  }
  paused_ = false;
  open_ = device_.Open(*this);
}

// The device is closed outside the lock: closing waits for a request in progress to end.
void SoundGate::FadeAndClose(void (SquareSynth::*cut)()) {
  bool sounding = false;
  {
    std::lock_guard lock(mutex_);
    (synth_.*cut)();
    sounding = synth_.Sounding();
  }
  for (int wait = 0; sounding && wait < kFadeWaits && device_.AwaitRequest(); ++wait) {
    std::lock_guard lock(mutex_);
    sounding = synth_.Sounding();
  }
  device_.Close();
  open_ = false;
  std::lock_guard lock(mutex_);
  mapped_ = false;
}

void SoundGate::KeepOpenUntil(double seconds) {
  closeDue_ = std::max(closeDue_, MicrosAtOrAfter(seconds + kCloseAfterSeconds));
}

void SoundGate::Render(float* out, int count, double nowSeconds) {
  std::lock_guard lock(mutex_);
  double start = 0;
  double step = 0;
  FollowDevice(count, nowSeconds, start, step);
  synth_.Render(out, count, start, step);
  requested_ += count;
}

// A request for sample n at program time t puts sample 0 at t - n / rate at the latest; the
// earliest such time is the device's pace, undisturbed by requests that came late. Sample 0 is
// the sound of the first request's moment (the device plays it first), and the samples keep the
// lead over the device's requests that its first periods gave them. They go on where the last
// ones ended, at a rate that a filtered correction keeps on that pace while something sounds.
void SoundGate::FollowDevice(int count, double nowSeconds, double& startSeconds, double& step) {
  const double base = nowSeconds - static_cast<double>(requested_) * kSecondsPerSample;
  if (!mapped_) {
    mapped_ = true;
    requested_ = 0;
    openedAt_ = nowSeconds;
    earliestBase_ = nowSeconds;
  } else {
    earliestBase_ =
        std::min(base, earliestBase_ + kBaseRise * std::max(0.0, nowSeconds - lastRequest_));
  }
  lastRequest_ = nowSeconds;
  if (nowSeconds - openedAt_ < kSettleSeconds) {
    leadSeconds_ = openedAt_ - earliestBase_;
  }
  const double wanted = earliestBase_ + leadSeconds_ +
                        static_cast<double>(requested_) * kSecondsPerSample - headStartSeconds_;
  startSeconds = synth_.RenderedUntil();
  if (synth_.Quiet() || requested_ == 0) {
    startSeconds = wanted;
    distance_ = 0;
  }
  step = kSecondsPerSample * (1 + Stretch(wanted - startSeconds, count * kSecondsPerSample));
}

double SoundGate::Stretch(double distance, double spanSeconds) {
  distance_ += (distance - distance_) * std::min(1.0, spanSeconds / kSmoothingSeconds);
  drift_ = std::clamp(drift_ + kIntegral * distance_ * spanSeconds, -kMostStretch, kMostStretch);
  return std::clamp(drift_ + kProportional * distance_, -kMostStretch, kMostStretch);
}

}  // namespace stakblok
