/*
 * Translates X11 keysyms for the window's key handling, in two independent ways. SdlKeyOf names
 * the key itself, while TypedText gives the UTF-8 its press types. TypedText has three outcomes:
 * text, an empty string for a key that types nothing, and nullopt for a character that only an
 * input method can produce.
 */
#include "platform/sdl/x11_keys.h"

#include <X11/keysym.h>

namespace stakblok {
namespace {

constexpr unsigned long kUnicodeKeysyms = 0x01000000;  // 0x01000000 + a code point

std::string Utf8Of(unsigned long codePoint) {
  std::string text;
  if (codePoint < 0x80) {
    text += static_cast<char>(codePoint);
  } else if (codePoint < 0x800) {
    // For example, 0xE9 gives 0xC0 | 3 = 0xC3, then 0x80 | 0x29 = 0xA9.
    text += static_cast<char>(0xC0 | (codePoint >> 6));
    text += static_cast<char>(0x80 | (codePoint & 0x3F));
  } else if (codePoint < 0x10000) {
    text += static_cast<char>(0xE0 | (codePoint >> 12));
    text += static_cast<char>(0x80 | ((codePoint >> 6) & 0x3F));
    text += static_cast<char>(0x80 | (codePoint & 0x3F));
  } else {
    text += static_cast<char>(0xF0 | (codePoint >> 18));
    text += static_cast<char>(0x80 | ((codePoint >> 12) & 0x3F));
    text += static_cast<char>(0x80 | ((codePoint >> 6) & 0x3F));
    text += static_cast<char>(0x80 | (codePoint & 0x3F));
  }
  return text;
}

// The keysyms of characters: Latin-1 and the older sets below the ISO and function keys, the
// dead keys, and the Unicode keysyms.
bool IsCharacterKeysym(unsigned long keysym) {
  return keysym < 0xFE00 || (keysym >= XK_dead_grave && keysym < 0xFF00) ||
         keysym >= kUnicodeKeysyms;
}

}  // namespace

SDL_Keycode SdlKeyOf(unsigned long keysym) {
  switch (keysym) {
    case XK_Return:
      return SDLK_RETURN;
    case XK_KP_Enter:
      return SDLK_KP_ENTER;
    case XK_Escape:
      return SDLK_ESCAPE;
    case XK_Tab:
      return SDLK_TAB;
    case XK_BackSpace:
      return SDLK_BACKSPACE;
    case XK_space:
      return SDLK_SPACE;
    case XK_Up:
      return SDLK_UP;
    case XK_Down:
      return SDLK_DOWN;
    case XK_Left:
      return SDLK_LEFT;
    case XK_Right:
      return SDLK_RIGHT;
    // TakeKey looks up the unshifted keysym, so these keys arrive as arrows even with Num Lock on,
    // which it reports in the modifiers.
    case XK_KP_Up:
      return SDLK_KP_8;
    case XK_KP_Down:
      return SDLK_KP_2;
    case XK_KP_Left:
      return SDLK_KP_4;
    case XK_KP_Right:
      return SDLK_KP_6;
    case XK_F4:
      return SDLK_F4;
    case XK_F11:
      return SDLK_F11;
    case XK_Pause:
      return SDLK_PAUSE;
    default:
      return SDLK_UNKNOWN;
  }
}

std::optional<std::string> TypedText(unsigned long keysym, const char* looked, int length) {
  // Tested before the keysym: Control+C looks up as byte 0x03 while its keysym is still the letter
  // c.
  if (length == 1 && static_cast<unsigned char>(looked[0]) < 0x80) {
    return std::string(looked, 1);  // ASCII, with Control's transformation applied
  }
  // Latin-1 keysyms equal their code points; the gap leaves out the control codes 0x7F to 0x9F.
  if ((keysym >= 0x20 && keysym <= 0x7E) || (keysym >= 0xA0 && keysym <= 0xFF)) {
    return Utf8Of(keysym);
  }
  if (keysym >= kUnicodeKeysyms + 0xA0 && keysym <= kUnicodeKeysyms + 0x10FFFF) {
    return Utf8Of(keysym - kUnicodeKeysyms);
  }
  if (IsCharacterKeysym(keysym)) {
    return std::nullopt;
  }
  // Empty rather than nullopt, which would make TakeKey put the event back.
  return std::string();
}

}  // namespace stakblok
