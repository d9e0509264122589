/*
 * Lets SDL pull the game's sound: once Open unpauses the device, SDL's audio thread calls
 * FillBuffer for each buffer, which has the gate render it. Each call then adds to a count under
 * the mutex, and AwaitRequest sleeps until that count moves. Close ends the calls, and does
 * nothing when no device is open.
 */
#include "platform/sdl/sdl_audio.h"

#include <chrono>
#include <cstdio>

#include "platform/sdl/audio_system.h"

namespace stakblok {
namespace {

// How long AwaitRequest waits at most: a few periods.
constexpr auto kLongestAwait = std::chrono::milliseconds(20);

}  // namespace

SdlAudioDevice::SdlAudioDevice(const MonotonicClock& clock)
    : clock_(clock), alsa_(LoadQuietAlsa()) {}

SdlAudioDevice::~SdlAudioDevice() {
  // The device goes first, as SDL's driver uses the library while it is open.
  Close();
  UnloadAlsa(alsa_);
}

void SDLCALL SdlAudioDevice::FillBuffer(void* self, Uint8* stream, int length) {
  auto& device = *static_cast<SdlAudioDevice*>(self);
  const double now = device.clock_.NowSeconds();
  // An opening's first request has no gap to note: lastFill_ is still from the opening before, or
  // 0.
  if (!device.raised_) {
    RaiseAudioThread();
    device.raised_ = true;
  } else {
    device.period_.NoteRequestGap(now - device.lastFill_);
  }
  device.lastFill_ = now;
  device.gate_->Render(reinterpret_cast<float*>(stream), length / static_cast<int>(sizeof(float)),
                       now);
  {
    std::lock_guard lock(device.mutex_);
    ++device.requests_;
  }
  device.requested_.notify_all();
}

bool SdlAudioDevice::Open(SoundGate& gate) {
  gate_ = &gate;
  raised_ = false;
  SDL_AudioSpec wanted{};
  wanted.freq = SquareSynth::kSampleRate;
  wanted.format = AUDIO_F32SYS;
  wanted.channels = 1;
  wanted.samples = static_cast<Uint16>(period_.ForOpening(clock_.NowSeconds()));
  wanted.callback = FillBuffer;
  wanted.userdata = this;
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) == 0) {
    // With no changes allowed, SDL converts for the hardware itself, so FillBuffer can count on
    // mono floats.
    device_ = SDL_OpenAudioDevice(nullptr, 0, &wanted, nullptr, 0);
    if (device_ == 0) {
      SDL_QuitSubSystem(SDL_INIT_AUDIO);
    }
  }
  if (device_ == 0) {
    // Said once: the gate stays silent after a failed opening.
    std::fprintf(stderr, "stakblok: no sound device (%s): the game plays silently\n",
                 SDL_GetError());
    return false;
  }
  SDL_PauseAudioDevice(device_, 0);
  return true;
}

void SdlAudioDevice::Close() {
  if (device_ == 0) {
    return;
  }
  SDL_CloseAudioDevice(device_);
  SDL_QuitSubSystem(SDL_INIT_AUDIO);
  device_ = 0;
}

bool SdlAudioDevice::AwaitRequest() {
  if (device_ == 0) {
    return false;
  }
  std::unique_lock lock(mutex_);
  // Only a request after this one counts, and a spurious wake-up leaves the count equal and sleeps
  // on.
  const std::uint64_t seen = requests_;
  return requested_.wait_for(lock, kLongestAwait, [&] { return requests_ != seen; });
}

}  // namespace stakblok
