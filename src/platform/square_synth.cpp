#include "platform/square_synth.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <numbers>

namespace stakblok {
namespace {

constexpr double kLevel = 0.2;
constexpr double kFadeSeconds = 0.002;
// Two note edges closer than this (a small part of a sample) are one moment.
constexpr double kSameMoment = 1e-7;
constexpr double kNyquist = SquareSynth::kSampleRate / 2.0;
// The band-limited step: a windowed-sinc low-pass at kCutoffHz, spread over kStepHalfWidth
// samples on each side of the edge and tabulated kStepResolution times per sample.
constexpr double kCutoffHz = 20000.0;
constexpr int kStepHalfWidth = 24;
constexpr int kStepResolution = 128;
constexpr int kStepTableSize = 2 * kStepHalfWidth * kStepResolution + 1;

// 0 before 0, 1 after 1, a raised cosine between.
double RaisedCosine(double x) {
  if (x <= 0) {
    return 0;
  }
  if (x >= 1) {
    return 1;
  }
  return 0.5 - 0.5 * std::cos(std::numbers::pi * x);
}

double FadeOutEnd(const Tone& tone) {
  return tone.startSeconds + tone.durationSeconds + kFadeSeconds;
}

// Fades in from the tone's start and out from its end, each over kFadeSeconds; a tone that
// follows at once fades in exactly as this one fades out.
double Envelope(const Tone& tone, double t) {
  const double end = tone.startSeconds + tone.durationSeconds;
  return RaisedCosine((t - tone.startSeconds) / kFadeSeconds) *
         (1 - RaisedCosine((t - end) / kFadeSeconds));
}

bool Audible(const Tone& tone) {
  return tone.frequency > 0 && tone.frequency < kNyquist && tone.durationSeconds > 0;
}

// The low-pass kernel at `offset` samples from its centre, Blackman-windowed.
double Kernel(double offset) {
  constexpr double kBand = 2 * kCutoffHz / SquareSynth::kSampleRate;
  const double x = std::numbers::pi * offset;
  const double sinc = offset == 0 ? kBand : std::sin(kBand * x) / x;
  const double w = x / kStepHalfWidth;
  return sinc * (0.42 + 0.5 * std::cos(w) + 0.08 * std::cos(2 * w));
}

}  // namespace

std::vector<double> SquareSynth::MakeStepTable() {
  std::vector<double> table(kStepTableSize);
  constexpr double kStep = 1.0 / kStepResolution;
  double sum = 0;
  double previous = Kernel(-kStepHalfWidth);
  for (int i = 1; i < kStepTableSize; ++i) {
    const double current = Kernel(-kStepHalfWidth + i * kStep);
    sum += (previous + current) * kStep / 2;
    table[i] = sum;
    previous = current;
  }
  for (double& value : table) {
    value /= sum;
  }
  return table;
}

double SquareSynth::SmoothStep(double offset) const {
  const double position = (offset + kStepHalfWidth) * kStepResolution;
  if (position <= 0) {
    return 0;
  }
  if (position >= kStepTableSize - 1) {
    return 1;
  }
  const auto index = static_cast<std::size_t>(position);
  const double part = position - static_cast<double>(index);
  return stepTable_[index] + part * (stepTable_[index + 1] - stepTable_[index]);
}

// The wave is +1 from each even half period and -1 from each odd one, counted from the tone's
// start. Each edge within the step's width replaces its sharp jump by the smooth step.
double SquareSynth::ToneAt(const Tone& tone, double t) const {
  const double halfPeriods = 2 * tone.frequency * (t - tone.startSeconds);
  const double samplesPerHalfPeriod = kSampleRate / (2 * tone.frequency);
  const double reach = kStepHalfWidth / samplesPerHalfPeriod;
  const auto current = static_cast<std::int64_t>(std::floor(halfPeriods));
  const auto last = static_cast<std::int64_t>(std::floor(halfPeriods + reach));
  double value = current % 2 == 0 ? 1 : -1;
  for (auto edge = static_cast<std::int64_t>(std::ceil(halfPeriods - reach)); edge <= last;
       ++edge) {
    const double jump = edge % 2 == 0 ? 2 : -2;
    const double offset = (halfPeriods - static_cast<double>(edge)) * samplesPerHalfPeriod;
    const double sharp = edge <= current ? 1 : 0;
    value += jump * (SmoothStep(offset) - sharp);
  }
  return value;
}

void SquareSynth::ForgetEndedNotes() {
  while (!tones_.empty() && FadeOutEnd(tones_.front()) <= renderedUntil_) {
    tones_.pop_front();
  }
}

bool SquareSynth::Quiet() const {
  return std::none_of(tones_.begin(), tones_.end(),
                      [this](const Tone& tone) { return FadeOutEnd(tone) > renderedUntil_; });
}

bool SquareSynth::Sounding() const {
  return std::any_of(tones_.begin(), tones_.end(), [this](const Tone& tone) {
    return tone.startSeconds < renderedUntil_ && FadeOutEnd(tone) > renderedUntil_;
  });
}

void SquareSynth::Add(const Tone& tone) {
  if (!Audible(tone)) {
    return;
  }
  ForgetEndedNotes();
  if (tones_.empty()) {
    delaySeconds_ = 0;  // a new phrase
  }
  Tone moved = tone;
  moved.startSeconds += delaySeconds_;
  if (!tones_.empty()) {
    Tone& last = tones_.back();
    const double lastEnd = last.startSeconds + last.durationSeconds;
    if (last.frequency == moved.frequency && std::abs(lastEnd - moved.startSeconds) < kSameMoment) {
      last.durationSeconds = moved.startSeconds + moved.durationSeconds - last.startSeconds;
      return;
    }
  }
  if (moved.startSeconds < renderedUntil_) {
    delaySeconds_ += renderedUntil_ - moved.startSeconds;
    moved.startSeconds = renderedUntil_;
  }
  tones_.push_back(moved);
}

// Every note that starts at or after the first sample not yet rendered has not begun.
void SquareSynth::StartLateNotesAt(double seconds) {
  auto late = std::find_if(tones_.begin(), tones_.end(), [this](const Tone& tone) {
    return tone.startSeconds >= renderedUntil_;
  });
  if (late == tones_.end() || late->startSeconds >= seconds) {
    return;
  }
  const double shift = seconds - late->startSeconds;
  delaySeconds_ += shift;
  for (; late != tones_.end(); ++late) {
    late->startSeconds += shift;
  }
}

void SquareSynth::Silence(double atSeconds) {
  const double cut = std::max(atSeconds + delaySeconds_, renderedUntil_);
  std::erase_if(tones_, [cut](const Tone& tone) { return tone.startSeconds >= cut; });
  CutAt(cut);
}

void SquareSynth::CutAt(double cut) {
  for (Tone& tone : tones_) {
    if (tone.startSeconds < cut) {
      tone.durationSeconds = std::min(tone.durationSeconds, cut - tone.startSeconds);
    }
  }
}

void SquareSynth::Render(float* out, int count, double startSeconds, double secondsPerSample) {
  ForgetEndedNotes();
  StartLateNotesAt(startSeconds);
  for (int i = 0; i < count; ++i) {
    const double t = startSeconds + static_cast<double>(i) * secondsPerSample;
    double sample = 0;
    for (const Tone& tone : tones_) {
      if (tone.startSeconds > t) {
        break;
      }
      if (t < FadeOutEnd(tone)) {
        sample += Envelope(tone, t) * ToneAt(tone, t);
      }
    }
    out[i] = static_cast<float>(kLevel * sample);
  }
  renderedUntil_ = startSeconds + static_cast<double>(count) * secondsPerSample;
}

}  // namespace stakblok
