#pragma once

#include <optional>
#include <string>

#include "core/game_watch.h"
#include "core/program.h"
#include "platform/replay_feed.h"
#include "recording/game_checks.h"
#include "recording/replay_text.h"

namespace stakblok {

// Plays a replay back: the main flow starts with the recorded options and record, the
// platform gives the program what it observed, and the checks compare what it computes. The
// replay ends where the main flow starts again or the recorded program was stopped.
class GameReplayer : public GameWatch {
 public:
  explicit GameReplayer(const Replay& replay);

  void MainFlowStarting(Program& program) override;
  void SettingsRead(Program& program) override;
  void GameStarting(Program& program) override;
  void PieceLocked(Program& program) override;
  void GameEnding(Program& program) override;

  // The replay came to its end (ReplayEnded): the result is the game's end.
  void Ended(const Program& program);
  // The program went another way than the recorded one.
  void Diverged(std::string why) { divergence_ = std::move(why); }

  // The game's end, once the replay came to it.
  const std::optional<GameResult>& Result() const { return result_; }
  // Why the replay does not reproduce, when it does not.
  const std::optional<std::string>& Divergence() const { return divergence_; }

 private:
  Options settings_;
  bool ghost_;
  Record record_;
  ReplayFeed feed_;
  bool started_ = false;
  std::optional<GameResult> gameEnd_;
  std::optional<GameResult> result_;
  std::optional<std::string> divergence_;
};

}  // namespace stakblok
