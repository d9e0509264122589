#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <future>
#include <string>
#include <vector>

#include "platform/keys.h"
#include "platform/palette.h"
#include "platform/sdl/sdl_backend.h"
#include "virtual_display.h"

namespace stakblok {
namespace {

constexpr Micros kMillis = 1000;

class SdlBackendTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!display_.Available())
      GTEST_SKIP() << "needs Xvfb, xdotool and xwd";
  }
  void TearDown() override { unsetenv("SDL_AUDIODRIVER"); }

  // Takes events for `millis` of program time.
  static void TakeEventsFor(SdlBackend& backend, KeyQueue& keys, Micros millis) {
    Micros end = backend.Now() + millis * kMillis;
    while (backend.Now() < end)
      backend.WaitForEvents(end, keys);
  }

  // Runs `send` (xdotool, another process) while taking events, as a program waiting for keys
  // does, then takes events for a little longer.
  static void SendWhileWaiting(SdlBackend& backend, KeyQueue& keys,
                               const std::function<void()>& send) {
    auto sending = std::async(std::launch::async, send);
    while (sending.wait_for(std::chrono::seconds(0)) != std::future_status::ready) {
      backend.WaitForEvents(backend.Now() + 20 * kMillis, keys);
    }
    sending.get();
    TakeEventsFor(backend, keys, 200);
  }

  VirtualDisplay display_;
};

std::vector<std::string> Drain(KeyQueue& keys) {
  std::vector<std::string> result;
  while (!keys.Empty())
    result.push_back(keys.Pop());
  return result;
}

std::uint32_t RgbOf(std::uint8_t index) {
  Rgb colour = DefaultPalette()[index];
  return std::uint32_t{colour.red} << 16 | std::uint32_t{colour.green} << 8 | colour.blue;
}

TEST_F(SdlBackendTest, EachPressAndCharacterGivesOneKeyAndWindowKeysNone) {
  SdlBackend backend;
  KeyQueue keys;
  TakeEventsFor(backend, keys, 100);
  SendWhileWaiting(backend, keys, [] {
    PressKeys("space Return Up KP_Left a Tab BackSpace Escape");
    TypeText("\xC3\xA9 x");  // xdotool maps a spare key to the letter for as long as it types
    PressKeys("F11 z");
  });
  std::vector<std::string> expected = {
      keys::kSpace,     keys::kEnter,  keys::kUp, keys::kLeft,  "a", keys::kTab,
      keys::kBackspace, keys::kEscape, "\x82",    keys::kSpace, "x", "z"};
  EXPECT_EQ(Drain(keys), expected);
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

TEST_F(SdlBackendTest, ShowsTheScreenAt4By3AndUpdatesWhatChanged) {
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

// The samples the disk driver wrote: 48 kHz mono floats.
std::vector<float> ReadSamples(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::vector<float> samples;
  float sample;
  while (in.read(reinterpret_cast<char*>(&sample), sizeof sample))
    samples.push_back(sample);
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
  auto& audio = dynamic_cast<SdlAudio&>(backend.Audio());
  EXPECT_EQ(audio.CloseDue(), kForever);  // no device before the first note
  for (double frequency : {1000.0, 2000.0}) {
    audio.QueueTone({SecondsFromMicros(backend.Now()), 0.2, frequency});
    EXPECT_NE(audio.CloseDue(), kForever);
    TakeEventsFor(backend, keys, 1500);  // the note, then a second of silence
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
    for (auto s = first + 1; s < last; ++s)
      rises += *(s - 1) <= 0 && *s > 0;
    EXPECT_NEAR(rises / length, frequency, frequency * 0.02);
  }
  std::filesystem::remove(file);
}

TEST_F(SdlBackendTest, WithoutASoundDeviceNotesAreDropped) {
  setenv("SDL_AUDIODRIVER", "no-such-driver", 1);
  SdlBackend backend;
  auto& audio = dynamic_cast<SdlAudio&>(backend.Audio());
  audio.QueueTone({SecondsFromMicros(backend.Now()), 0.2, 1000});
  EXPECT_EQ(audio.CloseDue(), kForever);
}

}  // namespace
}  // namespace stakblok
