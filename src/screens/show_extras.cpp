#include "screens/show_extras.h"

#include <cmath>

#include "persist/data_file.h"
#include "persist/extras_file.h"
#include "persist/extras_text.h"
#include "platform/keys.h"
#include "platform/rounding.h"
#include "text/menu_cursor.h"
#include "text/text_at.h"

namespace stakblok {

namespace {

// Entry 1 is the ghost piece, entry 2 the hard drop, then one entry for each action.
constexpr float kGhostEntry = 1;
constexpr float kHardDropEntry = 2;
constexpr float kFirstKeyEntry = 3;
constexpr float kEntryCount = kFirstKeyEntry + kKeyActions.size() - 1;
constexpr std::size_t kLabelWidth = 11;
constexpr std::size_t kValueWidth = 10;
// Two rows higher than the described menus, for every action to have its line.
constexpr float kTop = kMenuTop - 2;

// The key entry `entry` sets: the hard drop's or an action's.
std::string& KeyOfEntry(Extras& extras, float entry) {
  if (entry == kHardDropEntry) {
    return extras.hardDropKey;
  }
  return extras.keys[static_cast<std::size_t>(entry - kFirstKeyEntry)];
}

std::string ValueOfEntry(const Program& program, float entry) {
  Extras extras = program.extras;  // a copy, for KeyOfEntry
  if (entry == kGhostEntry) {
    return extras.ghost ? "On" : "Off";
  }
  if (entry == kHardDropEntry && extras.hardDropKey.empty()) {
    return "Off";
  }
  const std::string& key = KeyOfEntry(extras, entry);
  const auto action = static_cast<std::size_t>(entry - kFirstKeyEntry);
  return WordOfKey(key.empty() ? kKeyActions[action].describedKey : key);
}

// Draws entry `entry` with `value`, centred on row 2 entry + kTop in colour 2 entry + 38, where
// the menu cursor puts its marks; every line has the same width, so that a new value covers the
// old.
void DrawEntry(Program& program, float entry, const std::string& value) {
  std::string label =
      entry == kGhostEntry ? "Ghost:"
      : entry == kHardDropEntry
          ? "Hard Drop:"
          : std::string(kKeyActions[static_cast<std::size_t>(entry - kFirstKeyEntry)].name) + ":";
  label.resize(kLabelWidth, ' ');
  program.textLine = label + value.substr(0, kValueWidth);
  program.textLine.resize(kLabelWidth + kValueWidth, ' ');
  TextAt(program, program.textLine, 2 * entry + kTop, 0, 2 * entry + 38, 0, 0);
}

void DrawScreen(Program& program) {
  program.platform.ClearScreen();
  TextAt(program, "<+> Extras <+>", 1, 0, 32, 0, 0);
  TextAt(program, "<_>________<_>", 2, 0, 34, 0, 0);
  program.textLine = "<\x18/\x19>: Move   <ENTER>: Choose a Key";
  TextAt(program, program.textLine, 3, 0, 36, 0, 0);
  program.textLine = "<\x1B/\x1A>: Default/Off   <ECHAP>: Back";
  TextAt(program, program.textLine, 4, 0, 36, 0, 0);
  for (float entry = 1; entry <= kEntryCount; ++entry) {
    DrawEntry(program, entry, ValueOfEntry(program, entry));
  }
}

// The next key pressed, if it is one the extras file can name; "" for Escape or another.
std::string ChosenKey(Program& program, float entry) {
  DrawEntry(program, entry, "?");
  std::string key;
  while (key.empty()) {
    key = program.platform.ReadKey();
  }
  return key != keys::kEscape && KeyOfWord(WordOfKey(key)) == key ? key : "";
}

// Acts on the key the cursor returned with; true when the extras changed.
bool ChangeEntry(Program& program, float entry) {
  const bool sideways = program.menu.menuDirection != 0;
  program.menu.menuDirection = 0;
  if (entry == kGhostEntry) {
    const bool toggled = sideways || program.keyPressed == keys::kEnter;
    program.extras.ghost = program.extras.ghost != toggled;
    return toggled;
  }
  std::string& key = KeyOfEntry(program.extras, entry);
  const std::string chosen = sideways                             ? std::string()
                             : program.keyPressed == keys::kEnter ? ChosenKey(program, entry)
                                                                  : key;
  const bool changed = chosen != key && (sideways || !chosen.empty());
  if (changed) {
    key = chosen;
  }
  return changed;
}

}  // namespace

void ShowExtras(Program& program) {
  Platform& platform = program.platform;
  platform.TranslateKeys({});
  DrawScreen(program);
  float& menuIndex = program.menu.menuIndex;
  menuIndex = 1;
  for (;;) {
    MenuCursor(program, kEntryCount, kTop);
    if (program.keyPressed == keys::kEscape) {
      break;
    }
    const float entry = static_cast<float>(RoundToInt(menuIndex));
    if (ChangeEntry(program, entry) && !program.extrasFile.empty()) {
      SaveExtrasFile(FilesOf(program), program.extrasFile, program.extras);
    }
    DrawEntry(program, entry, ValueOfEntry(program, entry));
  }
  platform.TranslateKeys(KeyTranslation(program.extras));
}

}  // namespace stakblok
