#pragma once

#include <ctime>
#include <functional>
#include <string>

#include "core/game_watch.h"
#include "core/program.h"
#include "recording/replay_text.h"

namespace stakblok {

// Records every pass of the main flow and keeps the replay of each one in which a game was
// played in the replay folder beside the settings file (replay_shelf.h), through the program's
// file operations; at its first start it clears what killed copies left there. A replay that
// cannot be kept is said on standard error and let go: the game goes on as if nothing had
// happened.
class GameRecorder : public GameWatch {
 public:
  // The local time now; the system's by default.
  using LocalTime = std::function<std::tm()>;
  explicit GameRecorder(LocalTime localTime = SystemLocalTime);

  void MainFlowStarting(Program& program) override;
  void SettingsRead(Program& program) override;
  void GameStarting(Program& program) override;
  void PieceLocked(Program& program) override;
  void GameEnding(Program& program) override;
  // The program ends (it quit, was stopped or failed): keeps the game it was playing.
  void ProgramEnding(Program& program);

  static std::tm SystemLocalTime();

 private:
  void KeepGame(Program& program, RecordingEnd end);

  LocalTime localTime_;
  Replay replay_;
  std::string stamp_;
  bool started_ = false;  // the first pass of the main flow has begun
  bool recording_ = false;
  bool gamePlayed_ = false;
};

}  // namespace stakblok
