#pragma once

#include <filesystem>
#include <memory>
#include <string>

#include "core/extras.h"
#include "core/game_watch.h"
#include "platform/file_store.h"
#include "platform/platform.h"

namespace stakblok {

// The five options, in the order of the settings file's first four fields and its tenth.
struct Options {
  // The values of soundFx.
  static constexpr float kSoundOn = 2;
  static constexpr float kSoundOff = 1;

  float level = 0;
  float soundFx = 0;
  float timeLimit = 0;
  float boardWidth = 0;
  float blockStyle = 0;
};

// The single stored record.
struct Record {
  // The longest name the record entry takes.
  static constexpr std::size_t kLongestName = 30;

  float recordScore = 0;
  float recordLines = 0;
  float recordLevel = 0;
  std::string recordName;
  float recordTime = 0;
};

// The cursor of the main menu and the options screen.
struct MenuState {
  float menuIndex = 0;
  float menuDirection = 0;
  float menuTypingDelay = 0;
};

// How cells are drawn: the outline insets of the block style and the colour SetPieceColour set.
struct DrawState {
  float outlineStart = 0;
  float outlineEnd = 0;
  float blockColour = 0;
};

// What a game has made so far, which the play screen shows and a replay checks.
struct GameTally {
  float score = 0;
  float lineCount = 0;
  float elapsedSeconds = 0;
};

// The rest of one game's state: the board, the pieces, the timers (game/game_state.h).
struct GameState;

// Every program-wide value. The start of the main flow clears them all with one assignment of
// a default-constructed value (and makes a fresh game state).
struct ProgramValues {
  Options options;
  Record record;
  MenuState menu;
  DrawState draw;
  GameTally tally;
  std::string keyPressed;  // the last key MenuCursor or a game step acted on
  std::string textLine;    // scratch text in which screens build a line for TextAt
};

// The context every routine reaches: the program-wide values and the platform services.
struct Program : ProgramValues {
  explicit Program(Platform& platformServices) : platform(platformServices) {}
  void ClearValues() { static_cast<ProgramValues&>(*this) = ProgramValues{}; }

  // Tells the watch, when there is one, where the game stands.
  void Tell(void (GameWatch::*hook)(Program&)) {
    if (watch != nullptr) {
      (watch->*hook)(*this);
    }
  }

  Platform& platform;
  // The settings-and-record file: "stakblok.dat" in the working directory.
  std::filesystem::path dataFile{"stakblok.dat"};
  // The extras the program plays with (none by default): read once at start, not cleared with
  // the values.
  Extras extras;
  // The file operations of every file the program keeps; the system's when none is given
  // (FilesOf in persist/data_file.h).
  FileStore* files = nullptr;
  // Where the screen of the extras keeps what the player sets there; empty (nowhere) by default
  // and in a replay.
  std::filesystem::path extrasFile;
  // Whoever records or replays the games; nobody by default.
  GameWatch* watch = nullptr;
  // The state of the game, made afresh by each start of the main flow (and by a test's
  // scenario); shared only so that this floor needs not know what a game keeps.
  std::shared_ptr<GameState> game;
};

}  // namespace stakblok
