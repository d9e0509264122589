#pragma once

#include <SDL.h>

#include <condition_variable>
#include <cstdint>
#include <mutex>

#include "platform/sdl/device_period.h"
#include "platform/sdl/monotonic_clock.h"
#include "platform/sound_gate.h"

namespace stakblok {

// The desktop's sound device: SDL's audio device at 48 kHz mono, asking a SoundGate for samples
// on SDL's audio thread in small periods (longer for a while after its thread woke late, see
// DevicePeriod). Closing also leaves SDL's audio subsystem, whose device-watching thread would
// otherwise go on waking while the program is silent. Without a device one line on standard
// error says that the game plays silently; ALSA's own error lines are not shown.
class SdlAudioDevice : public SoundDevice {
 public:
  explicit SdlAudioDevice(const MonotonicClock& clock);
  ~SdlAudioDevice() override;
  SdlAudioDevice(const SdlAudioDevice&) = delete;
  SdlAudioDevice& operator=(const SdlAudioDevice&) = delete;

  bool Open(SoundGate& gate) override;
  void Close() override;
  bool AwaitRequest() override;

 private:
  static void SDLCALL FillBuffer(void* self, Uint8* stream, int length);

  const MonotonicClock& clock_;
  void* alsa_;  // the ALSA library, kept loaded with its error lines silenced; null without
  SoundGate* gate_ = nullptr;
  SDL_AudioDeviceID device_ = 0;
  DevicePeriod period_;
  bool raised_ = false;  // whether the audio thread of this opening has been raised
  double lastFill_ = 0;  // program time of the previous request, once raised
  std::mutex mutex_;     // guards `requests_`
  std::condition_variable requested_;
  std::uint64_t requests_ = 0;
};

}  // namespace stakblok
