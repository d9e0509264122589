#include "platform/palette.h"

namespace stakblok {
namespace {

using Palette = std::array<Rgb, 256>;

// The VGA DAC holds 6-bit levels (0 to 63); the screen shows 8-bit ones. 63 is odd, so
// v * 255 / 63 never falls on a half and the integer rounding below is exact.
constexpr Rgb ScaledColour(int red, int green, int blue) {
  auto scale = [](int level) { return static_cast<std::uint8_t>((level * 255 + 31) / 63); };
  return {scale(red), scale(green), scale(blue)};
}

// The 16 text-mode colours: bit 0 blue, bit 1 green, bit 2 red, bit 3 bright. Dark yellow
// (index 6) is brown, its green at the bright level's step.
constexpr void FillTextColours(Palette& palette) {
  for (int index = 0; index < 16; ++index) {
    int bright = (index & 8) != 0 ? 0x15 : 0;
    auto level = [&](int bit) { return ((index & bit) != 0 ? 0x2A : 0) + bright; };
    palette[index] = ScaledColour(level(4), level(2), level(1));
  }
  palette[6] = ScaledColour(0x2A, 0x15, 0x00);
}

constexpr void FillGreys(Palette& palette) {
  constexpr int kGreys[16] = {0x00, 0x05, 0x08, 0x0B, 0x0E, 0x11, 0x14, 0x18,
                              0x1C, 0x20, 0x24, 0x28, 0x2D, 0x32, 0x38, 0x3F};
  for (int step = 0; step < 16; ++step) {
    palette[16 + step] = ScaledColour(kGreys[step], kGreys[step], kGreys[step]);
  }
}

// One wheel of 24 hues from blue through magenta, red, yellow, green and cyan back towards
// blue. Each of its six corners has every channel either off or full; between two corners the
// channel that changes walks through the five levels, four steps per sixth of the wheel.
constexpr void FillHueWheel(Palette& palette, int first, const int (&levels)[5]) {
  constexpr int kCorners[7][3] = {{0, 0, 1}, {1, 0, 1}, {1, 0, 0}, {1, 1, 0},
                                  {0, 1, 0}, {0, 1, 1}, {0, 0, 1}};
  for (int hue = 0; hue < 24; ++hue) {
    const int(&from)[3] = kCorners[hue / 4];
    const int(&to)[3] = kCorners[hue / 4 + 1];
    int step = hue % 4;
    auto level = [&](int channel) {
      return levels[from[channel] * 4 + (to[channel] - from[channel]) * step];
    };
    palette[first + hue] = ScaledColour(level(0), level(1), level(2));
  }
}

// Nine wheels: three intensities, each saturated, paler and palest.
constexpr void FillHueWheels(Palette& palette) {
  constexpr int kLevels[9][5] = {
      {0x00, 0x10, 0x1F, 0x2F, 0x3F}, {0x1F, 0x27, 0x2F, 0x37, 0x3F},
      {0x2D, 0x31, 0x36, 0x3A, 0x3F}, {0x00, 0x07, 0x0E, 0x15, 0x1C},
      {0x0E, 0x11, 0x15, 0x18, 0x1C}, {0x14, 0x16, 0x18, 0x1A, 0x1C},
      {0x00, 0x04, 0x08, 0x0C, 0x10}, {0x08, 0x0A, 0x0C, 0x0E, 0x10},
      {0x0B, 0x0C, 0x0D, 0x0F, 0x10},
  };
  for (int wheel = 0; wheel < 9; ++wheel) {
    FillHueWheel(palette, 32 + 24 * wheel, kLevels[wheel]);
  }
}

// Entries 248 to 255 stay black.
constexpr Palette BuildDefaultPalette() {
  Palette palette{};
  FillTextColours(palette);
  FillGreys(palette);
  FillHueWheels(palette);
  return palette;
}

constexpr Palette kDefaultPalette = BuildDefaultPalette();

}  // namespace

const std::array<Rgb, 256>& DefaultPalette() {
  return kDefaultPalette;
}

}  // namespace stakblok
