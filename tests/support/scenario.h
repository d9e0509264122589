#pragma once

#include <filesystem>
#include <functional>
#include <limits>
#include <ostream>
#include <string>
#include <vector>

#include "core/program.h"
#include "game/game_state.h"
#include "platform/platform.h"
#include "platform/virtual/sound_log.h"
#include "platform/virtual/virtual_backend.h"
#include "shell/main_flow.h"
#include "support/temporary_folder.h"

namespace stakblok {

// A whole program on the virtual backend, for scenario tests: schedule keys and checks at
// moments of program time, run a routine (the main flow by default), then look at the screen,
// the sounds and the settings file. The data file lives in a fresh temporary folder that is
// removed with the scenario. Texts are code page 437, as the program's own.
class Scenario {
 public:
  enum class Ending { kReturned, kStopped, kFatal };

  static constexpr double kNoon = kNoonSeconds;

  // `clockSeconds`: the time of day at program time 0.
  explicit Scenario(double clockSeconds = kNoon);
  Scenario(const Scenario&) = delete;
  Scenario& operator=(const Scenario&) = delete;

  Program& GetProgram() { return program_; }
  Platform& GetPlatform() { return platform_; }
  VirtualBackend& GetBackend() { return backend_; }

  // A key pressed `times` times at program time `atSeconds`.
  void Key(double atSeconds, const std::string& key, int times = 1);
  // Each character of `text` pressed at program time `atSeconds`.
  void Type(double atSeconds, const std::string& text);
  // `check` runs at program time `atSeconds`, once the program has acted on everything before.
  void At(double atSeconds, std::function<void()> check);

  // Runs `routine` (the main flow when left out: link stakblok_shell) until it returns, until it
  // would wait past `endSeconds` or wait forever with nothing scheduled (stopped), or until a fatal
  // error.
  Ending Run(const std::function<void(Program&)>& routine,
             double endSeconds = std::numeric_limits<double>::infinity());
  Ending Run(double endSeconds = std::numeric_limits<double>::infinity()) {
    return Run(RunMainFlow, endSeconds);
  }
  // The message of the fatal error that ended the last run.
  const std::string& FatalMessage() const { return fatalMessage_; }
  double NowSeconds() { return platform_.NowSeconds(); }

  // The characters last printed on text row `row` (1 to 25), blanks where none was, trailing
  // blanks removed.
  std::string Row(int row) const;
  // The palette index of the first lit pixel of a text cell, -1 when all its pixels are 0.
  int ColourAt(int row, int column) const;
  int PixelAt(int x, int y) const;

  // The notes sounded so far (none after the backend's sink has been changed).
  std::vector<Tone> PlayedTones();

  const std::filesystem::path& DataFile() const { return program_.dataFile; }
  bool HasFile() const;
  std::string FileBytes() const;
  void WriteFile(const std::string& bytes) const;

  // Compares the screen with golden/<name>.png beside the calling test's source, pixel index by
  // pixel index. With STAKBLOK_UPDATE_GOLDEN=1 in the environment it writes that file instead.
  void ExpectScreenMatchesGolden(const std::string& name,
                                 const char* callerFile = __builtin_FILE()) const;

 private:
  const Screen& GetScreen() const { return platform_.GetScreen(); }

  TemporaryFolder folder_;
  VirtualBackend backend_;
  SoundLog soundLog_;
  Platform platform_;
  Program program_;
  std::string fatalMessage_;
};

// Whether STAKBLOK_UPDATE_GOLDEN=1 is in the environment: the tests then write their expected
// screens and replay records instead of comparing with them.
bool UpdatingGoldens();

// Program time in microseconds, for scheduling; infinity is kForever.
Micros MicrosFromSeconds(double seconds);

std::ostream& operator<<(std::ostream& out, Scenario::Ending ending);

}  // namespace stakblok
