#pragma once

#include "core/program.h"

namespace stakblok {

// The fixed parts of the play screen: board frame, separators, preview box and labels.
void DrawPlayScreen(Program& program);
// Prints score, lines and level in colour 49 on text rows 2, 6 and 9 from column 5.
void ShowCounters(Program& program);

}  // namespace stakblok
