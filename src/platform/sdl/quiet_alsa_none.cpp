// Where there is no ALSA, there is nothing to silence.
#include "platform/sdl/quiet_alsa.h"

namespace stakblok {

void* LoadQuietAlsa() {
  return nullptr;
}

void UnloadAlsa(void*) {}

}  // namespace stakblok
