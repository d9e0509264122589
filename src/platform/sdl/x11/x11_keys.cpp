#include "platform/sdl/x11/x11_keys.h"

#include <X11/X.h>
#include <X11/keysym.h>

#include <utility>

#include "platform/text_encoding.h"

namespace stakblok {
namespace {

constexpr unsigned long kUnicodeKeysyms = 0x01000000;  // 0x01000000 + a code point

// The keysyms of characters: Latin-1 and the older sets below the ISO and function keys, the
// dead keys, and the Unicode keysyms.
bool IsCharacterKeysym(unsigned long keysym) {
  return keysym < 0xFE00 || (keysym >= XK_dead_grave && keysym < 0xFF00) ||
         keysym >= kUnicodeKeysyms;
}

// The keys the desktop gives a meaning, by their X keysym and as SDL names them.
constexpr std::pair<unsigned long, SDL_Keycode> kKeys[] = {
    {XK_Return, SDLK_RETURN}, {XK_KP_Enter, SDLK_KP_ENTER},   {XK_Escape, SDLK_ESCAPE},
    {XK_Tab, SDLK_TAB},       {XK_BackSpace, SDLK_BACKSPACE}, {XK_space, SDLK_SPACE},
    {XK_Up, SDLK_UP},         {XK_Down, SDLK_DOWN},           {XK_Left, SDLK_LEFT},
    {XK_Right, SDLK_RIGHT},   {XK_KP_Up, SDLK_KP_8},          {XK_KP_Down, SDLK_KP_2},
    {XK_KP_Left, SDLK_KP_4},  {XK_KP_Right, SDLK_KP_6},       {XK_F4, SDLK_F4},
    {XK_F11, SDLK_F11},       {XK_Pause, SDLK_PAUSE},         {XK_F2, SDLK_F2},
};

}  // namespace

SDL_Keycode SdlKeyOf(unsigned long keysym) {
  for (const auto& [x11, sdl] : kKeys) {
    if (x11 == keysym) {
      return sdl;
    }
  }
  return SDLK_UNKNOWN;
}

unsigned long KeysymOf(SDL_Keycode key) {
  for (const auto& [x11, sdl] : kKeys) {
    if (sdl == key) {
      return x11;
    }
  }
  return key >= XK_exclam && key <= XK_asciitilde ? static_cast<unsigned long>(key) : NoSymbol;
}

std::optional<std::string> TypedText(unsigned long keysym, const char* looked, int length) {
  if (length == 1 && static_cast<unsigned char>(looked[0]) < 0x80) {
    return std::string(looked, 1);  // ASCII, with Control's transformation applied
  }
  if ((keysym >= 0x20 && keysym <= 0x7E) || (keysym >= 0xA0 && keysym <= 0xFF)) {
    return Utf8Of(static_cast<char32_t>(keysym));
  }
  if (keysym >= kUnicodeKeysyms + 0xA0 && keysym <= kUnicodeKeysyms + 0x10FFFF) {
    return Utf8Of(static_cast<char32_t>(keysym - kUnicodeKeysyms));
  }
  if (IsCharacterKeysym(keysym)) {
    return std::nullopt;
  }
  return std::string();
}

}  // namespace stakblok
