#pragma once

namespace stakblok {

struct Program;

// Told where each pass of the main flow and each game in it stand, so that a game can be
// recorded and played again. Every hook does nothing unless a watch says otherwise.
class GameWatch {
 public:
  virtual ~GameWatch() = default;
  // The main flow is about to start (again); the values still hold what the pass before left.
  virtual void MainFlowStarting(Program&) {}
  // The options and the record have just been read from the file.
  virtual void SettingsRead(Program&) {}
  // The player has chosen to play: the game is about to be set up.
  virtual void GameStarting(Program&) {}
  // A piece has locked and its rows are scored.
  virtual void PieceLocked(Program&) {}
  // The game is over: its end begins.
  virtual void GameEnding(Program&) {}
};

}  // namespace stakblok
