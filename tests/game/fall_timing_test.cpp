// The game loop against the clock, step by step: how many clock steps a fall takes, that the
// falling piece stays on the screen, and that a key right after a fall is taken.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <utility>
#include <vector>

#include "game/play_game.h"
#include "platform/day_clock.h"
#include "platform/keys.h"
#include "support/scenario.h"

namespace stakblok {
namespace {

constexpr float kSoundOff = 1;

// A game started at noon whose every clock step is watched: `check(step)` runs in the middle
// of each step, once the program has acted on everything before it.
class SteppedGame {
 public:
  explicit SteppedGame(float level) {
    scenario_.GetProgram().options = {level, kSoundOff, 0, 10, 0};
  }

  Scenario& GetScenario() { return scenario_; }
  const GameState& Game() { return *scenario_.GetProgram().game; }
  Micros StepStart(int step) const { return steps_[static_cast<std::size_t>(step)]; }

  void Run(double seconds, const std::function<void(int)>& check) {
    for (Micros at = 0; at < MicrosFromSeconds(seconds); at = clock_.NextStepAfter(at)) {
      steps_.push_back(at);
    }
    steps_.push_back(clock_.NextStepAfter(steps_.back()));
    for (std::size_t step = 0; step + 1 < steps_.size(); ++step) {
      const Micros middle = (steps_[step] + steps_[step + 1]) / 2;
      scenario_.At(SecondsFromMicros(middle), [check, step] { check(static_cast<int>(step)); });
    }
    scenario_.Run(
        [](Program& program) {
          program.platform.SetTextColour(40);
          PlayGame(program);
        },
        seconds);
  }

 private:
  Scenario scenario_;
  DayClock clock_{MicrosFromSeconds(Scenario::kNoon)};
  std::vector<Micros> steps_;
};

// The clock steps at which a piece fell a row, each with the step of the fall before it, for
// the falls of a piece that had already fallen (not a new piece's first).
std::vector<std::pair<int, int>> FallSteps(SteppedGame& game, double seconds) {
  std::vector<std::pair<int, int>> falls;
  float lastFall = -1;
  float lastRow = 0;
  int lastStep = 0;
  game.Run(seconds, [&](int step) {
    const GameState& state = game.Game();
    if (state.lastFallTime == lastFall) {
      return;
    }
    if (state.pieceRow == lastRow + 1) {
      falls.emplace_back(lastStep, step);
    }
    lastFall = state.lastFallTime;
    lastRow = state.pieceRow;
    lastStep = step;
  });
  return falls;
}

TEST(FallTimingTest, APieceFallsAtTheFirstClockStepPastItsFallDelay) {
  // fallDelay is 1.05 - 0.05 x level; a step is 65536 / 1193182 s and the clock reads in cut
  // hundredths of a 32-bit float, so the reading that first passes the delay comes after one
  // of two whole numbers of steps.
  struct Case {
    float level;
    int fewestSteps;
    int mostSteps;
  };
  for (const Case& c : {Case{0, 19, 20}, Case{5, 15, 15}, Case{10, 10, 11}, Case{19, 2, 3}}) {
    SCOPED_TRACE(c.level);
    SteppedGame game(c.level);
    const DayClock clock(MicrosFromSeconds(Scenario::kNoon));
    const std::vector<std::pair<int, int>> falls = FallSteps(game, 6);
    ASSERT_GE(falls.size(), 4u);
    for (const auto& [before, fall] : falls) {
      SCOPED_TRACE(fall);
      EXPECT_GE(fall - before, c.fewestSteps);
      EXPECT_LE(fall - before, c.mostSteps);
      // Exactly the first step whose reading is past the last fall's reading plus the delay.
      const float due = clock.SecondsAt(game.StepStart(before)) + game.Game().fallDelay;
      EXPECT_GT(clock.SecondsAt(game.StepStart(fall)), due);
      EXPECT_LE(clock.SecondsAt(game.StepStart(fall - 1)), due);
    }
  }
}

// Whether every cell of the falling piece (or of the piece just locked) is drawn.
bool PieceShown(SteppedGame& game) {
  const GameState& state = game.Game();
  const int first = 4 * static_cast<int>(state.currentPiece) - 3;
  for (int cell = first; cell < first + 4; ++cell) {
    const int x = 10 * static_cast<int>(state.pieceColumn + state.pieceTable.columnOffset[cell]);
    const int y = 10 * static_cast<int>(state.pieceRow + state.pieceTable.rowOffset[cell]);
    // The middle of the cell's 9 x 9 square, which spans (10i + 100, 10j + 1) to (10i + 108,
    // 10j + 9); cells above the screen do not count.
    if (y + 5 >= 0 && game.GetScenario().PixelAt(x + 104, y + 5) == 0) {
      return false;
    }
  }
  return true;
}

TEST(FallTimingTest, AGameLeftAloneShowsItsPieceAtEveryClockStep) {
  SteppedGame game(10);
  std::vector<int> hidden;
  int pieces = 0;
  float lastPiece = 0;
  game.Run(40, [&](int step) {
    if (game.Game().currentPiece != lastPiece) {
      lastPiece = game.Game().currentPiece;
      ++pieces;
    }
    if (!PieceShown(game)) {
      hidden.push_back(step);
    }
  });
  EXPECT_GE(pieces, 3);  // several pieces came in, fell and locked
  EXPECT_TRUE(hidden.empty()) << hidden.size() << " steps without the piece, first " << hidden[0];
}

TEST(FallTimingTest, AKeyPressedInTheStepAfterAFallMovesThePiece) {
  SteppedGame game(0);
  float lastRow = 0;
  int pressedAt = -1;
  float columnBefore = 0;
  game.Run(4, [&](int step) {
    if (pressedAt < 0 && game.Game().pieceRow != lastRow && game.Game().pieceRow >= 3) {
      columnBefore = game.Game().pieceColumn;
      pressedAt = step;
      game.GetScenario().Key(game.GetScenario().NowSeconds(), keys::kLeft);
    }
    lastRow = game.Game().pieceRow;
    if (pressedAt >= 0 && step == pressedAt + 1) {
      EXPECT_EQ(game.Game().pieceColumn, columnBefore - 1);
    }
  });
  EXPECT_GE(pressedAt, 0);
}

}  // namespace
}  // namespace stakblok
