#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "app/headless_machine.h"
#include "app/headless_script.h"

namespace stakblok {

// 25 lines of 40 characters in UTF-8: the character last printed in each text cell, a blank
// where none was printed since the last clear.
std::string ScreenText(const Screen& screen);

// One line per note: start (seconds of program time), frequency (Hz), duration (seconds).
std::string SoundLogText(const std::vector<Tone>& tones);

// Writes the screen or the notes sounded so far; false when the file cannot be written.
bool WriteOutput(OutputKind kind, HeadlessMachine& machine, const std::filesystem::path& file);

}  // namespace stakblok
