#pragma once

#include <SDL.h>

#include <condition_variable>
#include <cstdint>
#include <mutex>

#include "platform/sdl/monotonic_clock.h"
#include "platform/sound_gate.h"

namespace stakblok {

// The desktop's sound device: SDL's audio device at 48 kHz mono, asking a SoundGate for samples
// on SDL's audio thread in small periods. Closing also leaves SDL's audio subsystem, whose
// device-watching thread would otherwise go on waking while the program is silent.
class SdlAudioDevice : public SoundDevice {
 public:
  // Samples the device asks for at a time: about 5 ms.
  static constexpr int kPeriodSamples = 256;

  explicit SdlAudioDevice(const MonotonicClock& clock) : clock_(clock) {}
  ~SdlAudioDevice() override { Close(); }
  SdlAudioDevice(const SdlAudioDevice&) = delete;
  SdlAudioDevice& operator=(const SdlAudioDevice&) = delete;

  bool Open(SoundGate& gate) override;
  void Close() override;
  bool AwaitRequest() override;

 private:
  static void SDLCALL FillBuffer(void* self, Uint8* stream, int length);

  const MonotonicClock& clock_;
  SoundGate* gate_ = nullptr;
  SDL_AudioDeviceID device_ = 0;
  std::mutex mutex_;  // guards `requests_`
  std::condition_variable requested_;
  std::uint64_t requests_ = 0;
};

}  // namespace stakblok
