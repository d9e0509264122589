#pragma once

namespace stakblok {

// Seconds between two automatic falls at `level`: 1.05 - 0.05 x level, in 32-bit floats.
inline float FallDelayFor(float level) {
  return 1.05f - 0.05f * level;
}

}  // namespace stakblok
