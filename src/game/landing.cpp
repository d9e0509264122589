/*
 * Finds where the falling piece would stop by testing one row further down at a time, and uses
 * that row for both the hard drop and the ghost outline. Nothing here writes to the board: the
 * drop only moves pieceRow and restarts the fall timer.
 */
#include "game/landing.h"

#include "draw/draw_block.h"
#include "game/game_state.h"
#include "game/pieces.h"

namespace stakblok {
namespace {

// From a colour of the saturated hue wheel at full intensity to the same hue at low intensity.
constexpr float kLowIntensity = 144;

}  // namespace

float RestingRow(const Program& program) {
  const GameState& game = *program.game;
  float row = game.pieceRow;
  // The starting row itself is not tested, so a piece that cannot move down gives back its own
  // pieceRow.
  while (!PieceCollides(program, game.pieceColumn, row + 1)) {
    row += 1;
  }
  return row;
}

void DropToRest(Program& program) {
  GameState& game = *program.game;
  // One row past the rest, where PieceCollides is true: a resting row of 18 gives 19.
  game.pieceRow = RestingRow(program) + 1;
  game.lastFallTime = program.platform.ClockSeconds();
}

void DrawGhostPiece(Program& program, float visible) {
  if (!program.extras.ghost) {
    return;
  }
  const GameState& game = *program.game;
  const PieceTable& table = game.pieceTable;
  const float row = RestingRow(program);
  SetPieceColour(program, game.currentPiece);
  const float colour = program.draw.blockColour + kLowIntensity;
  const int first = FirstCell(game.currentPiece);
  for (int cell = first; cell < first + 4; ++cell) {
    DrawCellOutline(program, game.pieceColumn + table.columnOffset[cell],
                    row + table.rowOffset[cell], colour, visible);
  }
}

}  // namespace stakblok
