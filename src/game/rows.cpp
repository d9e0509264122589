/*
 * Clears the rows that a lock has filled and adds up what they earn. ClearFullRows goes through
 * the rows around the pivot from top to bottom; each full one is flashed, covered by the rows
 * above it, counted and scored. That direction matters: a removal moves only the rows above, so
 * those still to be tested stay in place. rowsThisLock and rowPoints in the game state carry the
 * figures from step to step.
 */
#include "game/rows.h"

#include "core/option_table.h"
#include "draw/draw_block.h"
#include "draw/play_screen.h"
#include "game/fall_delay.h"
#include "game/scoring.h"
#include "text/text_at.h"
#include "text/wait_seconds.h"

namespace stakblok {

namespace {

// Even, so that the last flash blanks: the toggle runs 1, 0, 1, 0 and so on, and the eighth leaves
// the row and its points erased.
constexpr int kFlashes = 8;

bool RowIsFull(const Board& board, float row) {
  for (int column = 1; column <= board.Width(); ++column) {
    if (board.At(static_cast<float>(column), row) == 0) {
      return false;
    }
  }
  return true;
}

// Draws every playing cell of `row` in its own colour, visible or erased.
void DrawRow(Program& program, float row, float visible) {
  for (int column = 1; column <= program.game->board.Width(); ++column) {
    const float x = static_cast<float>(column);
    SetPieceColour(program, program.game->board.At(x, row));
    DrawBlock(program, x, row, program.draw.blockColour, visible);
  }
}

// One flash: the points of the row and its blocks, shown (toggle 1) or blanked (toggle 0).
void FlashRow(Program& program, float row, float toggle) {
  GameState& game = *program.game;
  // The second row of a lock at level 2 earns (50 x 2 + 50) x 2 = 300.
  game.rowPoints =
      (kRowPointsPerLevel * program.options.level + kRowPointsAtLevelZero) * game.rowsThisLock;
  TextAt(program, "+" + NumberText(game.rowPoints), 3, 3, (45 - game.rowsThisLock) * toggle, 0, 0);
  DrawRow(program, row, toggle);
  WaitSeconds(program, 0.1f);
}

// Every row from `row` up to 2 takes the content of the row above it; row 1 keeps its own.
void ShiftRowsDown(Program& program, float row) {
  Board& board = program.game->board;
  // Goes upward so that each row is read before it is overwritten; the other way round, row 1
  // would be copied into all of them.
  for (float y = row; y >= 2; --y) {
    for (int column = 1; column <= board.Width(); ++column) {
      const float x = static_cast<float>(column);
      const float value = board.At(x, y - 1);
      board.At(x, y) = value;
      SetPieceColour(program, value);
      DrawBlock(program, x, y, program.draw.blockColour, value != 0 ? kDrawn : kErased);
    }
  }
}

void CountLine(Program& program) {
  GameState& game = *program.game;
  float& level = program.options.level;
  program.tally.lineCount += 1;
  if (program.tally.lineCount >= kLinesPerLevel * level + kLinesPerLevel) {
    if (level < kTopLevel) {
      level += 1;
    }
    game.fallDelay = FallDelayFor(level);
    program.platform.PlayTune(kLevelUpTune);
  }
}

}  // namespace

void ClearFullRows(Program& program, float row) {
  GameState& game = *program.game;
  // No piece has a cell more than two rows from its pivot, however it is turned. For a pivot on
  // row 18 the range 16 to 20 is cut to 16 to 19.
  float top = row - 2;
  float bottom = row + 2;
  game.rowsThisLock = 0;
  if (bottom > Board::kLowestRow) {
    bottom = Board::kLowestRow;
  }
  if (top < 1) {
    top = 1;
  }
  for (float y = top; y <= bottom; ++y) {
    if (!RowIsFull(game.board, y)) {
      continue;
    }
    // Counted before the removal, because the flash multiplies the points by it.
    game.rowsThisLock += 1;
    RemoveRow(program, y);
    CountLine(program);
    // These points were set during the flash, before CountLine could raise the level, so a row
    // that completes a level scores at the old one.
    program.tally.score += game.rowPoints;
    ShowCounters(program);
    WaitSeconds(program, 0.2f);
  }
}

void RemoveRow(Program& program, float row) {
  Platform& platform = program.platform;
  platform.PlayTune(kRowFlashOctave + program.game->effectTune);
  float toggle = 0;
  for (int flash = 0; flash < kFlashes; ++flash) {
    toggle = 1 - toggle;
    FlashRow(program, row, toggle);
  }
  ShiftRowsDown(program, row);
  platform.PlayTune(kRowFallOctave + program.game->effectTune);
}

}  // namespace stakblok
