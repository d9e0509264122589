#pragma once

#include "core/program.h"

namespace stakblok {

// The row above a menu's first entry, as the described menus have it.
inline constexpr float kMenuTop = 6;

// The cursor of a vertical menu of `count` entries (entry i on text row 2i + `top` in colour
// 2i + 38): moves menuIndex with Up and Down, wrapping, and returns on any other key with it in
// keyPressed; Left and Right also set menuDirection to -1 and +1.
void MenuCursor(Program& program, float count, float top = kMenuTop);

}  // namespace stakblok
