// 100,000 keys within one second of program time: the keyboard queue keeps what a keyboard
// buffer keeps and drops the rest, and the program goes on as described.
#include <gtest/gtest.h>

#include <string>

#include "game/play_game.h"
#include "game/record_entry.h"
#include "piece_placer.h"
#include "platform/keys.h"
#include "platform/rounding.h"
#include "support/scenario.h"

namespace stakblok {
namespace {

constexpr int kFlood = 100'000;
// The keyboard queue holds this many keys.
constexpr int kQueued = 16;

// `key` pressed kFlood times, evenly from `fromSeconds` over `seconds`.
void Flood(Scenario& scenario, const std::string& key, double fromSeconds, double seconds) {
  const Micros start = MicrosFromSeconds(fromSeconds);
  const Micros spacing = MicrosFromSeconds(seconds) / kFlood;
  for (Micros i = 0; i < kFlood; ++i) {
    scenario.GetBackend().ScheduleKey(start + i * spacing, key);
  }
}

// While the menu is typed nothing reads the keyboard: of the flood only the first 16 Downs
// wait for the menu cursor, which then moves 16 entries down from "Play the Game".
TEST(FloodTest, KeysTypedWhileTheMenuIsDrawnWaitOnlyAsManyAsTheQueueHolds) {
  Scenario scenario;
  Flood(scenario, keys::kDown, 1, 1);
  const int entry = 1 + kQueued % 5;
  scenario.At(10, [&] {
    EXPECT_TRUE(scenario.Row(2 * entry + 6).starts_with("=>"));
    EXPECT_FALSE(scenario.Row(8).starts_with("=>"));
  });
  scenario.Key(11, keys::kEscape);
  EXPECT_EQ(scenario.Run(20), Scenario::Ending::kReturned);
}

// In a game every key is read as it comes: the piece goes to the left wall and stays there,
// still falls by itself afterwards, and Escape ends the game as ever.
TEST(FloodTest, AGameTakesAFloodOfKeysOneStepAtATime) {
  Scenario scenario;
  Program& program = scenario.GetProgram();
  program.options = {0, 1, 0, 10, 3};
  program.record = {135090, 191, 18, "Korvash", 1854};
  const GameState& game = *program.game;
  Flood(scenario, keys::kLeft, 0.5, 1);
  float rowAfterFlood = 0;
  scenario.At(1.6, [&] {
    const PieceCells cells = CellsOf(game.pieceTable, game.currentPiece);
    const float leftmost = *std::min_element(cells.column.begin(), cells.column.end());
    EXPECT_EQ(game.pieceColumn + leftmost, 1);
    rowAfterFlood = game.pieceRow;
  });
  scenario.At(4, [&] { EXPECT_GT(game.pieceRow, rowAfterFlood); });
  scenario.Key(4.5, keys::kEscape);
  scenario.At(10, [&] { EXPECT_EQ(scenario.Row(13), std::string(15, ' ') + "You Lost !"); });
  scenario.Key(10, keys::kEnter);
  EXPECT_EQ(scenario.Run(
                [](Program& p) {
                  p.platform.SetTextColour(40);
                  PlayGame(p);
                },
                20),
            Scenario::Ending::kReturned);
}

// While the congratulation line rises nothing reads the keyboard: the name prompt finds the 16
// keys the queue kept and takes them as the name.
TEST(FloodTest, KeysTypedBeforeTheNamePromptGiveAsManyLettersAsTheQueueHolds) {
  Scenario scenario;
  Program& program = scenario.GetProgram();
  program.options = {0, 1, 0, 10, 3};
  program.tally.score = 200000;
  Flood(scenario, "a", 0.05, 0.9);
  scenario.Key(2, keys::kEnter);
  EXPECT_EQ(scenario.Run(EnterNewRecord, 10), Scenario::Ending::kReturned);
  EXPECT_EQ(program.record.recordName, std::string(kQueued, 'a'));
  EXPECT_EQ(scenario.Row(9), "    >>" + std::string(kQueued, 'a'));
}

}  // namespace
}  // namespace stakblok
