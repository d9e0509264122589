#pragma once

#include "core/program.h"

namespace stakblok {

// Shows the main menu: clears the screen, puts the selection on the first entry, writes the
// settings-and-record file and draws the ten lines, typing the entries and the credit line
// when menuTypingDelay is set (the first showing after a start-up); then clears the typing
// delay and menuDirection.
void DrawMainMenu(Program& program);

// Moves the menu cursor until Enter, Left or Right activates menuIndex or F2 asks for the screen
// of the extras (true, the key in keyPressed) or Escape is pressed (false); other keys only make
// the markers blink.
bool ChooseMenuEntry(Program& program);

}  // namespace stakblok
