#pragma once

#include "core/program.h"

namespace stakblok {

// The cursor of a vertical menu of `count` entries (entry i on text row 2i + 6 in colour
// 2i + 38): moves menuIndex with Up and Down, wrapping, and returns on any other key with it in
// keyPressed; Left and Right also set menuDirection to -1 and +1.
void MenuCursor(Program& program, float count);

}  // namespace stakblok
