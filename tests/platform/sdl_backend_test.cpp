#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <future>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "platform/keys.h"
#include "platform/palette.h"
#include "platform/pause_clock.h"
#include "platform/paused_picture.h"
#include "platform/sdl/sdl_backend.h"
#include "virtual_display.h"

namespace stakblok {
namespace {

constexpr Micros kMillis = 1000;

class SdlBackendTest : public ::testing::Test {
 protected:
  explicit SdlBackendTest(bool sharedMemory = true) : display_(sharedMemory) {}
  void SetUp() override {
    if (!display_.Available()) {
      GTEST_SKIP() << "needs Xvfb, xdotool and xwd";
    }
  }
  void TearDown() override { unsetenv("SDL_AUDIODRIVER"); }

  // Takes events for `millis` of program time.
  static void TakeEventsFor(SdlBackend& backend, KeyQueue& keys, Micros millis) {
    Micros end = backend.Now() + millis * kMillis;
    while (backend.Now() < end) {
      backend.WaitForEvents(end, keys);
    }
  }

  // Runs `send` (xdotool, another process) while taking events, as a program waiting for keys
  // does, until the queue holds `keysSent` keys (30 s only guard against a hang), then takes
  // events for a little longer.
  static void SendWhileWaiting(SdlBackend& backend, KeyQueue& keys,
                               const std::function<void()>& send, std::size_t keysSent = 0) {
    auto sending = std::async(std::launch::async, send);
    while (sending.wait_for(std::chrono::seconds(0)) != std::future_status::ready) {
      backend.WaitForEvents(backend.Now() + 20 * kMillis, keys);
    }
    sending.get();
    for (Micros end = backend.Now() + 30 * kMicrosPerSecond;
         keys.Size() < keysSent && backend.Now() < end;) {
      backend.WaitForEvents(end, keys);
    }
    TakeEventsFor(backend, keys, 200);
  }

  // A window of the largest 4:3 size shows the screen, then what changed, then a resized one.
  static void ExpectTheScreenAt4By3AndWhatChanged();

  VirtualDisplay display_;
};

std::vector<std::string> Drain(KeyQueue& keys) {
  std::vector<std::string> result;
  while (!keys.Empty()) {
    result.push_back(keys.Pop());
  }
  return result;
}

std::uint32_t RgbOf(std::uint8_t index) {
  Rgb colour = DefaultPalette()[index];
  return std::uint32_t{colour.red} << 16 | std::uint32_t{colour.green} << 8 | colour.blue;
}

// The same, whether the window reads the keys itself or, while the program reads a line of
// text, SDL does with its input method.
TEST_F(SdlBackendTest, EachPressAndCharacterGivesOneKeyAndWindowKeysNone) {
  for (bool textEntry : {false, true}) {
    SdlBackend backend;
    backend.ShowTextEntry(textEntry);
    KeyQueue keys;
    TakeEventsFor(backend, keys, 100);
    SendWhileWaiting(
        backend, keys,
        [] {
          PressKeys("space Return Up KP_Left a Tab BackSpace Escape");
          // Letters missing from the keyboard map (an accented one, say) would need xdotool to
          // remap a spare key while it types, which races with the window reading the key; the
          // translation of such text is checked without a display.
          TypeText(" x");
          PressKeys("F11 z shift+b ctrl+c alt+d");
        },
        13);
    std::vector<std::string> expected = {
        keys::kSpace,  keys::kEnter, keys::kUp, keys::kLeft, "a", keys::kTab, keys::kBackspace,
        keys::kEscape, keys::kSpace, "x",       "z",         "B", "d"};
    EXPECT_EQ(Drain(keys), expected) << "text entry " << textEntry;
  }
}

// Typed from a keyboard with dead keys into the window with the focus: SDL's input method then
// follows the focus too, yet composes nothing. The press that completes a sequence gives no key
// of its own (Space after a dead key types an apostrophe, no space); one that breaks a sequence
// gives its own (Enter); a dead key left when the text entry ends composes nothing with the
// next text entry's first key. The compose table is the locale's, as the player has none of
// their own.
TEST_F(SdlBackendTest, TextEntryComposesAccentedLettersFromDeadKeys) {
  unsetenv("XCOMPOSEFILE");
  AddKeys({"dead_acute", "dead_diaeresis"});
  SdlBackend backend;
  EXPECT_EQ(std::getenv("XCOMPOSEFILE"), nullptr);
  backend.ShowTextEntry(true);
  KeyQueue keys;
  TakeEventsFor(backend, keys, 100);
  SendWhileWaiting(backend, keys, [] {
    TypeKeys(
        "dead_acute e dead_diaeresis u a dead_acute space dead_acute Return BackSpace "
        "dead_acute");
  });
  backend.ShowTextEntry(false);
  backend.ShowTextEntry(true);
  SendWhileWaiting(backend, keys, [] { TypeKeys("e"); });
  // The program's characters are those of code page 437: \x82 is é, \x81 ü.
  std::vector<std::string> expected = {"\x82",       "\x81",           "a", "'",
                                       keys::kEnter, keys::kBackspace, "e"};
  EXPECT_EQ(Drain(keys), expected);
}

// The window starts without reading any compose table, and the player's own is still the one
// that text entry composes with.
TEST_F(SdlBackendTest, TextEntryComposesWithThePlayersOwnComposeTable) {
  auto table =
      std::filesystem::temp_directory_path() / ("stakblok-compose-" + std::to_string(getpid()));
  std::ofstream(table) << "<dead_acute> <e> : egrave\n";  // è where the locale's has é
  setenv("XCOMPOSEFILE", table.c_str(), 1);
  AddKeys({"dead_acute"});
  {
    SdlBackend backend;
    EXPECT_STREQ(std::getenv("XCOMPOSEFILE"), table.c_str());
    backend.ShowTextEntry(true);
    KeyQueue keys;
    TakeEventsFor(backend, keys, 100);
    SendWhileWaiting(backend, keys, [] { TypeKeys("dead_acute e"); });
    EXPECT_EQ(Drain(keys), std::vector<std::string>{"\x8A"});  // è in code page 437
  }
  unsetenv("XCOMPOSEFILE");
  std::filesystem::remove(table);
}

TEST_F(SdlBackendTest, WaitReturnsWhenAKeyArrivesOrAtTheDeadline) {
  SdlBackend backend;
  KeyQueue keys;
  Micros deadline = backend.Now() + 150 * kMillis;
  backend.WaitForEvents(deadline, keys);
  EXPECT_GE(backend.Now(), deadline);
  EXPECT_TRUE(keys.Empty());

  auto sending = std::async(std::launch::async, [] { PressKeys("b"); });
  backend.WaitForEvents(kForever, keys);  // returns: a key came
  sending.get();
  EXPECT_EQ(Drain(keys), std::vector<std::string>{"b"});
}

TEST_F(SdlBackendTest, ClosingTheWindowStopsTheProgram) {
  SdlBackend backend;
  KeyQueue keys;
  SDL_Event quit{};
  quit.type = SDL_QUIT;
  SDL_PushEvent(&quit);
  EXPECT_THROW(backend.WaitForEvents(kForever, keys), StopProgram);
}

// A game controller of SDL's own making, plugged in for as long as it lives; its buttons are
// numbered as SDL's game-controller buttons.
class VirtualController {
 public:
  VirtualController()
      : id_(SDL_JoystickGetDeviceInstanceID(SDL_JoystickAttachVirtual(
            SDL_JOYSTICK_TYPE_GAMECONTROLLER, 6, SDL_CONTROLLER_BUTTON_DPAD_RIGHT + 1, 0))) {}
  ~VirtualController() { Unplug(); }

  // The controller as the program opened it; null while it is not open.
  SDL_Joystick* Opened() const { return SDL_JoystickFromInstanceID(id_); }
  void Set(SDL_GameControllerButton button, bool down) {
    SDL_JoystickSetVirtualButton(Opened(), button, down ? 1 : 0);
  }
  void Unplug() {
    for (int index = 0; index < SDL_NumJoysticks(); ++index) {
      if (SDL_JoystickGetDeviceInstanceID(index) == id_) {
        SDL_JoystickDetachVirtual(index);
      }
    }
  }

 private:
  SDL_JoystickID id_;
};

TEST_F(SdlBackendTest, ControllerButtonsGiveKeysAndControllersComeAndGo) {
  SdlBackend backend;
  KeyQueue keys;
  TakeEventsFor(backend, keys, 50);
  auto controller = std::make_unique<VirtualController>();
  TakeEventsFor(backend, keys, 50);
  ASSERT_NE(controller->Opened(), nullptr);  // opened as it was plugged in

  const SDL_GameControllerButton buttons[] = {
      SDL_CONTROLLER_BUTTON_DPAD_UP,   SDL_CONTROLLER_BUTTON_DPAD_DOWN,
      SDL_CONTROLLER_BUTTON_DPAD_LEFT, SDL_CONTROLLER_BUTTON_DPAD_RIGHT,
      SDL_CONTROLLER_BUTTON_A,         SDL_CONTROLLER_BUTTON_B,
      SDL_CONTROLLER_BUTTON_X,         SDL_CONTROLLER_BUTTON_START,
      SDL_CONTROLLER_BUTTON_BACK};
  for (auto button : buttons) {
    controller->Set(button, true);
    TakeEventsFor(backend, keys, 20);
    controller->Set(button, false);
    TakeEventsFor(backend, keys, 20);
  }
  std::vector<std::string> expected = {keys::kUp,    keys::kDown, keys::kLeft,  keys::kRight,
                                       keys::kSpace, keys::kTab,  keys::kEnter, keys::kEscape};
  EXPECT_EQ(Drain(keys), expected);

  // Unplugged while Left is held: closed, and Left stops repeating; another one plugged in works.
  controller->Set(SDL_CONTROLLER_BUTTON_DPAD_LEFT, true);
  TakeEventsFor(backend, keys, 20);
  controller.reset();
  TakeEventsFor(backend, keys, 400);
  EXPECT_EQ(Drain(keys), std::vector<std::string>{keys::kLeft});
  controller = std::make_unique<VirtualController>();
  TakeEventsFor(backend, keys, 50);
  ASSERT_NE(controller->Opened(), nullptr);
  controller->Set(SDL_CONTROLLER_BUTTON_START, true);
  TakeEventsFor(backend, keys, 20);
  EXPECT_EQ(Drain(keys), std::vector<std::string>{keys::kEnter});
}

TEST_F(SdlBackendTest, AHeldDirectionRepeatsThroughTheWaitUntilReleased) {
  SdlBackend backend;
  KeyQueue keys;
  VirtualController controller;
  TakeEventsFor(backend, keys, 50);
  ASSERT_NE(controller.Opened(), nullptr);
  controller.Set(SDL_CONTROLLER_BUTTON_DPAD_DOWN, true);
  Micros pressed = backend.Now();
  std::vector<Micros> times;  // when each key came, from the press
  // The press, the first repeat after 250 ms, then one every 33 ms at most: ten keys, each waking
  // the wait, however slow the machine (30 s only guard against a hang).
  while (times.size() < 10 && backend.Now() < pressed + 30 * kMicrosPerSecond) {
    backend.WaitForEvents(pressed + 30 * kMicrosPerSecond, keys);
    for (const std::string& key : Drain(keys)) {
      EXPECT_EQ(key, keys::kDown);
      times.push_back(backend.Now() - pressed);
    }
  }
  ASSERT_GE(times.size(), 10u);
  EXPECT_LT(times[0], 250 * kMillis);
  EXPECT_GE(times[1], 250 * kMillis);
  // Each repeat comes 33 ms after the one before was due at the earliest; a key taken late
  // by a busy machine may come closer to the next one, never ahead of this schedule.
  for (std::size_t i = 2; i < times.size(); ++i) {
    EXPECT_GE(times[i], 250 * kMillis + static_cast<Micros>(i - 1) * 33 * kMillis) << i;
  }

  controller.Set(SDL_CONTROLLER_BUTTON_DPAD_DOWN, false);
  TakeEventsFor(backend, keys, 20);
  Drain(keys);
  Micros released = backend.Now();
  backend.WaitForEvents(released + 300 * kMillis, keys);  // no repeat wakes it any more
  EXPECT_GE(backend.Now(), released + 300 * kMillis);
  EXPECT_TRUE(keys.Empty());
}

// A key chosen for the pause pauses and resumes as Pause does, and never reaches the program:
// held, it pauses once (its repeats neither resume nor type). Pause, chosen for another action,
// is then a key like the others.
TEST_F(SdlBackendTest, AChosenPauseKeyPausesOnceHeldAndPauseBecomesAKey) {
  SdlBackend backend;
  backend.SetPauseKeys({"p"});
  KeyQueue keys;
  TakeEventsFor(backend, keys, 100);
  using Clock = std::chrono::steady_clock;
  // The title once it reads `title`; the 30 s only guard against a hang.
  auto titleOnceShown = [](const std::string& title) {
    const auto end = Clock::now() + std::chrono::seconds(30);
    while (WindowTitle() != title && Clock::now() < end) {
    }
    return WindowTitle();
  };
  std::string paused, resumed;
  int runningWhileHeld = 0;  // how often the title said the program ran while p was held
  SendWhileWaiting(
      backend, keys,
      [&] {
        HoldKey("p", true);
        paused = titleOnceShown("Stakblok (paused)");
        for (const auto end = Clock::now() + std::chrono::milliseconds(1500); Clock::now() < end;) {
          runningWhileHeld += WindowTitle() == "Stakblok" ? 1 : 0;
        }
        HoldKey("p", false);
        PressKeys("p");
        resumed = titleOnceShown("Stakblok");
        PressKeys("Pause b");
      },
      2);
  EXPECT_EQ(paused, "Stakblok (paused)");
  EXPECT_EQ(runningWhileHeld, 0);
  EXPECT_EQ(resumed, "Stakblok");
  EXPECT_EQ(Drain(keys), (std::vector<std::string>{kPauseKey, "b"}));
}

TEST_F(SdlBackendTest, WritesTheBenchmarksTimingLogOnlyWhenAsked) {
  auto log = std::filesystem::temp_directory_path() /
             ("stakblok-timing-" + std::to_string(getpid()) + ".log");
  setenv("STAKBLOK_TIMING_LOG", log.c_str(), 1);
  {
    SdlBackend backend;  // opens the log: "video"; shows its window: "shown"
    KeyQueue keys;
    SendWhileWaiting(
        backend, keys, [] { PressKeys("a"); }, 1);  // "key"
    Screen screen;
    screen.SetPixel(0, 0, 15);
    backend.Present(screen);  // "present"
  }
  unsetenv("STAKBLOK_TIMING_LOG");
  std::ifstream in(log);
  std::vector<std::string> lines;
  long long previous = 0;
  for (std::string what; in >> what;) {
    long long at = 0;
    in >> at;
    EXPECT_GE(at, previous) << what;
    previous = at;
    lines.push_back(what);
  }
  ASSERT_GE(lines.size(), 4u);
  EXPECT_EQ(lines[0], "video");
  EXPECT_EQ(lines[1], "shown");
  EXPECT_EQ(std::count(lines.begin(), lines.end(), "key"), 1);
  EXPECT_EQ(lines.back(), "present");  // after the key, and after any repaint for the window's sake
  std::filesystem::remove(log);
  // The variable unset, nothing is written.
  SdlBackend backend;
  EXPECT_FALSE(std::filesystem::exists(log));
}

// A screen with a different colour in every pixel neighbourhood.
Screen PatternScreen() {
  Screen screen;
  for (int y = 0; y < Screen::kHeight; ++y) {
    for (int x = 0; x < Screen::kWidth; ++x) {
      screen.SetPixel(x, y, static_cast<std::uint8_t>((x / 3 + y * 7) % 248));
    }
  }
  return screen;
}

// Compares the window with the screen shown in the given area, black around it.
void ExpectWindowShows(const Capture& window, const Screen& screen, int left, int top, int width,
                       int height) {
  for (int y = 0; y < window.height; ++y) {
    for (int x = 0; x < window.width; ++x) {
      int px = x - left, py = y - top;
      bool inside = px >= 0 && px < width && py >= 0 && py < height;
      std::uint32_t expected =
          inside ? RgbOf(screen.Pixel(px * Screen::kWidth / width, py * Screen::kHeight / height))
                 : 0;
      ASSERT_EQ(window.At(x, y), expected) << "window pixel " << x << "," << y;
    }
  }
}

// The server shares no memory with the program: frames go through the connection.
class SdlBackendWithoutSharedMemoryTest : public SdlBackendTest {
 protected:
  SdlBackendWithoutSharedMemoryTest() : SdlBackendTest(false) {}
};

void SdlBackendTest::ExpectTheScreenAt4By3AndWhatChanged() {
  SdlBackend backend;
  KeyQueue keys;
  TakeEventsFor(backend, keys, 100);
  Screen screen = PatternScreen();
  backend.Present(screen);
  screen.ClearChanged();
  screen.FillRect(100, 50, 103, 52, 40);
  screen.SetPixel(319, 199, 14);
  backend.Present(screen);
  TakeEventsFor(backend, keys, 50);
  Capture window = CaptureWindow();
  ASSERT_EQ(window.width, 1280);  // the largest multiple of 320 x 240 in 1280 x 1024
  ASSERT_EQ(window.height, 960);
  ExpectWindowShows(window, screen, 0, 0, 1280, 960);

  // A window of 1000 x 600 shows the picture at 800 x 600 in the middle, black at the sides.
  SendWhileWaiting(backend, keys, [] { ResizeWindow(1000, 600); });
  window = CaptureWindow();
  ASSERT_EQ(window.width, 1000);
  ExpectWindowShows(window, screen, 100, 0, 800, 600);
}

TEST_F(SdlBackendTest, ShowsTheScreenAt4By3AndUpdatesWhatChanged) {
  ExpectTheScreenAt4By3AndWhatChanged();
}

TEST_F(SdlBackendWithoutSharedMemoryTest, ShowsTheScreenAt4By3AndUpdatesWhatChanged) {
  ExpectTheScreenAt4By3AndWhatChanged();
}

TEST_F(SdlBackendTest, TheFirstFrameShowsWholeBeforeTheWindowIsEverRepainted) {
  SdlBackend backend;  // no events taken: the window is as the display first showed it
  Screen screen;
  screen.FillRect(100, 50, 103, 52, 40);
  screen.SetPixel(319, 199, 14);
  backend.Present(screen);
  ExpectWindowShows(CaptureWindow(), screen, 0, 0, 1280, 960);
}

// While paused the program's time stands still and its screen shows dimmed under "PAUSED"; the
// key that resumes never reaches it. Hiding the window pauses too, until a key.
TEST_F(SdlBackendTest, PausesUntilAKeyThatTheProgramNeverGets) {
  SdlBackend backend;
  KeyQueue keys;
  Screen screen = PatternScreen();
  backend.Present(screen);
  TakeEventsFor(backend, keys, 100);
  struct Pause {
    std::function<void()> start;
    const char* resume;
  };
  // A held Pause key pauses once: its repeats do not resume.
  auto holdPause = [] {
    HoldKey("Pause", true);
    std::this_thread::sleep_for(std::chrono::milliseconds(1500));
    HoldKey("Pause", false);
  };
  const Pause pauses[] = {{[] { PressKeys("Pause"); }, "Pause"},
                          {[] { PressKeys("Pause"); }, "Escape"},
                          {[] { HideWindow(true); }, "space"},
                          {holdPause, "Left"}};
  const Screen dimmed = PausedPicture(screen.Pixels());
  using Clock = std::chrono::steady_clock;
  auto micros = [](Clock::duration d) {
    return std::chrono::duration_cast<std::chrono::microseconds>(d).count();
  };
  for (const Pause& pause : pauses) {
    std::string title;
    Capture paused;
    Clock::duration stood{};  // from the paused title's first sight to the resuming key
    Micros before = backend.Now();
    auto started = Clock::now();
    SendWhileWaiting(
        backend, keys,
        [&] {
          pause.start();
          // The title changes once the program has taken the pause, and the window shown again is
          // painted once it has handled its showing; the 30 s only guard against a hang.
          auto end = Clock::now() + std::chrono::seconds(30);
          while (WindowTitle() != "Stakblok (paused)" && Clock::now() < end) {
          }
          auto seen = Clock::now();
          HideWindow(false);
          std::this_thread::sleep_for(std::chrono::milliseconds(300));
          do {
            paused = CaptureWindow();
          } while (paused.At(640, 480) != RgbOf(dimmed.Pixel(160, 100)) && Clock::now() < end);
          title = WindowTitle();
          stood = Clock::now() - seen;
          // The resuming key and the next come in at once, as from a quick hand: the second
          // is the program's.
          PressKeys(std::string("--delay 0 ") + pause.resume + " b");
        },
        1);
    Micros machine = micros(Clock::now() - started);
    EXPECT_EQ(title, "Stakblok (paused)") << pause.resume;
    // The program's time ran at most while it was not seen paused (a millisecond for the
    // clocks' steps); a clock that ran on through the pause would be 0.3 s ahead or more.
    EXPECT_LE(backend.Now() - before, machine - micros(stood) + kMillis) << pause.resume;
    EXPECT_EQ(Drain(keys), std::vector<std::string>{"b"}) << pause.resume;
    EXPECT_EQ(WindowTitle(), "Stakblok");
    ASSERT_EQ(paused.width, 1280);
    ExpectWindowShows(paused, dimmed, 0, 0, 1280, 960);
    ExpectWindowShows(CaptureWindow(), screen, 0, 0, 1280, 960);
  }
}

// The samples the disk driver wrote: 48 kHz mono floats.
std::vector<float> ReadSamples(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::vector<float> samples;
  float sample;
  while (in.read(reinterpret_cast<char*>(&sample), sizeof sample)) {
    samples.push_back(sample);
  }
  return samples;
}

TEST_F(SdlBackendTest, EachNoteAfterASilenceOpensTheDeviceSoundsWholeAndClosesItAgain) {
  // SDL's disk driver writes what the device plays to a file, in real time, anew at each opening.
  auto file = std::filesystem::temp_directory_path() /
              ("stakblok-audio-" + std::to_string(getpid()) + ".raw");
  setenv("SDL_AUDIODRIVER", "disk", 1);
  setenv("SDL_DISKAUDIOFILE", file.c_str(), 1);
  SdlBackend backend;
  KeyQueue keys;
  auto& audio = dynamic_cast<SoundGate&>(backend.Audio());
  EXPECT_EQ(audio.CloseDue(), kForever);  // no device before the first note
  for (double frequency : {1000.0, 2000.0}) {
    audio.QueueTone({SecondsFromMicros(backend.Now()), 0.2, frequency});
    EXPECT_NE(audio.CloseDue(), kForever);
    TakeEventsFor(backend, keys, 1500);  // the note, then the silence before closing
    EXPECT_EQ(audio.CloseDue(), kForever) << frequency;

    std::vector<float> samples = ReadSamples(file);
    auto sounding = [](float s) { return std::fabs(s) > 1e-3f; };
    auto first = std::find_if(samples.begin(), samples.end(), sounding);
    auto last = std::find_if(samples.rbegin(), samples.rend(), sounding).base();
    ASSERT_NE(first, samples.end()) << frequency;
    double start = static_cast<double>(first - samples.begin()) / 48000;
    double length = static_cast<double>(last - first) / 48000;
    EXPECT_LT(start, 0.05) << frequency;  // no later than the device's small buffer
    EXPECT_NEAR(length, 0.2, 0.005) << frequency;
    int rises = 0;
    for (auto s = first + 1; s < last; ++s) {
      rises += *(s - 1) <= 0 && *s > 0;
    }
    EXPECT_NEAR(rises / length, frequency, frequency * 0.02);
  }
  std::filesystem::remove(file);
}

TEST_F(SdlBackendTest, WithoutASoundDeviceNotesAreDropped) {
  setenv("SDL_AUDIODRIVER", "no-such-driver", 1);
  SdlBackend backend;
  auto& audio = dynamic_cast<SoundGate&>(backend.Audio());
  audio.QueueTone({SecondsFromMicros(backend.Now()), 0.2, 1000});
  EXPECT_EQ(audio.CloseDue(), kForever);
}

}  // namespace
}  // namespace stakblok
