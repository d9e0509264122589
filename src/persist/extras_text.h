#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "core/extras.h"

namespace stakblok {

// The extras file's text: plain lines of `name = value`, blank lines and lines starting with
// `#` left aside:
//   key ACTION = KEY     ACTION one of left, right, down, turn, turn-back, enter, escape, pause
//   hard-drop = KEY      or off (the default)
//   ghost = on           or off (the default)
// KEY is a key's name as the headless scripts give it (Up, Space, Pause, ...) or one printable
// character. A later line for the same name wins.
struct ExtrasRead {
  Extras extras;
  // One for each line that was left aside as damaged: its number and what is wrong.
  std::vector<std::string> problems;
};
ExtrasRead ReadExtras(std::string_view text);
// The text that reads back as `extras`: a line for each part that is not as by default.
std::string FormatExtras(const Extras& extras);

// The table `stakblok --keys` prints: each action with the words of its keys, the hard drop's
// key (or off) and the ghost piece (on or off), one a line.
std::string KeysTable(const Extras& extras);

// The key a KEY word names (a key's name, Pause, or one printable character), or "" for none.
std::string KeyOfWord(std::string_view word);
// The word of a key: its name, or the key itself.
std::string WordOfKey(const std::string& key);

}  // namespace stakblok
