#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace stakblok {

// What the desktop game's command line asks for.
struct DesktopCommand {
  enum class Action { kPlay, kReplay, kPrint, kKeys, kBad };
  Action action = Action::kPlay;
  // For kReplay, the replay's file; for kPrint, what to print on standard output; for kBad, the
  // message.
  std::string text;
};

// Reads the command line of `stakblok` (without the program name): nothing to play,
// --replay FILE to play a replay back, --help (-h) or --version (-v) to print their text, --keys
// to print the table of the keys (kKeys: it depends on the extras file); anything else is a bad
// command line with a one-line message. The help names the folder where the game keeps its
// files, `filesFolder`, when it has one of its own (on Windows).
DesktopCommand ReadDesktopCommandLine(
    const std::vector<std::string>& arguments,
    const std::optional<std::filesystem::path>& filesFolder = std::nullopt);

}  // namespace stakblok
