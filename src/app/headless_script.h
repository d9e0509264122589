#pragma once

#include <filesystem>
#include <istream>
#include <stdexcept>
#include <string>
#include <variant>
#include <vector>

#include "platform/time.h"

namespace stakblok {

// A command line or a script the headless runner cannot use; the runner ends with status 2.
struct BadInput : std::runtime_error {
  using std::runtime_error::runtime_error;
};

// What the runner can write about the screen and the sound.
enum class OutputKind { kScreenshot, kDump, kText, kSoundLog };

struct KeyPress {
  std::string key;  // in ReadKey form
};

struct OutputRequest {
  OutputKind kind;
  std::filesystem::path file;
};

// One thing the script does at a moment of program time.
struct ScriptStep {
  Micros at = 0;
  std::variant<KeyPress, OutputRequest> action;
};

struct Script {
  std::vector<ScriptStep> steps;
  Micros end = 0;  // the program time the script has reached after its last line
};

// Reads a headless script, one command a line:
//   wait S          lets S seconds pass (decimals allowed)
//   key NAME [N]    presses a key N times (Enter Escape Space Tab Backspace Up Down Left Right,
//                   F2, or one printable character; Pause pauses and resumes the program, whose
//                   time then stands still while the script's goes on)
//   type TEXT       presses each character of the rest of the line (UTF-8, as code page 437)
//   shot FILE.png, dump FILE, text FILE   write the screen at that moment
// A line whose first word starts with "#" is a comment, and so is the rest of a line from a
// word starting with "#" after the command's words (the key NAME "#" and the text of type are
// taken as they are). A script holds at most 1,000,000 keys and outputs in all, and lines of
// at most 1,000,000 characters. Throws BadInput naming the line of the first bad one.
Script ReadScript(std::istream& in);

}  // namespace stakblok
