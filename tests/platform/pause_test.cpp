/*
 * Checks the two halves of pausing: the clock that hides paused time from the program, and the
 * picture shown meanwhile. The clock is fed inputs at given machine times and asked what time the
 * program sees. The picture is compared with the frame it was made from, by palette brightness.
 */
#include <gtest/gtest.h>

#include "platform/palette.h"
#include "platform/pause_clock.h"
#include "platform/paused_picture.h"
#include "support/screen_reading.h"

namespace stakblok {
namespace {

using Input = PauseClock::Input;

// Inputs at machine times, and what the program sees: its time at each, and whether the key
// reaches it.
struct PauseCase {
  const char* name;
  std::vector<std::pair<Input, Micros>> inputs;
  // False means that the input was used up by pausing or resuming and doesn't reach the program.
  std::vector<bool> passes;
  std::vector<Micros> programTimes;  // just after each input
  Micros programTimeAt1000;
};

TEST(PauseClockTest, ProgramTimeStandsStillWhilePausedAndTheResumingKeyIsKept) {
  const PauseCase cases[] = {
      {"never paused", {{Input::kOtherKey, 100}}, {true}, {100}, 1000},
      {"Pause, then Pause",
       {{Input::kPause, 100}, {Input::kPause, 400}},
       {false, false},
       {100, 100},
       700},
      {"Pause, then another key, then a key that passes",
       {{Input::kPause, 100}, {Input::kOtherKey, 400}, {Input::kOtherKey, 500}},
       {false, false, true},
       {100, 100, 200},
       700},
      {"hidden, hidden again, shown: only a key resumes",
       {{Input::kHidden, 100}, {Input::kHidden, 300}, {Input::kOtherKey, 900}},
       {false, false, false},
       {100, 100, 100},
       200},
      {"two pauses add up",
       {{Input::kPause, 100}, {Input::kPause, 200}, {Input::kHidden, 300}, {Input::kPause, 600}},
       {false, false, false, false},
       {100, 100, 200, 200},
       600},
  };
  // In the third case the pause lasts from 100 to 400, so program time runs 300 behind from then
  // on: 500 reads as 200, and 1000 as 700.
  for (const PauseCase& tested : cases) {
    PauseClock clock;
    for (std::size_t i = 0; i < tested.inputs.size(); ++i) {
      const auto [input, at] = tested.inputs[i];
      EXPECT_EQ(clock.Take(input, at), tested.passes[i]) << tested.name << ", input " << i;
      EXPECT_EQ(clock.ProgramTime(at), tested.programTimes[i]) << tested.name << ", input " << i;
    }
    EXPECT_EQ(clock.ProgramTime(1000), tested.programTimeAt1000) << tested.name;
    // While paused, many machine times share one program time, so the way back is only checked on
    // a running clock.
    if (!clock.Paused()) {
      EXPECT_EQ(clock.MachineTime(tested.programTimeAt1000), 1000) << tested.name;
    }
  }
}

int Brightness(std::uint8_t index) {
  const Rgb& colour = DefaultPalette()[index];
  return colour.red + colour.green + colour.blue;
}

// The program's last frame dimmed, "PAUSED" on a black band across the middle.
TEST(PausedPictureTest, DimsTheFrameAndWritesPausedOverIt) {
  Screen frame;
  for (int y = 0; y < Screen::kHeight; ++y) {
    for (int x = 0; x < Screen::kWidth; ++x) {
      // The sum reaches 518 and wraps at 256, so the frame uses every palette index.
      frame.SetPixel(x, y, static_cast<std::uint8_t>(x + y));
    }
  }
  const Screen paused = PausedPicture(frame.Pixels());
  // Six letters centred in 40 columns leave 17 blanks on the left, which puts the P in column 18,
  // counted from 1.
  EXPECT_EQ(RowText(paused, 13), Blanks(17) + "PAUSED");
  EXPECT_TRUE(CellShows(paused, 13, 18, 'P', 15));
  for (int x = 120; x < 200; ++x) {
    ASSERT_EQ(paused.Pixel(x, 90), 0) << "the band above the text, at " << x;
  }
  for (int y : {0, 50, 199}) {
    for (int x : {0, 31, 100, 319}) {
      const std::uint8_t shown = frame.Pixel(x, y);
      const int dimmed = Brightness(paused.Pixel(x, y));
      // The dimmed pixel is itself a palette index, so half brightness is only met approximately:
      // 24 per channel, 72 in all. White, at 765, may become anything from 310 to 454.
      EXPECT_LE(dimmed, Brightness(shown) / 2 + 3 * 24) << x << "," << y;
      EXPECT_GE(dimmed, Brightness(shown) / 2 - 3 * 24) << x << "," << y;
    }
  }
  EXPECT_EQ(paused.Pixel(0, 0), 0) << "black stays black";
}

}  // namespace
}  // namespace stakblok
