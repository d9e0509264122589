// The watch where SDL reads the controllers by itself (Windows): it watches nothing.
#include "platform/sdl/input_watch.h"

namespace stakblok {

InputWatch::InputWatch(const std::string&, Uint32 wakeType) : wakeType_(wakeType) {}

InputWatch::~InputWatch() = default;

void InputWatch::Watch(SDL_JoystickID, const std::string&) {}

void InputWatch::Forget(SDL_JoystickID) {}

}  // namespace stakblok
