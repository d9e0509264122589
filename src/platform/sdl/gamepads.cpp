#include "platform/sdl/gamepads.h"

namespace stakblok {
namespace {

constexpr const char* kDeviceFolder = "/dev/input";

bool InitControllers() {
#ifdef __linux__
  // SDL reads the controllers only when asked (in Update): left to itself, its event wait
  // would wake every millisecond for as long as any joystick is plugged in.
  SDL_SetHint(SDL_HINT_AUTO_UPDATE_JOYSTICKS, "0");
  // Every controller through the kernel's event devices in /dev/input, found by watching that
  // folder: those are the files InputWatch can sleep on, and it notices a device in the same
  // moment as SDL does.
  SDL_SetHint(SDL_HINT_JOYSTICK_HIDAPI, "0");
  SDL_SetHint("SDL_JOYSTICK_DISABLE_UDEV", "1");
#endif
  // Elsewhere SDL's own drivers read the controllers and notice them coming and going (and
  // its event wait polls while one is plugged in); the watch there does nothing.
  return SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) == 0;
}

}  // namespace

Gamepads::Gamepads() : available_(InitControllers()) {
  if (!available_) {
    return;
  }
  Uint32 wakeType = SDL_RegisterEvents(1);
  if (wakeType != static_cast<Uint32>(-1)) {
    watch_ = std::make_unique<InputWatch>(kDeviceFolder, wakeType);
  }
}

Gamepads::~Gamepads() {
  watch_.reset();
  open_.clear();
  if (available_) {
    SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
  }
}

void Gamepads::Update() {
  if (!available_) {
    return;
  }
  if (watch_) {
    watch_->Rearm();
  }
  SDL_GameControllerUpdate();
}

std::string Gamepads::TakeEvent(const SDL_Event& event, Micros now) {
  switch (event.type) {
    case SDL_CONTROLLERDEVICEADDED:
      Open(event.cdevice.which);
      return "";
    case SDL_CONTROLLERDEVICEREMOVED:
      Close(event.cdevice.which);
      return "";
    case SDL_CONTROLLERBUTTONDOWN:
      return keys_.Press(event.cbutton.which, event.cbutton.button, now);
    case SDL_CONTROLLERBUTTONUP:
      keys_.Release(event.cbutton.which, event.cbutton.button);
      return "";
    default:
      return "";
  }
}

void Gamepads::Open(int deviceIndex) {
  SDL_GameController* controller = SDL_GameControllerOpen(deviceIndex);
  if (controller == nullptr) {
    return;
  }
  SDL_Joystick* joystick = SDL_GameControllerGetJoystick(controller);
  SDL_JoystickID id = SDL_JoystickInstanceID(joystick);
  if (open_.count(id) != 0) {
    SDL_GameControllerClose(controller);  // open already: SDL counted a second opening
    return;
  }
  open_[id].reset(controller);
  const char* path = SDL_JoystickPath(joystick);
  if (watch_ && path != nullptr) {
    watch_->Watch(id, path);
  } else {
    unwatched_.insert(id);
  }
}

void Gamepads::Close(SDL_JoystickID id) {
  keys_.Forget(id);
  if (watch_) {
    watch_->Forget(id);
  }
  unwatched_.erase(id);
  open_.erase(id);
}

}  // namespace stakblok
