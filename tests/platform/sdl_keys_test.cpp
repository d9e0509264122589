/*
 * Checks, without opening a window, how SDL key presses and text input become the program's keys.
 * The earlier tests call free functions that judge a single press by its key code and modifiers,
 * and in one case by its text. The last test sends whole batches of presses and text through a
 * KeyTranslator, since SDL can report one keystroke as both and it must still count once. Each
 * batch ends with EndOfEvents before its keys are read from the queue.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/keys.h"
#include "platform/pause_clock.h"
#include "platform/sdl/sdl_keys.h"

namespace stakblok {
namespace {

TEST(SdlKeysTest, PressesGiveTheirKeys) {
  struct Case {
    SDL_Keycode key;
    Uint16 modifiers;
    // Empty when the press has no special key, as for a letter, whose character comes as text
    // input instead.
    std::string expected;
  };
  const Case cases[] = {
      {SDLK_RETURN, KMOD_NONE, keys::kEnter},
      {SDLK_KP_ENTER, KMOD_NONE, keys::kEnter},
      {SDLK_ESCAPE, KMOD_NONE, keys::kEscape},
      {SDLK_TAB, KMOD_SHIFT, keys::kTab},
      {SDLK_BACKSPACE, KMOD_NONE, keys::kBackspace},
      {SDLK_F2, KMOD_NONE, keys::kF2},
      {SDLK_PAUSE, KMOD_NONE, kPauseKey},
      {SDLK_UP, KMOD_NONE, keys::kUp},
      {SDLK_DOWN, KMOD_NONE, keys::kDown},
      {SDLK_LEFT, KMOD_NONE, keys::kLeft},
      {SDLK_RIGHT, KMOD_NONE, keys::kRight},
      {SDLK_KP_8, KMOD_NONE, keys::kUp},
      {SDLK_KP_2, KMOD_NONE, keys::kDown},
      {SDLK_KP_4, KMOD_NONE, keys::kLeft},
      {SDLK_KP_6, KMOD_NONE, keys::kRight},
      // With Num Lock the keypad types digits, which come as text input.
      {SDLK_KP_8, KMOD_NUM, ""},
      {SDLK_a, KMOD_NONE, ""},
      {SDLK_F1, KMOD_NONE, ""},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(SpecialKey(c.key, c.modifiers), c.expected) << SDL_GetKeyName(c.key);
  }
}

// What a press stands for when it is told apart as a pause key: what it types when that is
// known, else its own key, a letter in upper case with Shift or Caps Lock (not both).
TEST(SdlKeysTest, APressStandsForItsKeyOrWhatItTypes) {
  struct Case {
    SDL_Keycode key;
    Uint16 modifiers;
    // UTF-8, empty when not known. Known text wins over the key code: SDLK_1 with "!" gives "!",
    // not "1".
    const char* text;
    std::string expected;
  };
  const Case cases[] = {
      {SDLK_PAUSE, KMOD_NONE, "", kPauseKey},
      {SDLK_UP, KMOD_NONE, "", keys::kUp},
      {SDLK_SPACE, KMOD_NONE, " ", keys::kSpace},
      {SDLK_p, KMOD_NONE, "", "p"},
      {SDLK_p, KMOD_LSHIFT, "", "P"},
      {SDLK_p, KMOD_CAPS, "", "P"},
      {SDLK_p, KMOD_LSHIFT | KMOD_CAPS, "", "p"},
      {SDLK_1, KMOD_LSHIFT, "!", "!"},
      {SDLK_UNKNOWN, KMOD_NONE, "\xc3\xa9", "\x82"},  // an e acute, in code page 437
      {SDLK_LSHIFT, KMOD_LSHIFT, "", ""},
      {SDLK_F1, KMOD_NONE, "", ""},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(PressedKey(c.key, c.modifiers, c.text), c.expected) << SDL_GetKeyName(c.key);
  }
}

TEST(SdlKeysTest, F11AndAltEnterToggleFullscreen) {
  EXPECT_TRUE(IsFullscreenToggle(SDLK_F11, KMOD_NONE));
  EXPECT_TRUE(IsFullscreenToggle(SDLK_RETURN, KMOD_LALT));
  EXPECT_TRUE(IsFullscreenToggle(SDLK_KP_ENTER, KMOD_RALT));
  // Enter needs Alt to toggle; alone or with Ctrl it must not.
  EXPECT_FALSE(IsFullscreenToggle(SDLK_RETURN, KMOD_NONE));
  EXPECT_FALSE(IsFullscreenToggle(SDLK_RETURN, KMOD_CTRL));
}

// One event of a batch that the backend takes from SDL's queue.
struct Event {
  enum Kind { kPress, kText } kind;
  SDL_Keycode key = SDLK_UNKNOWN;
  std::string text;
};

Event Press(SDL_Keycode key) {
  return {Event::kPress, key, ""};
}
Event Text(std::string text) {
  return {Event::kText, SDLK_UNKNOWN, std::move(text)};
}

// Uses a new translator for each batch, so nothing left from one case can affect the next.
// `gaveKey` tells whether at least one call reported a key.
std::vector<std::string> KeysFrom(const std::vector<Event>& batch, bool& gaveKey) {
  KeyTranslator translator;
  KeyQueue queue;
  gaveKey = false;
  for (const Event& event : batch) {
    bool gave = event.kind == Event::kPress ? translator.KeyDown(event.key, KMOD_NONE, queue)
                                            : translator.TextInput(event.text.c_str(), queue);
    gaveKey = gaveKey || gave;
  }
  // EndOfEvents stands left of the || so that it runs even after an earlier key; the other way
  // round it would be skipped, and a key it adds would be missing from the queue.
  gaveKey = translator.EndOfEvents(queue) || gaveKey;
  std::vector<std::string> keys;
  while (!queue.Empty()) {
    keys.push_back(queue.Pop());
  }
  return keys;
}

TEST(SdlKeysTest, EachPressAndEachCharacterGivesOneKey) {
  struct Case {
    const char* name;
    std::vector<Event> batch;
    std::vector<std::string> expected;
  };
  // A Space press counts with or without its text, so two presses and one " " make two keys, not
  // three. Other text after a Space is a key of its own.
  const Case cases[] = {
      {"space with its text", {Press(SDLK_SPACE), Text(" ")}, {" "}},
      {"space without text", {Press(SDLK_SPACE)}, {" "}},
      {"two spaces, the second with text",
       {Press(SDLK_SPACE), Press(SDLK_SPACE), Text(" ")},
       {" ", " "}},
      {"space then other text", {Press(SDLK_SPACE), Text("a")}, {" ", "a"}},
      {"space then an arrow", {Press(SDLK_SPACE), Press(SDLK_UP)}, {" ", keys::kUp}},
      {"text alone", {Text(" ")}, {" "}},
      {"a letter press and its text", {Press(SDLK_a), Text("a")}, {"a"}},
      {"several characters", {Text("xY")}, {"x", "Y"}},
      {"accented letters in code page 437", {Text("\xC3\xA9\xC3\xA8")}, {"\x82", "\x8A"}},
      {"control characters dropped", {Text("\x7F\x01")}, {}},
      {"special keys in order", {Press(SDLK_ESCAPE), Press(SDLK_RETURN)}, {"\x1b", "\r"}},
      {"a press without a key", {Press(SDLK_LSHIFT)}, {}},
  };
  for (const Case& c : cases) {
    bool gaveKey = false;
    EXPECT_EQ(KeysFrom(c.batch, gaveKey), c.expected) << c.name;
    // The reported result must agree with the queue: a lone Shift press or dropped control
    // characters leave it empty and must report false.
    EXPECT_EQ(gaveKey, !c.expected.empty()) << c.name;
  }
}

}  // namespace
}  // namespace stakblok
