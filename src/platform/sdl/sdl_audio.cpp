#include "platform/sdl/sdl_audio.h"

#include <dlfcn.h>
#include <sched.h>

#include <chrono>
#include <cstdio>

namespace stakblok {
namespace {

// How long AwaitRequest waits at most: a few periods.
constexpr auto kLongestAwait = std::chrono::milliseconds(20);
// The real-time priority of the audio thread: low among the system's real-time threads.
constexpr int kAudioPriority = 10;

// With periods this short the audio thread must run at once when the device asks, even on a
// busy machine: it moves into the system's real-time class where that is allowed (where it is
// not, it stays as SDL left it, at its highest ordinary priority). SDL itself asks only a
// desktop service for that, and none may be there.
void RaiseThisThread() {
  sched_param priority{};
  priority.sched_priority = kAudioPriority;
  sched_setscheduler(0, SCHED_RR | SCHED_RESET_ON_FORK, &priority);
}

// ALSA's own error lines, eight of them on a machine without a sound card; the game says in
// one line of its own that it plays silently.
void IgnoreAlsaError(const char*, int, const char*, int, const char*, ...) {}

// Loads the ALSA library that SDL's driver will use (the same copy) and silences its error
// lines; returns the handle to keep it loaded, or null where there is no ALSA.
void* QuietAlsa() {
  void* alsa = dlopen("libasound.so.2", RTLD_NOW | RTLD_LOCAL);
  if (alsa == nullptr) {
    return nullptr;
  }
  using ErrorHandler = void (*)(const char*, int, const char*, int, const char*, ...);
  using SetHandler = int (*)(ErrorHandler);
  if (auto set = reinterpret_cast<SetHandler>(dlsym(alsa, "snd_lib_error_set_handler"))) {
    set(IgnoreAlsaError);
  }
  return alsa;
}

}  // namespace

SdlAudioDevice::SdlAudioDevice(const MonotonicClock& clock) : clock_(clock), alsa_(QuietAlsa()) {}

SdlAudioDevice::~SdlAudioDevice() {
  Close();
  if (alsa_ != nullptr) {
    dlclose(alsa_);
  }
}

void SDLCALL SdlAudioDevice::FillBuffer(void* self, Uint8* stream, int length) {
  auto& device = *static_cast<SdlAudioDevice*>(self);
  if (!device.raised_) {
    RaiseThisThread();
    device.raised_ = true;
  }
  device.gate_->Render(reinterpret_cast<float*>(stream), length / static_cast<int>(sizeof(float)),
                       device.clock_.NowSeconds());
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
  wanted.samples = kPeriodSamples;
  wanted.callback = FillBuffer;
  wanted.userdata = this;
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) == 0) {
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
  const std::uint64_t seen = requests_;
  return requested_.wait_for(lock, kLongestAwait, [&] { return requests_ != seen; });
}

}  // namespace stakblok
