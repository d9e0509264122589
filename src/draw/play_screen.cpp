/*
 * Paints the play screen in two parts: DrawPlayScreen lays out what stays fixed, and ShowCounters
 * prints the changing numbers, each one text row below its label.
 */
#include "draw/play_screen.h"

#include "text/text_at.h"

namespace stakblok {

namespace {

constexpr float kPanelRight = 108;
constexpr float kCounterColour = 49;

struct Separator {
  float y;
  float colour;
};

// In the order they are drawn.
constexpr Separator kSeparators[] = {{50, 34}, {26, 38}, {74, 40}, {142, 45}, {163, 48}};

struct Label {
  const char* text;
  float row;
  float column;
  float colour;
};

constexpr Label kLabels[] = {{"Lines:", 5, 4, 32},
                             {"Score:", 1, 4, 40},
                             {"Level:", 8, 4, 48},
                             {"Next:", 11, 5, 56},
                             {"Time:", 19, 5, 64}};

// Prints in the current text colour, which the caller sets first.
void ShowCounter(Platform& platform, float row, float value) {
  platform.Locate(row, 5);
  platform.PrintNumber(value, true);
}

}  // namespace

void DrawPlayScreen(Program& program) {
  Platform& platform = program.platform;
  // Only the two vertical edges of the frame lie on the screen.
  platform.DrawLine(109, -1, 10 * program.options.boardWidth + 109, 200, 33, true);
  for (const Separator& separator : kSeparators) {
    platform.DrawLine(0, separator.y, kPanelRight, separator.y, separator.colour, false);
  }
  // The preview box is centred on (54, 115), the middle of the cell at column -5, row 11, where
  // the game loop places the next piece.
  platform.DrawLine(29, 90, 79, 140, 50, true);
  for (const Label& label : kLabels) {
    TextAt(program, label.text, label.row, label.column, label.colour, 1, 0);
  }
}

void ShowCounters(Program& program) {
  Platform& platform = program.platform;
  platform.SetTextColour(kCounterColour);
  ShowCounter(platform, 2, program.tally.score);
  ShowCounter(platform, 6, program.tally.lineCount);
  ShowCounter(platform, 9, program.options.level);
}

}  // namespace stakblok
