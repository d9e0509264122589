#pragma once

#include <vector>

#include "platform/audio_sink.h"

namespace stakblok {

// An audio sink that keeps every note sounded, for the headless runner's sound log and the
// tests. It grows with every note: a long run that writes no log plays into a silent sink.
class SoundLog : public AudioSink {
 public:
  void QueueTone(const Tone& tone) override { tones_.push_back(tone); }
  // Forgets notes that had not started at `nowSeconds` and cuts the one sounding then.
  void Silence(double nowSeconds) override;
  // The notes that had started by `now`.
  std::vector<Tone> StartedBy(double now) const;

 private:
  std::vector<Tone> tones_;
};

}  // namespace stakblok
