#pragma once

#include <cstdint>
#include <vector>

namespace stakblok {

struct IconPixel {
  std::uint8_t red = 0, green = 0, blue = 0, alpha = 0;
  bool operator==(const IconPixel&) const = default;
};

// The Stakblok icon: a yellow T piece falling towards the one gap in a small stack, every cell a
// bevelled block in the game's own solid style and palette colours, on a clear background.
// `size` x `size` pixels, row by row from the top.
std::vector<IconPixel> DrawGameIcon(int size);

}  // namespace stakblok
