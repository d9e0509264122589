#pragma once

#include <SDL.h>

#include <cstdint>
#include <mutex>

#include "platform/audio_sink.h"
#include "platform/sdl/monotonic_clock.h"
#include "platform/square_synth.h"

namespace stakblok {

// The sound of the desktop game: the music player's notes rendered by a SquareSynth on SDL's
// audio thread, 48 kHz mono. The device is open only while something sounds: it opens for the
// first note after a silence and closes about a second after the last note has ended, so a
// silent program costs nothing (a paused device still wakes its thread a hundred times a
// second). Without a sound device every note is dropped and the timing stays the same; one
// line on standard error says so.
class SdlAudio : public AudioSink {
 public:
  explicit SdlAudio(const MonotonicClock& clock);
  ~SdlAudio() override;
  SdlAudio(const SdlAudio&) = delete;
  SdlAudio& operator=(const SdlAudio&) = delete;

  void QueueTone(const Tone& tone) override;
  void Silence(double nowSeconds) override;

  // Program time at which CloseIfSilent should next be called; kForever while closed.
  Micros CloseDue() const { return device_ == 0 ? kForever : closeDue_; }
  // Closes the device once nothing more sounds; otherwise looks again a little later.
  void CloseIfSilent();

 private:
  static void SDLCALL FillBuffer(void* self, Uint8* stream, int length);
  void Render(float* out, int count);
  bool Open(double firstNoteSeconds);
  void Close();
  void KeepOpenUntil(double lastSoundSeconds);

  const MonotonicClock& clock_;
  void* alsa_;  // the ALSA library, kept loaded with its error lines silenced; null without
  SDL_AudioDeviceID device_ = 0;
  bool unavailable_ = false;  // opening failed once: stay silent
  Micros closeDue_ = 0;       // while open

  std::mutex mutex_;  // guards what the audio thread reads: the synth and the sample clock
  SquareSynth synth_;
  double firstSampleSeconds_ = 0;  // program time of the device's first sample
  std::int64_t renderedSamples_ = 0;
};

}  // namespace stakblok
