/*
 * Turns SDL key presses and typed text into the program's key strings. KeyDown queues the keys
 * that SpecialKey names and leaves characters to TextInput, so a letter is not queued twice. Space
 * can arrive both ways, so spacePending_ holds its press until text, another key or EndOfEvents
 * settles it. PressedKey queues nothing and only names a press.
 */
#include "platform/sdl/sdl_keys.h"

#include <cctype>

#include "platform/keys.h"
#include "platform/pause_clock.h"
#include "platform/text_encoding.h"

namespace stakblok {

bool IsFullscreenToggle(SDL_Keycode key, Uint16 modifiers) {
  bool enter = key == SDLK_RETURN || key == SDLK_KP_ENTER;
  return key == SDLK_F11 || (enter && (modifiers & KMOD_ALT) != 0);
}

std::string SpecialKey(SDL_Keycode key, Uint16 modifiers) {
  bool keypadArrows = (modifiers & KMOD_NUM) == 0;
  switch (key) {
    case SDLK_RETURN:
    case SDLK_KP_ENTER:
      return keys::kEnter;
    case SDLK_ESCAPE:
      return keys::kEscape;
    case SDLK_TAB:
      return keys::kTab;
    case SDLK_BACKSPACE:
      return keys::kBackspace;
    case SDLK_F2:
      return keys::kF2;
    case SDLK_PAUSE:
      return kPauseKey;
    case SDLK_UP:
      return keys::kUp;
    case SDLK_DOWN:
      return keys::kDown;
    case SDLK_LEFT:
      return keys::kLeft;
    case SDLK_RIGHT:
      return keys::kRight;
    case SDLK_KP_8:
      return keypadArrows ? keys::kUp : "";
    case SDLK_KP_2:
      return keypadArrows ? keys::kDown : "";
    case SDLK_KP_4:
      return keypadArrows ? keys::kLeft : "";
    case SDLK_KP_6:
      return keypadArrows ? keys::kRight : "";
    default:
      return "";
  }
}

std::string PressedKey(SDL_Keycode key, Uint16 modifiers, const char* text) {
  if (key == SDLK_SPACE) {
    return keys::kSpace;
  }
  if (std::string special = SpecialKey(key, modifiers); !special.empty()) {
    return special;
  }
  // Text that converts to no character or to several falls through to the key code.
  if (std::string typed = Cp437FromUtf8(text); typed.size() == 1) {
    return typed;
  }
  if (key < '!' || key > '~') {
    return "";
  }
  // Shift and Caps Lock cancel out: A with both gives 'a'. Digits have no upper case, so Shift+1
  // gives '1' here.
  const bool upper = ((modifiers & KMOD_SHIFT) != 0) != ((modifiers & KMOD_CAPS) != 0);
  return std::string(1, static_cast<char>(upper ? std::toupper(key) : key));
}

bool KeyTranslator::KeyDown(SDL_Keycode key, Uint16 modifiers, KeyQueue& keys) {
  // Settles an earlier Space first, which keeps the order and lets two presses without text give
  // two keys.
  bool gave = EndOfEvents(keys);
  if (key == SDLK_SPACE) {
    spacePending_ = true;
    return gave;
  }
  std::string special = SpecialKey(key, modifiers);
  if (special.empty()) {
    return gave;
  }
  keys.Push(special);
  return true;
}

bool KeyTranslator::TextInput(const char* utf8, KeyQueue& keys) {
  bool gave = false;
  for (char character : Cp437FromUtf8(utf8)) {
    // Where char is signed, codes from 128 up would be negative and be dropped as control
    // characters.
    auto code = static_cast<unsigned char>(character);
    if (code < 32 || code == 127) {
      continue;
    }
    if (character == ' ' && spacePending_) {
      spacePending_ = false;  // the press's own text
    }
    // A Space still pending goes in ahead of this character: a press of Space, then the text "a",
    // gives Space and 'a'.
    gave = EndOfEvents(keys) || gave;
    keys.Push(std::string(1, character));
    gave = true;
  }
  return gave;
}

bool KeyTranslator::PushKey(const std::string& key, KeyQueue& keys) {
  if (key.empty()) {
    return false;
  }
  EndOfEvents(keys);
  keys.Push(key);
  return true;
}

bool KeyTranslator::EndOfEvents(KeyQueue& keys) {
  if (!spacePending_) {
    return false;
  }
  spacePending_ = false;
  keys.Push(keys::kSpace);
  return true;
}

}  // namespace stakblok
