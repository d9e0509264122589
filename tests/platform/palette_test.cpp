#include <gtest/gtest.h>

#include <algorithm>
#include <array>

#include "platform/palette.h"

namespace stakblok {
namespace {

struct PaletteCase {
  int index;
  Rgb colour;
};

// 8-bit values worked out by hand from the DAC levels: 0x15 -> 85, 0x2A -> 170, 0x3F -> 255,
// 0x10 -> 65, 0x1F -> 125, 0x2F -> 190, 0x18 -> 97, 0x1C -> 113.
TEST(DefaultPalette, HoldsTheColoursTheScreensUse) {
  const std::array<PaletteCase, 21> cases = {{
      {0, {0, 0, 0}},      {6, {170, 85, 0}},   {14, {255, 255, 85}},  {15, {255, 255, 255}},
      {16, {0, 0, 0}},     {23, {97, 97, 97}},  {31, {255, 255, 255}}, {32, {0, 0, 255}},
      {35, {190, 0, 255}}, {36, {255, 0, 255}}, {38, {255, 0, 125}},   {40, {255, 0, 0}},
      {41, {255, 65, 0}},  {44, {255, 255, 0}}, {47, {65, 255, 0}},    {48, {0, 255, 0}},
      {50, {0, 255, 125}}, {52, {0, 255, 255}}, {55, {0, 65, 255}},    {56, {125, 125, 255}},
      {104, {0, 0, 113}},
  }};
  const std::array<Rgb, 256>& palette = DefaultPalette();
  for (const auto& [index, colour] : cases) {
    EXPECT_EQ(palette[index].red, colour.red) << index;
    EXPECT_EQ(palette[index].green, colour.green) << index;
    EXPECT_EQ(palette[index].blue, colour.blue) << index;
  }
}

// Each of the nine wheels has the same hue at the same place: blue at its start, then
// magenta, red, yellow, green and cyan every four entries, and it closes with a bluish entry.
TEST(DefaultPalette, EveryWheelRunsFromBlueThroughTheSameHues) {
  const std::array<Rgb, 256>& palette = DefaultPalette();
  auto brightest = [](Rgb colour) {
    int top = std::max({colour.red, colour.green, colour.blue});
    return std::array<bool, 3>{colour.red == top, colour.green == top, colour.blue == top};
  };
  const std::array<std::array<bool, 3>, 6> corners = {{{false, false, true},
                                                       {true, false, true},
                                                       {true, false, false},
                                                       {true, true, false},
                                                       {false, true, false},
                                                       {false, true, true}}};
  for (int wheel = 0; wheel < 9; ++wheel) {
    int first = 32 + 24 * wheel;
    for (int corner = 0; corner < 6; ++corner) {
      EXPECT_EQ(brightest(palette[first + 4 * corner]), corners[corner]) << first + 4 * corner;
    }
    Rgb last = palette[first + 23];
    EXPECT_GT(last.blue, last.green) << first + 23;
    EXPECT_GT(last.green, last.red) << first + 23;
  }
}

TEST(DefaultPalette, EndsInEightBlacks) {
  const std::array<Rgb, 256>& palette = DefaultPalette();
  for (int index = 248; index < 256; ++index) {
    EXPECT_EQ(palette[index].red + palette[index].green + palette[index].blue, 0) << index;
  }
}

}  // namespace
}  // namespace stakblok
