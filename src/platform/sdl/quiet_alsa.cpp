/*
 * Loads ALSA at run time and gives it an error handler that prints nothing, so the program needs
 * no link to the library.
 */
#include "platform/sdl/quiet_alsa.h"

#include <dlfcn.h>

namespace stakblok {
namespace {

void IgnoreAlsaError(const char*, int, const char*, int, const char*, ...) {}

}  // namespace

void* LoadQuietAlsa() {
  void* alsa = dlopen("libasound.so.2", RTLD_NOW | RTLD_LOCAL);
  if (alsa == nullptr) {
    return nullptr;
  }
  using ErrorHandler = void (*)(const char*, int, const char*, int, const char*, ...);
  using SetHandler = int (*)(ErrorHandler);
  // Without this symbol the library still stays loaded, its messages unchanged.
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

}  // namespace stakblok
