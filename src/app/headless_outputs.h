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

// Writes the screen (a PNG, a dump or text) or the notes sounded so far with WriteOutputFile;
// returns "" once written, else why not.
std::string WriteOutput(OutputKind kind, HeadlessMachine& machine,
                        const std::filesystem::path& file);

}  // namespace stakblok
