#pragma once

#include <deque>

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
};

}  // namespace stakblok
