#pragma once

#include <array>
#include <string_view>

#include "core/program.h"

namespace stakblok {

// The ranges two folders need: the board widths the player may choose and the block styles.
inline constexpr float kNarrowestBoard = 8;
inline constexpr float kWidestBoard = 21;
inline constexpr float kFirstStyle = 0;
inline constexpr float kLastStyle = 5;
// The levels: 0 to 9 open on the options screen, 10 to 19 hidden behind Tab on level 9; a game
// rises no higher than the top level.
inline constexpr float kHighestOpenLevel = 9;
inline constexpr float kTopLevel = 19;

// What the options screen does with a value that Left or Right took out of its range.
enum class ScreenRule {
  kWrap,       // below the lowest it becomes the highest, above the highest the lowest
  kFlip,       // out of range it becomes |highest - value|: on and off take turns
  kLevelWrap,  // as kWrap, with the visit's ceiling (9, or the top level once opened) highest
};

// What reading the settings file does with a value outside its range.
enum class LoadRule {
  kKept,     // kept as it stands (the options screen brings it back into range)
  kClamped,  // held to the range, and a value that is not finite becomes the default
};

// One option: its name, its range and step, its rules, its default, where the settings line
// (fields 1 to 10) and the replay's settings line (1 to 5) keep it, and its entry (line) on the
// options screen. 0 for a field or an entry: the option is not kept there (an extra, which the
// ten fields of the settings line, the five of a replay of this version and the described
// options screen have no room for).
struct OptionSpec {
  std::string_view name;
  float Options::*value;
  float lowest;
  float highest;
  float step;
  ScreenRule onScreen;
  LoadRule onLoad;
  float defaultValue;
  int settingsField;
  int replayField;
  int screenEntry;
};

// Every option, in the order of the options screen. docs/file-formats.md shows the same table.
inline constexpr auto kOptionTable = std::to_array<OptionSpec>({
    {"level", &Options::level, 0, kHighestOpenLevel, 1, ScreenRule::kLevelWrap, LoadRule::kKept, 0,
     1, 1, 1},
    {"sound", &Options::soundFx, Options::kSoundOff, Options::kSoundOn, 1, ScreenRule::kFlip,
     LoadRule::kKept, Options::kSoundOn, 2, 2, 2},
    {"time limit", &Options::timeLimit, 0, 3600, 60, ScreenRule::kWrap, LoadRule::kKept, 0, 3, 3,
     3},
    {"board width", &Options::boardWidth, kNarrowestBoard, kWidestBoard, 1, ScreenRule::kWrap,
     LoadRule::kClamped, 10, 4, 4, 4},
    {"block style", &Options::blockStyle, kFirstStyle, kLastStyle, 1, ScreenRule::kWrap,
     LoadRule::kClamped, 3, 10, 5, 5},
});

// How many options a place holds: the replay's settings line (&OptionSpec::replayField), the
// options screen (&OptionSpec::screenEntry).
constexpr int CountKeptIn(int OptionSpec::*place) {
  int count = 0;
  for (const OptionSpec& option : kOptionTable) {
    count += option.*place != 0 ? 1 : 0;
  }
  return count;
}

// The entry of the table for one field of Options.
constexpr const OptionSpec& OptionOf(float Options::*value) {
  for (const OptionSpec& option : kOptionTable) {
    if (option.value == value) {
      return option;
    }
  }
  return kOptionTable.front();
}

// The options a first start uses: each option's default.
constexpr Options DefaultOptionValues() {
  Options options;
  for (const OptionSpec& option : kOptionTable) {
    options.*option.value = option.defaultValue;
  }
  return options;
}
inline constexpr Options kDefaultOptions = DefaultOptionValues();

// Whether a value read for the option is one the settings file's reader keeps as it stands.
bool IsInLoadRange(const OptionSpec& option, float value);

// Applies each option's load rule: brings a loaded board width into 8 to 21 and block style into
// 0 to 5, so that no game indexes outside its board.
void BringOptionsIntoRange(Options& options);

}  // namespace stakblok
