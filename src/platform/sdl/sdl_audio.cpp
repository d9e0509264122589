#include "platform/sdl/sdl_audio.h"

#include <dlfcn.h>

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace stakblok {
namespace {

constexpr int kBufferSamples = 512;
// How long a device stays open after the last sound has ended.
constexpr double kCloseAfterSeconds = 1.0;
// How soon to look again when the device was still sounding at its closing time.
constexpr double kCloseRetrySeconds = 0.1;

// Program time in whole microseconds, rounded up; kForever for times beyond any program's run
// (or not a number).
Micros MicrosFromSeconds(double seconds) {
  constexpr double kLongest = 1e12;  // about 11 days
  if (!(seconds < kLongest)) {
    return kForever;
  }
  return static_cast<Micros>(std::ceil(std::max(seconds, 0.0) * kMicrosPerSecond));
}

// ALSA's own error lines, eight of them on a machine without a sound card; the game says in
// one line of its own that it plays silently.
void IgnoreAlsaError(const char*, int, const char*, int, const char*, ...) {}

// Loads the ALSA library that SDL's driver will use (the same copy) and silences its error
// lines; returns the handle to keep it loaded, or null where there is no ALSA.
void* QuietAlsa() {
  void* alsa = dlopen("libasound.so.2", RTLD_NOW | RTLD_LOCAL);
  if (alsa == nullptr)
    return nullptr;
  using ErrorHandler = void (*)(const char*, int, const char*, int, const char*, ...);
  using SetHandler = int (*)(ErrorHandler);
  if (auto set = reinterpret_cast<SetHandler>(dlsym(alsa, "snd_lib_error_set_handler")))
    set(IgnoreAlsaError);
  return alsa;
}

}  // namespace

SdlAudio::SdlAudio(const MonotonicClock& clock) : clock_(clock), alsa_(QuietAlsa()) {}

SdlAudio::~SdlAudio() {
  Close();
  if (alsa_ != nullptr)
    dlclose(alsa_);
}

void SdlAudio::QueueTone(const Tone& tone) {
  if (device_ == 0 && !Open(tone.startSeconds))
    return;
  {
    std::lock_guard lock(mutex_);
    synth_.Add(tone);
  }
  KeepOpenUntil(tone.startSeconds + tone.durationSeconds);
}

void SdlAudio::Silence(double nowSeconds) {
  if (device_ == 0)
    return;
  {
    std::lock_guard lock(mutex_);
    synth_.Silence(nowSeconds);
  }
  closeDue_ = MicrosFromSeconds(nowSeconds + kCloseAfterSeconds);
}

void SdlAudio::CloseIfSilent() {
  if (device_ == 0)
    return;
  bool idle;
  {
    std::lock_guard lock(mutex_);
    idle = synth_.IdleFrom(firstSampleSeconds_ +
                           static_cast<double>(renderedSamples_) / SquareSynth::kSampleRate);
  }
  if (idle) {
    Close();
  } else {
    closeDue_ = clock_.Now() + MicrosFromSeconds(kCloseRetrySeconds);
  }
}

void SdlAudio::KeepOpenUntil(double lastSoundSeconds) {
  closeDue_ = std::max(closeDue_, MicrosFromSeconds(lastSoundSeconds + kCloseAfterSeconds));
}

void SDLCALL SdlAudio::FillBuffer(void* self, Uint8* stream, int length) {
  auto* samples = reinterpret_cast<float*>(stream);
  static_cast<SdlAudio*>(self)->Render(samples, length / static_cast<int>(sizeof(float)));
}

void SdlAudio::Render(float* out, int count) {
  std::lock_guard lock(mutex_);
  double start =
      firstSampleSeconds_ + static_cast<double>(renderedSamples_) / SquareSynth::kSampleRate;
  synth_.Render(out, count, start);
  renderedSamples_ += count;
}

// The device renders the program time it will be playing: its first sample is mapped a little
// before the moment it opened, by about what it buffers, so that a note that starts now is
// rendered whole instead of losing its beginning. When opening took longer than that, the first
// sample is mapped to the first note's start instead.
bool SdlAudio::Open(double firstNoteSeconds) {
  if (unavailable_)
    return false;
  SDL_AudioSpec wanted{};
  wanted.freq = SquareSynth::kSampleRate;
  wanted.format = AUDIO_F32SYS;
  wanted.channels = 1;
  wanted.samples = kBufferSamples;
  wanted.callback = FillBuffer;
  wanted.userdata = this;
  SDL_AudioSpec obtained{};
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) == 0) {
    device_ = SDL_OpenAudioDevice(nullptr, 0, &wanted, &obtained, 0);
    if (device_ == 0)
      SDL_QuitSubSystem(SDL_INIT_AUDIO);
  }
  if (device_ == 0) {
    unavailable_ = true;
    std::fprintf(stderr, "stakblok: no sound device (%s): the game plays silently\n",
                 SDL_GetError());
    return false;
  }
  double buffered = 2.0 * obtained.samples / SquareSynth::kSampleRate + 0.005;
  {
    std::lock_guard lock(mutex_);
    firstSampleSeconds_ = std::min(clock_.NowSeconds() - buffered, firstNoteSeconds);
    renderedSamples_ = 0;
  }
  SDL_PauseAudioDevice(device_, 0);
  return true;
}

// Closing also leaves the audio subsystem, whose device-watching thread would otherwise go on
// waking while the program is silent.
void SdlAudio::Close() {
  if (device_ == 0)
    return;
  SDL_CloseAudioDevice(device_);
  SDL_QuitSubSystem(SDL_INIT_AUDIO);
  device_ = 0;
  closeDue_ = 0;
}

}  // namespace stakblok
