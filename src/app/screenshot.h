#pragma once

#include <array>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>

#include "platform/screen.h"

namespace stakblok {

// The screen's palette indices, row by row from the top.
using ScreenPixels = std::array<std::uint8_t, Screen::kWidth * Screen::kHeight>;

// The pixels as a 320 x 200 palette PNG in the default palette's colours, so that the file keeps
// the exact indices; empty when it cannot be made.
std::string ScreenshotBytes(const ScreenPixels& pixels);
// Writes ScreenshotBytes with WriteOutputFile. Returns false when the file cannot be written.
bool WriteScreenshot(const ScreenPixels& pixels, const std::filesystem::path& file);

// Reads back the indices of a PNG written by WriteScreenshot; nothing when the file is missing,
// unreadable, or not a 320 x 200 palette image.
std::optional<ScreenPixels> ReadScreenshot(const std::filesystem::path& file);

}  // namespace stakblok
