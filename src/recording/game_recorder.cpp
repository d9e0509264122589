#include "recording/game_recorder.h"

#include <iostream>
#include <utility>

#include "persist/data_file.h"
#include "platform/local_time.h"
#include "platform/program_system.h"
#include "recording/game_checks.h"
#include "recording/replay_shelf.h"

namespace stakblok {

GameRecorder::GameRecorder(LocalTime localTime) : localTime_(std::move(localTime)) {}

std::tm GameRecorder::SystemLocalTime() {
  return LocalCalendarTime(std::time(nullptr));
}

namespace {

bool SameRecord(const Record& a, const Record& b) {
  return a.recordScore == b.recordScore && a.recordLines == b.recordLines &&
         a.recordLevel == b.recordLevel && a.recordName == b.recordName &&
         a.recordTime == b.recordTime;
}

// Keeps `text` as the record's replay when the record stored now is the one this game set
// (`program.record`, as the game's save left it): decided under the settings file's lock, so
// that another copy's better record, stored meanwhile, keeps its own replay there.
FileOutcome KeepIfRecord(Program& program, const std::string& text) {
  FileOutcome kept;
  const Record own = program.record;
  FileOutcome locked = WithStoredRecord(program, [&](const Record& stored) {
    if (SameRecord(stored, own)) {
      kept = ShelveRecordReplay(FilesOf(program), ReplayFolder(program.dataFile), text);
    }
  });
  return locked ? locked : kept;
}

}  // namespace

void GameRecorder::MainFlowStarting(Program& program) {
  if (!started_) {
    started_ = true;
    TidyShelf(FilesOf(program), ReplayFolder(program.dataFile));
  }
  KeepGame(program, RecordingEnd::kRestart);
  program.platform.StartRecording();
  recording_ = true;
  gamePlayed_ = false;
}

void GameRecorder::SettingsRead(Program& program) {
  replay_.settings = program.options;
  replay_.record = program.record;
}

// The extras as the game starts with them, which the screen of the extras may have changed.
void GameRecorder::GameStarting(Program& program) {
  replay_.ghost = program.extras.ghost;
  replay_.hardDrop = !program.extras.hardDropKey.empty();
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
    const bool mayBeRecord = program.tally.score > replay_.record.recordScore &&
                             program.record.recordScore == program.tally.score;
    const std::string text = FormatReplay(replay_);
    FileOutcome problem =
        ShelveReplay(FilesOf(program), ReplayFolder(program.dataFile), stamp_, text);
    if (mayBeRecord) {
      FileOutcome recordProblem = KeepIfRecord(program, text);
      problem = problem ? problem : recordProblem;
    }
    if (problem) {
      std::cerr << "stakblok: the replay of the game could not be kept in "
                << Utf8FromPath(ReplayFolder(program.dataFile)) << ": " << problem->detail << "\n";
    }
  } catch (const std::exception&) {
    // Out of memory: the game goes on without its replay.
  }
  replay_.recording = Recording{};
}

}  // namespace stakblok
