#pragma once

#include <array>
#include <cstdint>

namespace stakblok {

// One 8 x 8 glyph: eight rows from the top, bit 7 of each row is the leftmost pixel.
using Glyph = std::array<std::uint8_t, 8>;

// The glyph of every code-page-437 code point.
const Glyph& GlyphFor(std::uint8_t character);

}  // namespace stakblok
