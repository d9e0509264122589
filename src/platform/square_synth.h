#pragma once

#include <deque>
#include <vector>

#include "platform/tone.h"

namespace stakblok {

// Turns the notes of the music player into samples: a band-limited square wave at a fixed
// sample rate, note times kept in fractional samples, edges smoothed so that notes neither
// alias nor click, at a gentle level. Not thread-safe: a backend that renders on an audio
// thread guards it with a lock.
//
// The samples follow each other: each Render goes on where the previous one ended. No note
// loses its beginning: a note that comes after its start has been rendered (or that falls in a
// gap before a render) starts whole at the first sample not yet rendered, and the notes that
// follow it in the same phrase (until everything has fallen silent) move with it, so the phrase
// keeps its rhythm. A note that follows one of the same pitch at once goes on with its wave.
class SquareSynth {
 public:
  static constexpr int kSampleRate = 48000;

  // Adds a note; notes come in the order of their start times.
  void Add(const Tone& tone);
  // Fades out whatever sounds at program time `atSeconds` (or at the first sample not yet
  // rendered, when that is later) and forgets every later note.
  void Silence(double atSeconds);
  // Fades out whatever sounds at the first sample not yet rendered and forgets every later note.
  void FadeOutNow() { Silence(-delaySeconds_); }
  // Fades out whatever sounds at the first sample not yet rendered and keeps the later notes.
  void CutSoundingNow() { CutAt(renderedUntil_); }
  // Renders `count` mono samples, the first one at program time `startSeconds` and each next
  // one `secondsPerSample` later. After the first render, `startSeconds` is where the previous
  // one ended (RenderedUntil), unless nothing sounds there (Quiet).
  void Render(float* out, int count, double startSeconds,
              double secondsPerSample = 1.0 / kSampleRate);
  // Program time of the first sample not yet rendered.
  double RenderedUntil() const { return renderedUntil_; }
  // True when nothing sounds from the first sample not yet rendered on.
  bool Quiet() const;
  // True when a note that has begun still sounds at the first sample not yet rendered.
  bool Sounding() const;

 private:
  // The square wave of `tone` at program time `t`, before the level is applied.
  double ToneAt(const Tone& tone, double t) const;
  // A band-limited unit step at `offset` samples from its edge (0 long before, 1 long after).
  double SmoothStep(double offset) const;
  // The band-limited step, tabulated over its width.
  static std::vector<double> MakeStepTable();
  // Moves the notes that start before `seconds` and have not begun to `seconds`, and every
  // note after them by as much.
  void StartLateNotesAt(double seconds);
  void ForgetEndedNotes();
  // Ends every note that starts before `cut` there.
  void CutAt(double cut);

  std::vector<double> stepTable_ = MakeStepTable();
  std::deque<Tone> tones_;  // in order of start; each one until its fade-out has ended
  double renderedUntil_ = 0;
  double delaySeconds_ = 0;  // how much the current phrase was moved
};

}  // namespace stakblok
