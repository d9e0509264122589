/*
 * Puts the replay's options, ghost setting and record into the program at each stage of the main
 * flow, gives the platform the recorded observations, and keeps the result.
 */
#include "recording/game_replayer.h"

namespace stakblok {

GameReplayer::GameReplayer(const Replay& replay)
    : settings_(replay.settings),
      ghost_(replay.ghost),
      record_(replay.record),
      feed_(replay.recording) {}

void GameReplayer::MainFlowStarting(Program& program) {
  if (started_) {
    feed_.ReachRestart(program.platform.PollsAnswered());
  }
  started_ = true;
  program.platform.StartReplay(feed_);
}

void GameReplayer::SettingsRead(Program& program) {
  program.options = settings_;
  program.extras = Extras{};
  program.extras.ghost = ghost_;
  program.record = record_;
}

// The game plays with the recorded extras, whatever the screen of the extras set before it.
void GameReplayer::GameStarting(Program& program) {
  program.extras = Extras{};
  program.extras.ghost = ghost_;
}

void GameReplayer::PieceLocked(Program& program) {
  CheckLock(program);
}

void GameReplayer::GameEnding(Program& program) {
  // The check runs first: if it throws, gameEnd_ stays unset.
  CheckGameEnd(program);
  gameEnd_ = ResultOf(program);
}

void GameReplayer::Ended(const Program& program) {
  // Without a GameEnding call, the result is taken from the program as it stands.
  result_ = gameEnd_ ? *gameEnd_ : ResultOf(program);
}

}  // namespace stakblok
