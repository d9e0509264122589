#pragma once

#include <array>
#include <cstdint>

namespace stakblok {

struct Rgb {
  std::uint8_t red, green, blue;
};

// The standard VGA default 256-colour palette, its 6-bit DAC values scaled to 8 bits.
const std::array<Rgb, 256>& DefaultPalette();

}  // namespace stakblok
