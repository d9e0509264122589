#pragma once

#include <SDL.h>

#include <map>
#include <memory>
#include <set>
#include <string>

#include "platform/sdl/gamepad_keys.h"
#include "platform/sdl/input_watch.h"

namespace stakblok {

// The game controllers, through SDL's game-controller API: each one is opened when it is
// plugged in (or found at the start) and closed when it is unplugged, and its buttons give keys
// through GamepadKeys. SDL reads them only in Update, and an InputWatch wakes the event wait
// when they have news, so waiting never polls. Without controller support there are none.
class Gamepads {
 public:
  Gamepads();  // after SDL_Init
  ~Gamepads();
  Gamepads(const Gamepads&) = delete;
  Gamepads& operator=(const Gamepads&) = delete;

  // Has SDL read the controllers (and notice the ones plugged in or out) into its event queue.
  void Update();
  // Whether Update may find anything new: the watch has news, or a controller has no file to
  // watch (one of SDL's virtual controllers), or there is no watch.
  bool HasNews() const { return !watch_ || !unwatched_.empty() || watch_->HasNews(); }
  // Handles a controller event (plugged in, unplugged, button down or up); returns the key it
  // gives, or "".
  std::string TakeEvent(const SDL_Event& event, Micros now);
  Micros RepeatDue() const { return keys_.RepeatDue(); }
  // A file that becomes readable when the controllers have news (see InputWatch); -1 if none.
  int WakeFile() const { return watch_ ? watch_->WakeFile() : -1; }
  std::string Repeat(Micros now) { return keys_.Repeat(now); }

 private:
  struct ControllerCloser {
    void operator()(SDL_GameController* controller) const { SDL_GameControllerClose(controller); }
  };

  void Open(int deviceIndex);
  void Close(SDL_JoystickID id);

  bool available_;
  std::unique_ptr<InputWatch> watch_;
  std::map<SDL_JoystickID, std::unique_ptr<SDL_GameController, ControllerCloser>> open_;
  std::set<SDL_JoystickID> unwatched_;  // open, with no device file for the watch
  GamepadKeys keys_;
};

}  // namespace stakblok
