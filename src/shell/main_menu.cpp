#include "shell/main_menu.h"

#include "persist/data_file.h"
#include "platform/keys.h"
#include "text/menu_cursor.h"
#include "text/text_at.h"

namespace stakblok {

namespace {

constexpr float kMenuEntries = 5;

struct MenuLine {
  const char* text;
  float row;
  float colour;
  float step;
  bool typed;
};

// Every line is centred. Entry i stands on row 2i + 6 in colour 2i + 38, where the menu cursor
// puts its markers; the credit line runs through one colour more per character.
constexpr MenuLine kMenuLines[] = {
    {"<*> Stakblok <*>", 1, 32, 0, false},
    {"<_>__________<_>", 2, 34, 0, false},
    {"Main Menu:", 4, 36, 0, false},
    {"<\x18/\x19>: Move           <ENTER>: Validate", 6, 38, 0, false},
    {"Play the Game", 8, 40, 0, true},
    {"Options Menu >", 10, 42, 0, true},
    {"Help >", 12, 44, 0, true},
    {"High Score >", 14, 46, 0, true},
    {"Quit", 16, 48, 0, true},
    {"Stack the falling blocks, clear rows!", 23, 34, 1, true},
};

}  // namespace

void DrawMainMenu(Program& program) {
  program.platform.ClearScreen();
  program.menu.menuIndex = 1;
  SaveDataFile(program);
  for (const MenuLine& line : kMenuLines) {
    program.textLine = line.text;
    const float pause = line.typed ? program.menu.menuTypingDelay : 0;
    TextAt(program, program.textLine, line.row, 0, line.colour, line.step, pause);
  }
  program.menu.menuTypingDelay = 0;
  program.menu.menuDirection = 0;
}

bool ChooseMenuEntry(Program& program) {
  for (;;) {
    MenuCursor(program, kMenuEntries);
    if (program.keyPressed == keys::kEscape) {
      return false;
    }
    if (program.keyPressed == keys::kEnter || program.keyPressed == keys::kF2 ||
        program.menu.menuDirection != 0) {
      return true;
    }
  }
}

}  // namespace stakblok
