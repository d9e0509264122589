#pragma once

#include <SDL.h>

#include <optional>
#include <string>

namespace stakblok {

// The key SDL names for an X key whose first keysym (of the first group, unshifted) is
// `keysym`, among the keys the desktop gives a meaning: Enter, Escape, Tab, Backspace, Space,
// the arrows and the keypad's, F4, F11 and Pause. SDLK_UNKNOWN for every other key.
SDL_Keycode SdlKeyOf(unsigned long keysym);
// The other way: the keysym of one of those keys or of a printable ASCII character (SDL and X
// both name those by the character), NoSymbol (0) for any other.
unsigned long KeysymOf(SDL_Keycode key);

// The text (UTF-8) a key press types: `looked` (`length` bytes) is what XLookupString made of
// it and `keysym` the keysym it gave, with the modifiers applied. "" for a key that types
// nothing (a modifier, a function key); nothing for a character that only an input method can
// turn into text (a dead key, a keysym beyond Latin-1 and Unicode).
std::optional<std::string> TypedText(unsigned long keysym, const char* looked, int length);

}  // namespace stakblok
