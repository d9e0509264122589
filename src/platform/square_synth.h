#pragma once

#include <deque>
#include <vector>

#include "platform/tone.h"

namespace stakblok {

// Turns the notes of the music player into samples: a band-limited square wave at a fixed
// sample rate, note times kept in fractional samples, edges smoothed so that notes neither
// alias nor click, at a gentle level. Not thread-safe: a backend that renders on an audio
// thread guards it with a lock.
class SquareSynth {
 public:
  static constexpr int kSampleRate = 48000;

  // Adds a note; notes come in the order of their start times.
  void Add(const Tone& tone);
  // Fades out whatever sounds at program time `atSeconds` and forgets every later note.
  void Silence(double atSeconds);
  // Renders `count` mono samples, the first one at program time `startSeconds`.
  void Render(float* out, int count, double startSeconds);
  // True when nothing sounds at or after program time `atSeconds`.
  bool IdleFrom(double atSeconds) const;

 private:
  // The square wave of `tone` at program time `t`, before the level is applied.
  double ToneAt(const Tone& tone, double t) const;
  // A band-limited unit step at `offset` samples from its edge (0 long before, 1 long after).
  double SmoothStep(double offset) const;
  // The band-limited step, tabulated over its width.
  static std::vector<double> MakeStepTable();

  std::vector<double> stepTable_ = MakeStepTable();
  std::deque<Tone> tones_;  // in order of start; each one until its fade-out has ended
};

}  // namespace stakblok
