// Any bytes as a script of the headless runner and as its --clock value. The reader either
// refuses the script with a message or gives steps in the order of program time, none after the
// time the script reaches, each key in ReadKey form or the backend's Pause key; a clock it takes
// lies within the day.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <sstream>
#include <string>
#include <string_view>

#include "app/headless_options.h"
#include "app/headless_script.h"
#include "platform/pause_clock.h"

namespace stakblok {
namespace {

void Require(bool condition) {
  if (!condition) {
    std::abort();
  }
}

void CheckScript(const std::string& text) {
  std::istringstream in(text);
  Script script;
  try {
    script = ReadScript(in);
  } catch (const BadInput& problem) {
    Require(std::string_view(problem.what()).starts_with("line "));
    return;
  }
  Micros previous = 0;
  for (const ScriptStep& step : script.steps) {
    Require(step.at >= previous && step.at <= script.end);
    previous = step.at;
    if (const auto* press = std::get_if<KeyPress>(&step.action)) {
      Require(press->key.size() == 1 || (press->key.size() == 2 && press->key[0] == '\0') ||
              press->key == kPauseKey);
    }
  }
}

void CheckClock(std::string_view text) {
  try {
    const Micros timeOfDay = ReadClock(text);
    Require(timeOfDay >= 0 && timeOfDay < kMicrosPerDay);
  } catch (const BadInput&) {
  }
}

}  // namespace
}  // namespace stakblok

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  stakblok::CheckScript(text);
  stakblok::CheckClock(text);
  return 0;
}
