#include "game/record_entry.h"

#include "game/name_entry.h"
#include "persist/data_file.h"
#include "text/text_at.h"
#include "text/wait_seconds.h"

namespace stakblok {

namespace {

constexpr std::size_t kLongestName = Record::kLongestName;

// The congratulation line rises from row 22 to row 3 on an otherwise empty screen.
void RaiseCongratulation(Program& program) {
  program.textLine = "You have done the Higher Score";
  for (float row = 22; row >= 3; --row) {
    program.platform.ClearScreen();
    TextAt(program, program.textLine, row, 0, 32, 1, 0);
    WaitSeconds(program, 0.01f);
  }
}

// The new record with the game's figures; the options go back to what the player chose for the
// game (it raised the level and counted the time limit down in place).
void StoreRecord(Program& program, const std::string& nameTyped) {
  Record& record = program.record;
  const GameState& game = *program.game;
  if (!nameTyped.empty()) {
    record.recordName = nameTyped;
  }
  record.recordScore = program.tally.score;
  record.recordLevel = program.options.level;
  record.recordLines = program.tally.lineCount;
  record.recordName = record.recordName.substr(0, kLongestName);
  program.options.level = game.startLevel;
  program.options.timeLimit = game.startTimeLimit;
  record.recordTime = program.tally.elapsedSeconds;
}

}  // namespace

void EnterNewRecord(Program& program) {
  program.platform.PlayTune(program.game->recordTune);
  RaiseCongratulation(program);
  TextAt(program, "30 characters max", 23, 0, 14, 0, 0);
  TextAt(program, "Please, Enter Your Name:", 6, 0, 55, -1, 0);
  program.platform.Locate(9, 5);
  StoreRecord(program, AskRecordName(program));
  SaveDataFile(program);
}

void KeepRecordOnQuit(Program& program) {
  if (program.tally.score <= program.record.recordScore) {
    return;
  }
  StoreRecord(program, NameFromLine(program.platform.LineTyped()).value_or(""));
  SaveDataFile(program);
}

}  // namespace stakblok
