#include "game/end_game.h"

#include <string>

#include "draw/draw_block.h"
#include "game/random_whole.h"
#include "game/record_entry.h"
#include "platform/keys.h"
#include "text/text_at.h"
#include "text/wait_seconds.h"

namespace stakblok {

namespace {

struct Verdict {
  float newRecord;  // 1 for a new record, -1 otherwise; also the colour step of the text
  const char* text;
  float colour;
};

constexpr Verdict kWon = {1, "You Won !", 32};
constexpr Verdict kLost = {-1, "You Lost !", 30};

// Fills (visible 1) or empties (visible 0) the board from the bottom row up with blocks of
// random piece colours, one row per clock step.
void DrawCurtain(Program& program, float visible) {
  const int width = program.game->board.Width();
  for (float row = Board::kLowestRow; row >= 0; --row) {
    for (int column = 1; column <= width; ++column) {
      program.game->currentPiece = RandomWhole(program, 7);
      SetPieceColour(program, program.game->currentPiece);
      DrawBlock(program, static_cast<float>(column), row, program.draw.blockColour, visible);
    }
    WaitSeconds(program, 0.01f);
  }
}

// Takes Enter only once the verdict tune has no note left waiting to start.
void WaitForEnter(Program& program) {
  Platform& platform = program.platform;
  for (;;) {
    if (platform.ReadKey() == keys::kEnter && platform.QueuedNotes() == 0) {
      return;
    }
  }
}

}  // namespace

void EndGame(Program& program) {
  Platform& platform = program.platform;
  GameState& game = *program.game;
  program.Tell(&GameWatch::GameEnding);
  platform.StopSecondTick();
  const bool won = program.tally.score > program.record.recordScore;
  const Verdict& verdict = won ? kWon : kLost;
  program.textLine = verdict.text;
  platform.PlayTune(won ? game.wonTune : game.lostTune);
  DrawCurtain(program, kDrawn);
  DrawCurtain(program, kErased);
  TextAt(program, program.textLine, 13, 0, verdict.colour, verdict.newRecord, 0.1f);
  TextAt(program, "<ENTER> to continue...", 23, 0, 14, 0, 0);
  WaitForEnter(program);
  if (won) {
    EnterNewRecord(program);
  }
}

}  // namespace stakblok
