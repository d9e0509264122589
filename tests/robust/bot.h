#pragma once

#include <functional>
#include <optional>
#include <random>
#include <string>

#include "piece_placer.h"
#include "support/scenario.h"

namespace stakblok {

// A player for the long tests. Every few hundredths of a second of program time it looks at the
// program, as a player looks at the screen, and presses keys: in the main menu it starts a game;
// in a game it plays as the plan for that game says and ends it with Escape after a number of
// pieces or from a moment on; it takes the verdict with Enter and, after a new record, types the
// lines of its plan at the name prompt. Keys come one at a time, so that the game acts on each
// (keys typed during a step are dropped by the game, and the bot presses again when it sees nothing
// happened).
class Bot {
 public:
  enum class Style {
    kPlace,       // each piece where it leaves the flattest stack
    kLeaveAlone,  // no key: the pieces pile up in the middle
    kMash,        // random game keys
  };
  struct GamePlan {
    Style style = Style::kPlace;
    int pieces = 0;                 // Escape once this many pieces have come in; 0: never
    double escapeAt = 0;            // Escape from this program time on (seconds); 0: never
    std::string nameLines = "Bot";  // typed at the name prompt, each line ended by Enter
    bool drop = true;               // with kPlace: Down once the piece is above its place
  };
  // The plan of game `game` (1 for the first).
  using Planner = std::function<GamePlan(int game)>;
  // Runs in the main menu before the bot starts game `game`; returns false to stop the bot
  // there, so that the run ends.
  using MenuHook = std::function<bool(int game)>;

  Bot(Scenario& scenario, Planner planner, MenuHook menuHook);
  Bot(const Bot&) = delete;
  Bot& operator=(const Bot&) = delete;

  // Starts looking at program time `atSeconds`.
  void Start(double atSeconds);

  int GamesStarted() const { return gamesStarted_; }
  int GamesEnded() const { return gamesEnded_; }
  int NamesTyped() const { return namesTyped_; }
  // Program seconds at which the bot first saw the last game's play screen and its verdict.
  double LastGameStart() const { return lastGameStart_; }
  double LastVerdict() const { return lastVerdict_; }

 private:
  enum class Phase { kMenu, kGame, kVerdict, kNamePrompt, kOther };

  Phase Look() const;
  // Acts on what it sees; returns the microseconds until it looks again.
  Micros Act();
  Micros ActInMenu();
  Micros ActInGame();
  Micros ActInVerdict();
  Micros ActAtNamePrompt();
  void BeginGame();
  void NoteFallingPiece();
  // The key of the plan's style for this moment of the game, or "" for none.
  std::string GameKey();
  // The key that brings the falling piece nearer to its place, or "" when it is there.
  std::string PlacingKey();
  void Press(const std::string& key);
  void Tick();

  Scenario& scenario_;
  Planner planner_;
  MenuHook menuHook_;
  std::mt19937 random_{20240601};

  int gamesStarted_ = 0;
  int gamesEnded_ = 0;
  int namesTyped_ = 0;
  double lastGameStart_ = 0;
  double lastVerdict_ = 0;
  GamePlan plan_;
  bool inGame_ = false;
  bool verdictSeen_ = false;
  bool nameTyped_ = false;
  int piecesSeen_ = 0;

  // The falling piece the bot has planned for (its number and the next one's) and its place.
  float plannedPiece_ = -1;
  float plannedNext_ = -1;
  std::optional<Placement> target_;
};

}  // namespace stakblok
