#pragma once

#include <filesystem>
#include <string>

#include "core/board.h"
#include "core/game_watch.h"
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

// A quarter turn of a piece: none, counter-clockwise (Tab) or clockwise (Space). The numbers are
// those the next piece's random turn draws (1 or 2).
enum class Turn { kNone = 0, kCounterClockwise = 1, kClockwise = 2 };

constexpr Turn Reversed(Turn turn) {
  return turn == Turn::kClockwise          ? Turn::kCounterClockwise
         : turn == Turn::kCounterClockwise ? Turn::kClockwise
                                           : Turn::kNone;
}

// Everything one game keeps.
struct GameState {
  Board board;
  PieceTable pieceTable;
  float currentPiece = 0;
  float nextPiece = 0;
  float pieceColumn = 0;
  float pieceRow = 0;
  float spawnRow = 0;
  float previousColumn = 0;
  Turn turnDirection = Turn::kNone;
  bool collided = false;
  bool keyLatch = false;  // keys read while it is on (typed during the last step) are dropped
  float lastFallTime = 0;
  float fallDelay = 0;
  float score = 0;
  float lineCount = 0;
  float elapsedSeconds = 0;
  bool timedGame = false;
  float startLevel = 0;
  float startTimeLimit = 0;
  float rowsThisLock = 0;
  float rowPoints = 0;
  std::string effectTune;
  std::string timeUpTune;
  std::string lostTune;
  std::string wonTune;
  std::string recordTune;
};

// Every program-wide value. The start of the main flow clears them all with one assignment of
// a default-constructed value.
struct ProgramValues {
  Options options;
  Record record;
  MenuState menu;
  DrawState draw;
  GameState game;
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
  // Whoever records or replays the games; nobody by default.
  GameWatch* watch = nullptr;
};

}  // namespace stakblok
