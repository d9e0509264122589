#pragma once

#include <SDL.h>

#include <string>

#include "platform/key_queue.h"

namespace stakblok {

// True for the window's own keys, F11 and Alt+Enter, which toggle fullscreen and never reach
// the game.
bool IsFullscreenToggle(SDL_Keycode key, Uint16 modifiers);

// The key a key press gives by itself (Enter, Escape, Tab, Backspace, the arrows, the keypad's
// arrows with Num Lock off, Pause as kPauseKey), or "" when it gives none or its character comes
// as text input.
std::string SpecialKey(SDL_Keycode key, Uint16 modifiers);
// The key a press stands for, to tell a pause key: SpecialKey, Space, the one character of
// `text` (what the press types, UTF-8, when known), else the character of a printable key (a
// letter in upper case with Shift or Caps Lock); "" for none.
std::string PressedKey(SDL_Keycode key, Uint16 modifiers, const char* text);

// Turns the desktop's key presses and text input into keys in ReadKey form, one key per press
// or system key repeat, and one per typed character. Space comes as a press and usually as text
// too; the press waits for its text, and gives the key itself only when no text follows it.
class KeyTranslator {
 public:
  // A key press or a system key repeat. Returns true when it gave a key.
  bool KeyDown(SDL_Keycode key, Uint16 modifiers, KeyQueue& keys);
  // Typed text (UTF-8), one key per character. Returns true when it gave a key.
  bool TextInput(const char* utf8, KeyQueue& keys);
  // A key from elsewhere (a game controller), after a Space press still waiting for its text.
  // Returns true when it gave a key (false for "").
  bool PushKey(const std::string& key, KeyQueue& keys);
  // The end of the pending events: a Space press that no text followed gives its key now.
  bool EndOfEvents(KeyQueue& keys);

 private:
  bool spacePending_ = false;
};

}  // namespace stakblok
