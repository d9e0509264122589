#pragma once

#include "core/program.h"

namespace stakblok {

// Two extras that show or take the falling piece to where it would come to rest: the row where
// it would lock if it fell straight down from where it is now.
float RestingRow(const Program& program);

// The hard drop (keys::kHardDrop): the piece falls to the row below its resting row at once, as
// that many presses of Down would take it (its fall timer starts again; a drop earns nothing of
// its own, so the lock scores as ever).
void DropToRest(Program& program);

// The ghost piece, when it is on: the outline of the falling piece at its resting row, in the
// piece's colour at low intensity; drawn (kDrawn) before the piece and erased (kErased) with it.
void DrawGhostPiece(Program& program, float visible);

}  // namespace stakblok
