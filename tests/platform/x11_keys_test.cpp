#include <X11/keysym.h>
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "platform/sdl/x11/x11_keys.h"

namespace stakblok {
namespace {

// The keys the window reads itself must come out as SDL gives them to the program.
TEST(X11KeysTest, KeysWithAMeaningAreNamedAsSdlNamesThem) {
  const std::pair<unsigned long, SDL_Keycode> cases[] = {
      {XK_Return, SDLK_RETURN}, {XK_KP_Enter, SDLK_KP_ENTER},   {XK_Escape, SDLK_ESCAPE},
      {XK_Tab, SDLK_TAB},       {XK_BackSpace, SDLK_BACKSPACE}, {XK_space, SDLK_SPACE},
      {XK_Left, SDLK_LEFT},     {XK_KP_Left, SDLK_KP_4},        {XK_KP_Up, SDLK_KP_8},
      {XK_F11, SDLK_F11},       {XK_Pause, SDLK_PAUSE},         {XK_a, SDLK_UNKNOWN},
      {XK_F1, SDLK_UNKNOWN},    {XK_Shift_L, SDLK_UNKNOWN},     {XK_F2, SDLK_F2},
  };
  for (const auto& [keysym, key] : cases) {
    EXPECT_EQ(SdlKeyOf(keysym), key) << keysym;
    if (key != SDLK_UNKNOWN) {
      EXPECT_EQ(KeysymOf(key), keysym) << keysym;
    }
  }
  // A printable character's key (a pause key chosen as p, say) is named by the character.
  EXPECT_EQ(KeysymOf(SDLK_p), XK_p);
  EXPECT_EQ(KeysymOf(SDLK_EXCLAIM), XK_exclam);
  EXPECT_EQ(KeysymOf(SDLK_F1), 0u);  // NoSymbol
  EXPECT_EQ(KeysymOf(SDLK_LSHIFT), 0u);
}

TEST(X11KeysTest, TextIsWhatTheKeyTypesOrLeftToTheInputMethod) {
  struct Case {
    unsigned long keysym;
    std::string looked;  // what XLookupString made of the press
    std::optional<std::string> text;
  };
  const Case cases[] = {
      {XK_a, "a", "a"},
      {XK_a, "\x01", "\x01"},               // with Control: a control character, as SDL has it
      {XK_KP_4, "4", "4"},                  // the keypad with Num Lock
      {XK_eacute, "\xE9", "\xC3\xA9"},      // Latin-1 from XLookupString, as UTF-8
      {XK_eacute, "\xC3\xA9", "\xC3\xA9"},  // the same in a UTF-8 locale
      {0x10003B1, "", "\xCE\xB1"},          // a Unicode keysym: alpha
      {XK_F1, "", ""},                      // types nothing
      {XK_Shift_L, "", ""},
      {XK_dead_acute, "", std::nullopt},  // composes with the next key
      {XK_EuroSign, "", std::nullopt},    // a keysym of an older set
      {XK_Greek_alpha, "", std::nullopt},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(TypedText(c.keysym, c.looked.data(), static_cast<int>(c.looked.size())), c.text)
        << c.keysym;
  }
}

}  // namespace
}  // namespace stakblok
