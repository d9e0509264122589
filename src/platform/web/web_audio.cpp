#include "platform/web/web_audio.h"

#include <algorithm>
#include <cmath>

namespace stakblok {
namespace {

// How long the output keeps running after the last sound has ended.
constexpr double kStopAfterSeconds = 1.0;
// How soon to look again when something still sounded at the stopping time.
constexpr double kStopRetrySeconds = 0.1;

Micros MicrosFromSeconds(double seconds) {
  return static_cast<Micros>(std::ceil(seconds * kMicrosPerSecond));
}

}  // namespace

void WebAudio::QueueTone(const Tone& tone) {
  if (!running_) {
    if (!output_.Start())
      return;
    running_ = true;
    mapped_ = false;
    renderedSamples_ = 0;
    firstNoteSeconds_ = tone.startSeconds;
    closeDue_ = 0;
  }
  synth_.Add(tone);
  KeepRunningUntil(tone.startSeconds + tone.durationSeconds);
}

void WebAudio::Silence(double nowSeconds) {
  if (!running_)
    return;
  synth_.Silence(nowSeconds);
  closeDue_ = MicrosFromSeconds(nowSeconds + kStopAfterSeconds);
}

void WebAudio::Render(float* out, int count, double nowSeconds) {
  if (!running_) {
    std::fill(out, out + count, 0.0f);
    return;
  }
  if (!mapped_) {
    firstSampleSeconds_ = std::min(nowSeconds, firstNoteSeconds_);
    mapped_ = true;
  }
  synth_.Render(out, count, NextSampleSeconds());
  renderedSamples_ += count;
}

void WebAudio::CloseIfSilent(double nowSeconds) {
  if (!running_)
    return;
  // An output that has not asked for samples yet has let the notes until now go by unheard.
  const double heard = mapped_ ? NextSampleSeconds() : nowSeconds;
  if (synth_.IdleFrom(heard)) {
    output_.Stop();
    running_ = false;
  } else {
    closeDue_ = MicrosFromSeconds(nowSeconds + kStopRetrySeconds);
  }
}

double WebAudio::NextSampleSeconds() const {
  return firstSampleSeconds_ + static_cast<double>(renderedSamples_) / SquareSynth::kSampleRate;
}

void WebAudio::KeepRunningUntil(double seconds) {
  closeDue_ = std::max(closeDue_, MicrosFromSeconds(seconds + kStopAfterSeconds));
}

}  // namespace stakblok
