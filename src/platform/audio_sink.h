#pragma once

#include "platform/tone.h"

namespace stakblok {

// Where a backend sends the notes the music player schedules.
class AudioSink {
 public:
  virtual ~AudioSink() = default;
  // A note to sound at tone.startSeconds of program time (never earlier than the last one sent).
  virtual void QueueTone(const Tone& tone) = 0;
  // Stops every sound at program time `nowSeconds` and forgets every queued note.
  virtual void Silence(double nowSeconds) = 0;
};

// A sink that plays nothing: timing stays the same without a sound device.
class SilentAudioSink : public AudioSink {
 public:
  void QueueTone(const Tone&) override {}
  void Silence(double) override {}
};

}  // namespace stakblok
