#pragma once

#include <filesystem>
#include <stdexcept>
#include <string>
#include <string_view>

#include "core/program.h"
#include "platform/file_store.h"
#include "platform/observation.h"

namespace stakblok {

// One game as a replay file keeps it: when it was played, the options and the record the main
// flow read before it, and what the program observed from that start to the game's end.
struct Replay {
  std::string played;  // the local time it began, "YYYY-MM-DD HH:MM:SS"
  Options settings;
  // The extras it was played with that a replay must know (docs/replay-format.md): the ghost
  // piece, and whether its keys may give a hard drop (keys::kHardDrop).
  bool ghost = false;
  bool hardDrop = false;
  Record record;
  Recording recording;
};

// The versions of the replay format this program writes and reads: a replay played without
// extras is of the first, one played with them of the second (its "extras" line).
inline constexpr int kReplayVersion = 2;
inline constexpr int kReplayVersionWithoutExtras = 1;
// The largest replay file the program reads.
inline constexpr std::size_t kLongestReplay = 64 << 20;

// A text that is not a replay this program can play: not a replay, or damaged.
struct BadReplay : std::runtime_error {
  using std::runtime_error::runtime_error;
};

// A replay of a version this program does not play.
struct ReplayOfOtherVersion : BadReplay {
  using BadReplay::BadReplay;
};

// The replay as plain text (docs/replay-format.md), one line for the start and one for each
// observation, ended by its "end" line.
std::string FormatReplay(const Replay& replay);

// Reads a replay written by FormatReplay; throws BadReplay naming the first bad line, or
// ReplayOfOtherVersion.
Replay ReadReplay(std::string_view text);

// Reads the replay file through `files`; throws BadReplay with a message naming the file: it
// cannot be read (or is not a plain file), is not a replay or is damaged, or is of another
// version.
Replay ReadReplayFile(FileStore& files, const std::filesystem::path& file);

}  // namespace stakblok
