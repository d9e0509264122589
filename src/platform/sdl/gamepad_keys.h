#pragma once

#include <SDL.h>

#include <string>

#include "platform/time.h"

namespace stakblok {

// The key a game-controller button gives: the D-pad the arrows, the south button (A) Space,
// the east button (B) Tab, Start Enter and Back Escape; "" for the other buttons.
std::string GamepadKey(Uint8 button);

// Turns game-controller buttons into keys in ReadKey form, one key per press. A held D-pad
// direction repeats like a keyboard key: a first repeat 250 ms after the press, then one every
// 33 ms (30 a second), for the direction pressed last and for as long as it stays down.
class GamepadKeys {
 public:
  static constexpr Micros kRepeatDelay = 250'000;
  static constexpr Micros kRepeatInterval = 33'000;

  // The key of a press on controller `pad` at program time `now` ("" for none).
  std::string Press(SDL_JoystickID pad, Uint8 button, Micros now);
  void Release(SDL_JoystickID pad, Uint8 button);
  // The controller was unplugged: what it held is released.
  void Forget(SDL_JoystickID pad);

  // Program time of the next repeat; kForever when no direction is held.
  Micros RepeatDue() const { return held_ ? repeatDue_ : kForever; }
  // The held direction's key when its repeat is due at `now` ("" otherwise); the next repeat
  // is then one interval later.
  std::string Repeat(Micros now);

 private:
  bool held_ = false;
  SDL_JoystickID heldPad_ = 0;
  Uint8 heldButton_ = 0;
  Micros repeatDue_ = 0;
};

}  // namespace stakblok
