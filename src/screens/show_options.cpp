#include "screens/show_options.h"

#include <array>
#include <cmath>

#include "core/option_table.h"
#include "draw/draw_block.h"
#include "persist/data_file.h"
#include "platform/keys.h"
#include "platform/rounding.h"
#include "text/menu_cursor.h"
#include "text/text_at.h"

namespace stakblok {

namespace {

// The entries: one for each option of kOptionTable that has one, then "Default".
constexpr float kEntryCount = CountKeptIn(&OptionSpec::screenEntry) + 1;
constexpr float kDefaultEntry = kEntryCount;
constexpr float kLowLevelCeiling = kHighestOpenLevel;
constexpr float kHighLevelCeiling = kTopLevel;

// What one visit of the screen keeps: the highest level offered, whether a drawing pass draws
// every entry (1) or the selected one only (0), and the pause after each typed character.
struct OptionsVisit {
  float levelCeiling = kLowLevelCeiling;
  float drawStep = 1;
  float typingPause = 0.01f;
};

constexpr float EntryOf(float Options::*value) {
  return static_cast<float>(OptionOf(value).screenEntry);
}

// Draws the line built in textLine as entry `entry`: centred on row 2 entry + 6, in colour
// 2 entry + 38, where the menu cursor puts its marks.
void DrawEntryLine(Program& program, const OptionsVisit& visit, float entry) {
  TextAt(program, program.textLine, 2 * entry + 6, 0, 2 * entry + 38, 0, visit.typingPause);
}

void DrawLevelLine(Program& program, const OptionsVisit& visit) {
  program.textLine = " Level:" + NumberText(program.options.level);
  DrawEntryLine(program, visit, EntryOf(&Options::level));
}

void DrawSoundLine(Program& program, const OptionsVisit& visit) {
  program.textLine = "Sounds FX: ";
  program.textLine += program.options.soundFx == Options::kSoundOff ? "Off" : "On ";
  DrawEntryLine(program, visit, EntryOf(&Options::soundFx));
}

void DrawTimeLine(Program& program, const OptionsVisit& visit) {
  const float timeLimit = program.options.timeLimit;
  program.textLine = "  Time:";
  program.textLine += timeLimit == 0 ? " \xEC" : NumberText(timeLimit);
  program.textLine += " s ";
  DrawEntryLine(program, visit, EntryOf(&Options::timeLimit));
}

void DrawWidthLine(Program& program, const OptionsVisit& visit) {
  program.textLine = " Width:" + NumberText(program.options.boardWidth) + " ";
  DrawEntryLine(program, visit, EntryOf(&Options::boardWidth));
}

// The sample block right of "Style :", the only view of the block style.
void DrawSample(Program& program, float visible) {
  DrawBlock(program, 9, 11.8f, 36, visible);
}

void DrawStyleLine(Program& program, const OptionsVisit& visit) {
  program.textLine = "Style :";
  DrawEntryLine(program, visit, EntryOf(&Options::blockStyle));
  SetBlockOutline(program);
  DrawSample(program, kDrawn);
}

void DrawDefaultLine(Program& program, const OptionsVisit& visit) {
  program.textLine = "Default";
  DrawEntryLine(program, visit, kDefaultEntry);
}

// The line of each option, in the order of its entries.
using EntryLine = void (*)(Program&, const OptionsVisit&);
constexpr std::array<EntryLine, CountKeptIn(&OptionSpec::screenEntry)> kValueLines = {
    DrawLevelLine, DrawSoundLine, DrawTimeLine, DrawWidthLine, DrawStyleLine};
static_assert(EntryOf(&Options::level) == 1 && EntryOf(&Options::soundFx) == 2 &&
                  EntryOf(&Options::timeLimit) == 3 && EntryOf(&Options::boardWidth) == 4 &&
                  EntryOf(&Options::blockStyle) == 5,
              "kValueLines follows the entries of kOptionTable");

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

// Moves the selected value by menuDirection (0 unless the key was Left or Right) times its step.
// On the style entry the sample is erased first, in the style it was drawn in.
void ChangeSelectedValue(Program& program) {
  for (const OptionSpec& option : kOptionTable) {
    if (RoundToInt(program.menu.menuIndex) != option.screenEntry) {
      continue;
    }
    if (option.value == &Options::blockStyle) {
      DrawSample(program, kErased);
    }
    program.options.*option.value += option.step * program.menu.menuDirection;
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

// The level wraps at the visit's ceiling; leaving the range also closes the hidden levels 10 to
// 19 again.
void WrapLevel(float& level, const OptionSpec& option, OptionsVisit& visit) {
  if (level < option.lowest) {
    visit.levelCeiling = kLowLevelCeiling;
    level = kLowLevelCeiling;
  }
  if (level > visit.levelCeiling) {
    level = option.lowest;
    visit.levelCeiling = kLowLevelCeiling;
  }
}

// Brings every option back into its range by its screen rule, whichever entry is selected;
// values from the file that were out of range come back here too.
void BringValuesIntoRange(Options& options, OptionsVisit& visit) {
  for (const OptionSpec& option : kOptionTable) {
    float& value = options.*option.value;
    switch (option.onScreen) {
      case ScreenRule::kLevelWrap:
        WrapLevel(value, option, visit);
        break;
      case ScreenRule::kFlip:
        if (value < option.lowest || value > option.highest) {
          value = std::abs(option.highest - value);
        }
        break;
      case ScreenRule::kWrap:
        WrapValue(value, option.lowest, option.highest);
        break;
    }
  }
}

bool IsResetKey(const std::string& key) {
  return key == keys::kEnter || key == keys::kLeft || key == keys::kRight;
}

// Enter, Left or Right on "Default" resets the options and redraws every entry.
void ResetIfDefaultChosen(Program& program, OptionsVisit& visit) {
  if (program.menu.menuIndex != kDefaultEntry || !IsResetKey(program.keyPressed)) {
    return;
  }
  DrawSample(program, kErased);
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
