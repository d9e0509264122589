#pragma once

#include <cmath>

namespace stakblok {

// Every number of the program is a float; where one becomes an index, a row, a column, a pixel
// or a colour it is rounded to the nearest integer with ties to even (0.5 -> 0, 1.5 -> 2).
// Values beyond the int range (or NaN) are clamped instead of overflowing.
inline int RoundToInt(float value) {
  if (std::isnan(value)) {
    return 0;
  }
  constexpr float kLimit = 1073741824.0f;  // 2^30
  if (value >= kLimit) {
    return static_cast<int>(kLimit);
  }
  if (value <= -kLimit) {
    return -static_cast<int>(kLimit);
  }
  return static_cast<int>(std::nearbyint(value));
}

}  // namespace stakblok
