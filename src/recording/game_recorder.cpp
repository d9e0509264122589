#include "recording/game_recorder.h"

#include <iostream>
#include <utility>

#include "platform/local_time.h"
#include "platform/program_system.h"
#include "recording/game_checks.h"
#include "recording/replay_shelf.h"

namespace stakblok {

GameRecorder::GameRecorder(LocalTime localTime) : localTime_(std::move(localTime)) {}

std::tm GameRecorder::SystemLocalTime() {
  return LocalCalendarTime(std::time(nullptr));
}

void GameRecorder::MainFlowStarting(Program& program) {
  KeepGame(program, RecordingEnd::kRestart);
  program.platform.StartRecording();
  recording_ = true;
  gamePlayed_ = false;
}

void GameRecorder::SettingsRead(Program& program) {
  replay_.settings = program.options;
  replay_.ghost = program.extras.ghost;
  replay_.hardDrop = !program.extras.hardDropKey.empty();
  replay_.record = program.record;
}

void GameRecorder::GameStarting(Program&) {
  const std::tm began = localTime_();
  char played[32];
  std::strftime(played, sizeof played, "%Y-%m-%d %H:%M:%S", &began);
  replay_.played = played;
  stamp_ = ReplayStamp(began);
  gamePlayed_ = true;
}

void GameRecorder::PieceLocked(Program& program) {
  CheckLock(program);
}

void GameRecorder::GameEnding(Program& program) {
  CheckGameEnd(program);
}

void GameRecorder::ProgramEnding(Program& program) {
  KeepGame(program, RecordingEnd::kStop);
}

void GameRecorder::KeepGame(Program& program, RecordingEnd end) {
  if (!recording_) {
    return;
  }
  recording_ = false;
  try {
    replay_.recording = program.platform.FinishRecording(end);
    if (!gamePlayed_) {
      return;
    }
    const bool setRecord = program.tally.score > replay_.record.recordScore;
    if (!ShelveReplay(ReplayFolder(program.dataFile), stamp_, FormatReplay(replay_), setRecord)) {
      std::cerr << "stakblok: the replay of the game could not be kept in "
                << Utf8FromPath(ReplayFolder(program.dataFile)) << "\n";
    }
  } catch (const std::exception&) {
    // Out of memory: the game goes on without its replay.
  }
  replay_.recording = Recording{};
}

}  // namespace stakblok
