/*
 * Turns the headless runner's arguments into a HeadlessOptions, or throws BadInput with a message
 * for the user. Arguments are read as pairs of option and value; paths are only stored, but a
 * clock time is parsed and a script is read on the spot, so their mistakes surface before a run
 * begins. Combinations that exclude each other are checked after the last pair, so the order of
 * the options does not matter.
 */
#include "app/headless_options.h"
#include "platform/program_system.h"

#include "app/standard_options.h"

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <system_error>

namespace stakblok {
namespace {

BadInput BadClock(std::string_view text) {
  return BadInput("bad clock \"" + std::string(text) + "\" (HH:MM:SS.cc)");
}

// Reads exactly two digits at `text[at]`, at most `most`.
int ReadTwoDigits(std::string_view text, std::size_t at, int most) {
  const auto IsDigit = [&](std::size_t i) { return text[i] >= '0' && text[i] <= '9'; };
  // The size is tested first, so that no digit is looked up past the end of the text.
  if (text.size() < at + 2 || !IsDigit(at) || !IsDigit(at + 1)) {
    throw BadClock(text);
  }
  const int value = (text[at] - '0') * 10 + (text[at + 1] - '0');
  if (value > most) {
    throw BadClock(text);
  }
  return value;
}

Script ReadScriptFile(const std::string& name) {
  if (name == "-") {
    return ReadScript(std::cin);
  }
  // Opening a folder can succeed on some systems and fail only when read, hence the separate test.
  // With an error code is_directory reports a missing file as false, which leaves it to the open
  // below.
  std::error_code error;
  if (std::filesystem::is_directory(PathFromUtf8(name), error)) {
    throw BadInput("cannot read the script " + name + ": it is a folder");
  }
  // Cleared so that an old error is not reported as the reason; EIO stands in when the library
  // sets none.
  errno = 0;
  std::ifstream file(PathFromUtf8(name), std::ios::binary);
  if (!file) {
    const int reason = errno != 0 ? errno : EIO;
    throw BadInput("cannot read the script " + name + ": " + std::strerror(reason));
  }
  try {
    return ReadScript(file);
  } catch (const BadInput& problem) {
    throw BadInput(name + ": " + problem.what());
  }
}

}  // namespace

Micros ReadClock(std::string_view text) {
  const bool withHundredths = text.size() == 11;
  if ((text.size() != 8 && !withHundredths) || text[2] != ':' || text[5] != ':' ||
      (withHundredths && text[8] != '.')) {
    throw BadClock(text);
  }
  const int hours = ReadTwoDigits(text, 0, 23);
  const int minutes = ReadTwoDigits(text, 3, 59);
  const int seconds = ReadTwoDigits(text, 6, 59);
  const int hundredths = withHundredths ? ReadTwoDigits(text, 9, 99) : 0;
  // 13:45:10.25 gives 49510 seconds, so 4951025 hundredths; the latest time, 23:59:59.99, gives
  // 8639999, well within a 32-bit int.
  const Micros centiseconds = ((hours * 60 + minutes) * 60 + seconds) * 100 + hundredths;
  return centiseconds * (kMicrosPerSecond / 100);
}

HeadlessOptions ReadCommandLine(const std::vector<std::string>& arguments) {
  HeadlessOptions options;
  bool clockGiven = false;
  // A value is taken without a look at its form, and a repeated option overwrites the earlier
  // value.
  for (std::size_t i = 0; i < arguments.size(); i += 2) {
    const std::string& option = arguments[i];
    if (IsHelpOption(option) || IsVersionOption(option)) {
      throw BadInput(option + " goes alone");
    }
    if (i + 1 == arguments.size()) {
      throw BadInput(option.rfind("--", 0) == 0 ? option + " needs a value"
                                                : "unexpected argument " + option);
    }
    const std::string& value = arguments[i + 1];
    if (option == "--clock") {
      options.startTimeOfDay = ReadClock(value);
    } else if (option == "--script") {
      options.script = ReadScriptFile(value);
    } else if (option == "--screenshot") {
      options.screenshot = PathFromUtf8(value);
    } else if (option == "--dump") {
      options.dump = PathFromUtf8(value);
    } else if (option == "--text") {
      options.text = PathFromUtf8(value);
    } else if (option == "--sound-log") {
      options.soundLog = PathFromUtf8(value);
    } else if (option == "--settings") {
      options.dataFile = PathFromUtf8(value);
      options.settingsGiven = true;
    } else if (option == "--replay") {
      options.replay = PathFromUtf8(value);
    } else if (option == "--extras") {
      options.extras = PathFromUtf8(value);
    } else {
      throw BadInput("unknown option " + option);
    }
    // Kept apart because startTimeOfDay has a default, so its value cannot tell whether --clock
    // was given.
    clockGiven = clockGiven || option == "--clock";
  }
  if (clockGiven && !options.replay.empty()) {
    throw BadInput("--clock cannot go with --replay: a replay brings its own clock");
  }
  if (!options.extras.empty() && !options.replay.empty()) {
    throw BadInput("--extras cannot go with --replay: a replay brings its own extras");
  }
  return options;
}

}  // namespace stakblok
