/*
 * Translates controller buttons into keys and remembers a single held D-pad direction, which the
 * caller turns into repeats by calling Repeat once RepeatDue has come.
 */
#include "platform/sdl/gamepad_keys.h"

#include "platform/keys.h"

namespace stakblok {
namespace {

bool IsDirection(Uint8 button) {
  return button == SDL_CONTROLLER_BUTTON_DPAD_UP || button == SDL_CONTROLLER_BUTTON_DPAD_DOWN ||
         button == SDL_CONTROLLER_BUTTON_DPAD_LEFT || button == SDL_CONTROLLER_BUTTON_DPAD_RIGHT;
}

}  // namespace

std::string GamepadKey(Uint8 button) {
  switch (button) {
    case SDL_CONTROLLER_BUTTON_DPAD_UP:
      return keys::kUp;
    case SDL_CONTROLLER_BUTTON_DPAD_DOWN:
      return keys::kDown;
    case SDL_CONTROLLER_BUTTON_DPAD_LEFT:
      return keys::kLeft;
    case SDL_CONTROLLER_BUTTON_DPAD_RIGHT:
      return keys::kRight;
    case SDL_CONTROLLER_BUTTON_A:
      return keys::kSpace;
    case SDL_CONTROLLER_BUTTON_B:
      return keys::kTab;
    case SDL_CONTROLLER_BUTTON_START:
      return keys::kEnter;
    case SDL_CONTROLLER_BUTTON_BACK:
      return keys::kEscape;
    default:
      return "";
  }
}

std::string GamepadKeys::Press(SDL_JoystickID pad, Uint8 button, Micros now) {
  if (IsDirection(button)) {
    // A later direction simply takes the place of the earlier one. Pressed at 1,000,000, its first
    // repeat is due at 1,250,000.
    held_ = true;
    heldPad_ = pad;
    heldButton_ = button;
    repeatDue_ = now + kRepeatDelay;
  }
  return GamepadKey(button);
}

void GamepadKeys::Release(SDL_JoystickID pad, Uint8 button) {
  // Letting go of a direction that was already replaced must not stop the repeats of the newer
  // one, so both controller and button have to match.
  if (held_ && pad == heldPad_ && button == heldButton_) {
    held_ = false;
  }
}

void GamepadKeys::Forget(SDL_JoystickID pad) {
  if (held_ && pad == heldPad_) {
    held_ = false;
  }
}

std::string GamepadKeys::Repeat(Micros now) {
  // With nothing held RepeatDue gives kForever, so this test covers that case too.
  if (RepeatDue() > now) {
    return "";
  }
  // Counting from `now` and not from the missed due time means a late call gives one key, not a
  // burst to catch up.
  repeatDue_ = now + kRepeatInterval;
  return GamepadKey(heldButton_);
}

}  // namespace stakblok
