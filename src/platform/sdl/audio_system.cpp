/*
 * Reaches ALSA through dlopen at run time, so a machine without the library just gets a null
 * handle, and asks the Linux scheduler for real-time treatment of the calling thread.
 */
#include "platform/sdl/audio_system.h"

#include <dlfcn.h>
#include <sched.h>

namespace stakblok {
namespace {

// The real-time priority of the audio thread: low among the system's real-time threads.
constexpr int kAudioPriority = 10;

void IgnoreAlsaError(const char*, int, const char*, int, const char*, ...) {}

}  // namespace

void* LoadQuietAlsa() {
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

void UnloadAlsa(void* alsa) {
  if (alsa != nullptr) {
    dlclose(alsa);
  }
}

void RaiseAudioThread() {
  sched_param priority{};
  priority.sched_priority = kAudioPriority;
  // The 0 means the calling thread. The result is ignored, so a refusal leaves the scheduling
  // unchanged; with SCHED_RESET_ON_FORK, children do not inherit the real-time class.
  sched_setscheduler(0, SCHED_RR | SCHED_RESET_ON_FORK, &priority);
}

}  // namespace stakblok
