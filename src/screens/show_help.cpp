/*
 * Draws a static page on a cleared screen, the headings and footer at once and the key lines typed
 * out, and reads keys only after the last line is drawn.
 */
#include "screens/show_help.h"

#include "screens/wait_for_escape.h"
#include "text/text_at.h"

namespace stakblok {

namespace {

constexpr float kTypingPause = 0.01f;

// Draws a line centred on `row` in one colour.
void DrawHelpLine(Program& program, const std::string& text, float row, float colour, float pause) {
  TextAt(program, text, row, 0, colour, 0, pause);
}

}  // namespace

void ShowHelp(Program& program) {
  program.platform.ClearScreen();
  DrawHelpLine(program, "<+> Help <+>", 1, 32, 0);
  DrawHelpLine(program, "<_>______<_>", 2, 34, 0);
  program.textLine = "<\x1B/\x1A>: Move Left/Right";
  DrawHelpLine(program, program.textLine, 4, 38, kTypingPause);
  // The whole sentence is wider than the 40 columns, so this 39-character part takes row 6 and the
  // rest goes on row 7.
  program.textLine = "<ESPACE/TAB>: Rotate Clockwise/Counter-";
  DrawHelpLine(program, program.textLine, 6, 40, kTypingPause);
  DrawHelpLine(program, "clockwise", 7, 40, kTypingPause);
  program.textLine = "<\x19>: Increase Speed";
  DrawHelpLine(program, program.textLine, 9, 42, kTypingPause);
  DrawHelpLine(program, "<ESCAPE> to go back...", 23, 14, 0);
  WaitForEscape(program);
}

}  // namespace stakblok
