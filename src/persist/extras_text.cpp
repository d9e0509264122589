/*
 * Converts between the text of the extras file and an Extras value, and prints the table of keys.
 * ReadExtras cuts the text into lines and hands each `name = value` to TakeLine, which either
 * changes the extras or returns a problem that is collected while reading goes on. FormatExtras
 * goes the other way, leaving out what is at its default. Both directions share the key words,
 * through KeyOfWord and WordOfKey.
 */
#include "persist/extras_text.h"

#include <cstddef>

#include "platform/key_names.h"
#include "platform/pause_clock.h"

namespace stakblok {
namespace {

// The carriage return is here so that lines ending in CR LF read the same as lines ending in LF.
constexpr std::string_view kBlanks = " \t\r";
constexpr char kFirstPrintable = '!';
constexpr char kLastPrintable = '~';

std::string_view Trimmed(std::string_view text) {
  const std::size_t first = text.find_first_not_of(kBlanks);
  if (first == std::string_view::npos) {
    return {};
  }
  return text.substr(first, text.find_last_not_of(kBlanks) - first + 1);
}

// The index of an action's name in kKeyActions, or kKeyActions.size().
std::size_t ActionOfName(std::string_view name) {
  std::size_t action = 0;
  while (action < kKeyActions.size() && kKeyActions[action].name != name) {
    ++action;
  }
  return action;
}

// Takes one `name = value` line into `extras`; what is wrong with it, or "" when nothing is.
std::string TakeLine(std::string_view name, std::string_view value, Extras& extras) {
  if (name == "ghost") {
    if (value != "on" && value != "off") {
      return "ghost is on or off";
    }
    extras.ghost = value == "on";
    return "";
  }
  const bool hardDrop = name == "hard-drop";
  // kKeyActions.size() stands for "not an action", both for a name without the "key " prefix and
  // for an unknown action after it.
  const std::size_t action =
      name.substr(0, 4) == "key " ? ActionOfName(Trimmed(name.substr(4))) : kKeyActions.size();
  if (!hardDrop && action == kKeyActions.size()) {
    return "no extra is called \"" + std::string(name) + "\"";
  }
  const std::string key = hardDrop && value == "off" ? std::string() : KeyOfWord(value);
  // An empty key is an error except for `hard-drop = off`, where it means no key. Returning before
  // the assignment keeps what an earlier line set.
  if (key.empty() && !(hardDrop && value == "off")) {
    return "\"" + std::string(value) + "\" is not a key";
  }
  (hardDrop ? extras.hardDropKey : extras.keys[action]) = key;
  return "";
}

}  // namespace

std::string KeyOfWord(std::string_view word) {
  if (const std::string* named = KeyOfName(word)) {
    return *named;
  }
  if (word == kPauseKey) {
    return kPauseKey;
  }
  // The range starts after the space character, so a blank is never taken as a key by itself.
  if (word.size() == 1 && word[0] >= kFirstPrintable && word[0] <= kLastPrintable) {
    return std::string(word);
  }
  return "";
}

std::string WordOfKey(const std::string& key) {
  const std::string_view name = NameOfKey(key);
  return name.empty() ? key : std::string(name);
}

ExtrasRead ReadExtras(std::string_view text) {
  ExtrasRead read;
  int number = 0;
  while (!text.empty()) {
    const std::size_t end = text.find('\n');
    const std::string_view line = Trimmed(text.substr(0, end));
    text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
    // Counted before blank lines and `#` lines are skipped, so that the number in a problem
    // matches the line in the file.
    ++number;
    if (line.empty() || line[0] == '#') {
      continue;
    }
    // Only the first `=` separates, so `hard-drop = =` gives the value `=`, a valid one-character
    // key.
    const std::size_t equals = line.find('=');
    const std::string problem = equals == std::string_view::npos
                                    ? "it is not name = value"
                                    : TakeLine(Trimmed(line.substr(0, equals)),
                                               Trimmed(line.substr(equals + 1)), read.extras);
    if (!problem.empty()) {
      read.problems.push_back("line " + std::to_string(number) + ": " + problem);
    }
  }
  return read;
}

std::string FormatExtras(const Extras& extras) {
  std::string text;
  for (std::size_t action = 0; action < kKeyActions.size(); ++action) {
    if (!extras.keys[action].empty()) {
      text += "key " + std::string(kKeyActions[action].name) + " = " +
              WordOfKey(extras.keys[action]) + "\n";
    }
  }
  if (!extras.hardDropKey.empty()) {
    text += "hard-drop = " + WordOfKey(extras.hardDropKey) + "\n";
  }
  if (extras.ghost) {
    text += "ghost = on\n";
  }
  return text;
}

std::string KeysTable(const Extras& extras) {
  // Width of the name column: "hard-drop" has 9 characters and gets 2 spaces. A name longer than
  // 11 would wrap the unsigned subtraction below.
  constexpr std::size_t kNameColumn = 11;
  const auto row = [](std::string_view name, const std::string& value) {
    std::string line(name);
    return line + std::string(kNameColumn - line.size(), ' ') + value + "\n";
  };
  std::string table;
  for (std::size_t action = 0; action < kKeyActions.size(); ++action) {
    std::string words;
    for (const std::string& key : KeysOfAction(extras, action)) {
      words += (words.empty() ? "" : ", ") + WordOfKey(key);
    }
    table += row(kKeyActions[action].name, words);
  }
  table += row("hard-drop", extras.hardDropKey.empty() ? "off" : WordOfKey(extras.hardDropKey));
  return table + row("ghost", extras.ghost ? "on" : "off");
}

}  // namespace stakblok
