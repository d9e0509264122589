#pragma once

#include <array>
#include <cstdint>

#include "platform/screen.h"

namespace stakblok {

// What a backend shows while the program is paused: the program's last picture dimmed to half
// its brightness, with "PAUSED" in white on a black band across the middle. The program's own
// screen is left as it was.
Screen PausedPicture(const std::array<std::uint8_t, Screen::kWidth * Screen::kHeight>& shown);

}  // namespace stakblok
