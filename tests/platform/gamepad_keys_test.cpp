/*
 * Drives GamepadKeys with presses, releases and times passed in by hand, so no controller or real
 * clock is needed. Press returns a button's key at once; Repeat gives a held direction again when
 * its time has come, and RepeatDue tells that time, or kForever when nothing is to repeat. Pads
 * are told apart by the number passed with each call, so one pad's release or unplugging leaves
 * another's repeat alone.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/keys.h"
#include "platform/sdl/gamepad_keys.h"

namespace stakblok {
namespace {

constexpr Micros kMillis = 1000;

TEST(GamepadKeysTest, ButtonsGiveTheirKeys) {
  struct Case {
    SDL_GameControllerButton button;
    std::string expected;
  };
  // An empty string means that the button gives no key.
  const Case cases[] = {
      {SDL_CONTROLLER_BUTTON_DPAD_UP, keys::kUp},
      {SDL_CONTROLLER_BUTTON_DPAD_DOWN, keys::kDown},
      {SDL_CONTROLLER_BUTTON_DPAD_LEFT, keys::kLeft},
      {SDL_CONTROLLER_BUTTON_DPAD_RIGHT, keys::kRight},
      {SDL_CONTROLLER_BUTTON_A, keys::kSpace},
      {SDL_CONTROLLER_BUTTON_B, keys::kTab},
      {SDL_CONTROLLER_BUTTON_START, keys::kEnter},
      {SDL_CONTROLLER_BUTTON_BACK, keys::kEscape},
      {SDL_CONTROLLER_BUTTON_X, ""},
      {SDL_CONTROLLER_BUTTON_Y, ""},
      {SDL_CONTROLLER_BUTTON_GUIDE, ""},
      {SDL_CONTROLLER_BUTTON_LEFTSHOULDER, ""},
      {SDL_CONTROLLER_BUTTON_LEFTSTICK, ""},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(GamepadKey(static_cast<Uint8>(c.button)), c.expected)
        << SDL_GameControllerGetStringForButton(c.button);
  }
  EXPECT_EQ(GamepadKey(200), "");  // a button SDL does not know
}

// The keys a held button gives from `from` to `to`, asking at every millisecond.
std::vector<Micros> RepeatTimes(GamepadKeys& pad, Micros from, Micros to) {
  std::vector<Micros> times;
  // Each key that Repeat gives moves the due time on, so this loop changes the pad; `to` itself is
  // not asked.
  for (Micros now = from; now < to; now += kMillis) {
    if (!pad.Repeat(now).empty()) {
      times.push_back(now);
    }
  }
  return times;
}

TEST(GamepadKeysTest, AHeldDirectionRepeatsAfterADelayUntilReleased) {
  GamepadKeys pad;
  EXPECT_EQ(pad.Press(1, SDL_CONTROLLER_BUTTON_DPAD_DOWN, 0), keys::kDown);
  EXPECT_EQ(pad.RepeatDue(), 250 * kMillis);
  EXPECT_EQ(pad.Repeat(249 * kMillis), "");
  EXPECT_EQ(pad.Repeat(250 * kMillis), keys::kDown);
  // The first repeat comes after 250 ms and the next ones 33 ms apart: 283, 316, 349.
  EXPECT_EQ(pad.RepeatDue(), 283 * kMillis);
  std::vector<Micros> expected = {283 * kMillis, 316 * kMillis, 349 * kMillis};
  EXPECT_EQ(RepeatTimes(pad, 251 * kMillis, 350 * kMillis), expected);

  // A late look gives one key, not the ones it missed.
  EXPECT_EQ(pad.Repeat(500 * kMillis), keys::kDown);
  // The next repeat was due at 382 ms. Adding one interval would give 415, still in the past at
  // 500, so an empty answer here shows that the due time moved beyond the late look.
  EXPECT_EQ(pad.Repeat(500 * kMillis), "");

  pad.Release(1, SDL_CONTROLLER_BUTTON_DPAD_DOWN);
  EXPECT_EQ(pad.RepeatDue(), kForever);
  EXPECT_EQ(pad.Repeat(kMicrosPerSecond), "");
}

TEST(GamepadKeysTest, OnlyTheLastDirectionPressedRepeats) {
  struct Case {
    const char* name;
    void (*after)(GamepadKeys&);  // what happens while Right (pressed last on pad 1) is held
    bool repeats;
  };
  const Case cases[] = {
      {"nothing more", [](GamepadKeys&) {}, true},
      {"Left, pressed first, released",
       [](GamepadKeys& pad) { pad.Release(1, SDL_CONTROLLER_BUTTON_DPAD_LEFT); }, true},
      {"Right released on another pad",
       [](GamepadKeys& pad) { pad.Release(2, SDL_CONTROLLER_BUTTON_DPAD_RIGHT); }, true},
      {"a button pressed",
       [](GamepadKeys& pad) { pad.Press(1, SDL_CONTROLLER_BUTTON_A, 10 * kMillis); }, true},
      {"another pad unplugged", [](GamepadKeys& pad) { pad.Forget(2); }, true},
      {"Right released", [](GamepadKeys& pad) { pad.Release(1, SDL_CONTROLLER_BUTTON_DPAD_RIGHT); },
       false},
      {"its pad unplugged", [](GamepadKeys& pad) { pad.Forget(1); }, false},
  };
  for (const Case& c : cases) {
    GamepadKeys pad;
    pad.Press(1, SDL_CONTROLLER_BUTTON_DPAD_LEFT, 0);
    pad.Press(1, SDL_CONTROLLER_BUTTON_DPAD_RIGHT, 5 * kMillis);
    c.after(pad);
    // Right was pressed at 5 ms, so its repeat is due at 255. Once Right is released, Left is
    // still held on pad 1 but does not take over.
    EXPECT_EQ(pad.Repeat(255 * kMillis), c.repeats ? keys::kRight : "") << c.name;
  }
}

TEST(GamepadKeysTest, ButtonsOtherThanTheDirectionsDoNotRepeat) {
  GamepadKeys pad;
  for (auto button :
       {SDL_CONTROLLER_BUTTON_A, SDL_CONTROLLER_BUTTON_START, SDL_CONTROLLER_BUTTON_X}) {
    // A and Start give a key when pressed and X gives none, yet no press here may set a repeat.
    pad.Press(1, static_cast<Uint8>(button), 0);
  }
  EXPECT_EQ(pad.RepeatDue(), kForever);
  EXPECT_EQ(pad.Repeat(kMicrosPerSecond), "");
}

}  // namespace
}  // namespace stakblok
