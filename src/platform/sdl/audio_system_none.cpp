// Where there is no ALSA, there is nothing to silence; SDL gives the audio thread its priority.
#include "platform/sdl/audio_system.h"

namespace stakblok {

void* LoadQuietAlsa() {
  return nullptr;
}

void UnloadAlsa(void*) {}

void RaiseAudioThread() {}

}  // namespace stakblok
