#include "screens/show_options.h"

#include <array>
#include <cmath>

#include "draw/draw_block.h"
#include "persist/data_file.h"
#include "platform/keys.h"
#include "platform/rounding.h"
#include "text/menu_cursor.h"
#include "text/text_at.h"

namespace stakblok {

namespace {

constexpr float kEntryCount = 6;
constexpr float kDefaultEntry = 6;
constexpr float kLowLevelCeiling = 9;
constexpr float kHighLevelCeiling = 19;
constexpr float kLongestTime = 3600;

// What one visit of the screen keeps: the highest level offered, whether a drawing pass draws
// every entry (1) or the selected one only (0), and the pause after each typed character.
struct OptionsVisit {
  float levelCeiling = kLowLevelCeiling;
  float drawStep = 1;
  float typingPause = 0.01f;
};

// Draws the line built in textLine as entry `entry`: centred on row 2 entry + 6, in colour
// 2 entry + 38, where the menu cursor puts its marks.
void DrawEntryLine(Program& program, const OptionsVisit& visit, float entry) {
  TextAt(program, program.textLine, 2 * entry + 6, 0, 2 * entry + 38, 0, visit.typingPause);
}

void DrawLevelLine(Program& program, const OptionsVisit& visit) {
  program.textLine = " Level:" + NumberText(program.options.level);
  DrawEntryLine(program, visit, 1);
}

void DrawSoundLine(Program& program, const OptionsVisit& visit) {
  program.textLine = "Sounds FX: ";
  program.textLine += program.options.soundFx == Options::kSoundOff ? "Off" : "On ";
  DrawEntryLine(program, visit, 2);
}

void DrawTimeLine(Program& program, const OptionsVisit& visit) {
  const float timeLimit = program.options.timeLimit;
  program.textLine = "  Time:";
  program.textLine += timeLimit == 0 ? " \xEC" : NumberText(timeLimit);
  program.textLine += " s ";
  DrawEntryLine(program, visit, 3);
}

void DrawWidthLine(Program& program, const OptionsVisit& visit) {
  program.textLine = " Width:" + NumberText(program.options.boardWidth) + " ";
  DrawEntryLine(program, visit, 4);
}

// The sample block right of "Style :", the only view of the block style.
void DrawSample(Program& program, float visible) {
  DrawBlock(program, 9, 11.8f, 36, visible);
}

void DrawStyleLine(Program& program, const OptionsVisit& visit) {
  program.textLine = "Style :";
  DrawEntryLine(program, visit, 5);
  SetBlockOutline(program);
  DrawSample(program, 1);
}

void DrawDefaultLine(Program& program, const OptionsVisit& visit) {
  program.textLine = "Default";
  DrawEntryLine(program, visit, kDefaultEntry);
}

using EntryLine = void (*)(Program&, const OptionsVisit&);
constexpr std::array<EntryLine, 5> kValueLines = {DrawLevelLine, DrawSoundLine, DrawTimeLine,
                                                  DrawWidthLine, DrawStyleLine};

void DrawHeading(Program& program) {
  TextAt(program, "<+> Options <+>", 1, 0, 32, 0, 0);
  TextAt(program, "<_>_________<_>", 2, 0, 34, 0, 0);
  program.textLine = "<\x18/\x19>: Move      <\x1B/\x1A>: Change Values";
  TextAt(program, program.textLine, program.platform.CursorRow() + 1, 0, 36, 0, 0);
  TextAt(program, "<ECHAP>: Back to Main Menu", program.platform.CursorRow() + 1, 0, 36, 0, 0);
}

// One drawing pass: with draw step 1 every entry in turn (leaving menuIndex at 6), with draw
// step 0 the selected entry only; the "Default" line every time.
void DrawEntries(Program& program, const OptionsVisit& visit) {
  float& menuIndex = program.menu.menuIndex;
  for (std::size_t i = 0; i < kValueLines.size(); ++i) {
    if (menuIndex == static_cast<float>(i + 1)) {
      kValueLines[i](program, visit);
    }
    menuIndex += visit.drawStep;
  }
  DrawDefaultLine(program, visit);
}

// Moves the selected value by menuDirection (0 unless the key was Left or Right). On the style
// entry the sample is erased first, in the style it was drawn in.
void ChangeSelectedValue(Program& program) {
  Options& options = program.options;
  const float direction = program.menu.menuDirection;
  switch (RoundToInt(program.menu.menuIndex)) {
    case 1:
      options.level += direction;
      break;
    case 2:
      options.soundFx += direction;
      break;
    case 3:
      options.timeLimit += 60 * direction;
      break;
    case 4:
      options.boardWidth += direction;
      break;
    case 5:
      DrawSample(program, 0);
      options.blockStyle += direction;
      break;
    default:
      break;
  }
}

// A value below `low` becomes `high`, one above `high` becomes `low`.
void WrapValue(float& value, float low, float high) {
  if (value < low) {
    value = high;
  }
  if (value > high) {
    value = low;
  }
}

// Brings every option back into its range, whichever entry is selected; values from the file
// that were out of range come back here too. Leaving the level range also closes the hidden
// levels 10 to 19 again.
void BringValuesIntoRange(Options& options, OptionsVisit& visit) {
  if (options.level < 0) {
    visit.levelCeiling = kLowLevelCeiling;
    options.level = kLowLevelCeiling;
  }
  if (options.level > visit.levelCeiling) {
    options.level = 0;
    visit.levelCeiling = kLowLevelCeiling;
  }
  if (options.soundFx < Options::kSoundOff || options.soundFx > Options::kSoundOn) {
    options.soundFx = std::abs(Options::kSoundOn - options.soundFx);
  }
  WrapValue(options.timeLimit, 0, kLongestTime);
  WrapValue(options.boardWidth, 8, 21);
  WrapValue(options.blockStyle, 0, 5);
}

bool IsResetKey(const std::string& key) {
  return key == keys::kEnter || key == keys::kLeft || key == keys::kRight;
}

// Enter, Left or Right on "Default" resets the options and redraws every entry.
void ResetIfDefaultChosen(Program& program, OptionsVisit& visit) {
  if (program.menu.menuIndex != kDefaultEntry || !IsResetKey(program.keyPressed)) {
    return;
  }
  DrawSample(program, 0);
  DefaultOptions(program);
  visit.drawStep = 1;
  program.menu.menuIndex = 1;
}

}  // namespace

void ShowOptions(Program& program) {
  OptionsVisit visit;
  program.platform.ClearScreen();
  DrawHeading(program);
  program.menu.menuIndex = 1;
  for (;;) {
    DrawEntries(program, visit);
    visit.drawStep = 0;
    program.menu.menuDirection = 0;
    visit.typingPause = 0;
    MenuCursor(program, kEntryCount);
    if (program.keyPressed == keys::kTab && program.options.level == kLowLevelCeiling) {
      visit.levelCeiling = kHighLevelCeiling;
    }
    if (program.keyPressed == keys::kEscape) {
      return;
    }
    ChangeSelectedValue(program);
    BringValuesIntoRange(program.options, visit);
    ResetIfDefaultChosen(program, visit);
  }
}

}  // namespace stakblok
