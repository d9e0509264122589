#pragma once

#include <cstdint>

#include "platform/audio_sink.h"
#include "platform/square_synth.h"
#include "platform/time.h"

namespace stakblok {

// Where the page's sound goes: started, it asks for samples (WebAudio::Render) until stopped.
class SoundOutput {
 public:
  virtual ~SoundOutput() = default;
  // Returns false when the page cannot sound (no audio context).
  virtual bool Start() = 0;
  virtual void Stop() = 0;
};

// The sound of the browser game: the music player's notes rendered by a SquareSynth whenever
// the page's audio asks for samples, 48 kHz mono. The output runs only while something sounds:
// it starts for the first note after a silence and stops about a second after the last note has
// ended, so a silent page costs nothing. When the page cannot sound, notes are dropped and the
// timing stays the same.
class WebAudio : public AudioSink {
 public:
  explicit WebAudio(SoundOutput& output) : output_(output) {}

  void QueueTone(const Tone& tone) override;
  void Silence(double nowSeconds) override;

  // Renders the next `count` samples. The first samples after a start are mapped to program
  // time `nowSeconds`, or to the first note's start when that is earlier, so no note loses its
  // beginning; from there on the samples follow each other.
  void Render(float* out, int count, double nowSeconds);
  // Program time at which CloseIfSilent should next be called; kForever while stopped.
  Micros CloseDue() const { return running_ ? closeDue_ : kForever; }
  // Stops the output once nothing more sounds; otherwise looks again a little later.
  void CloseIfSilent(double nowSeconds);

 private:
  double NextSampleSeconds() const;
  void KeepRunningUntil(double seconds);

  SoundOutput& output_;
  SquareSynth synth_;
  bool running_ = false;
  Micros closeDue_ = 0;  // while running
  double firstNoteSeconds_ = 0;
  bool mapped_ = false;  // whether the first sample has a program time yet
  double firstSampleSeconds_ = 0;
  std::int64_t renderedSamples_ = 0;
};

}  // namespace stakblok
