/*
 * Turns the text of a headless script into a Script: steps stamped with program time, in the order
 * of their lines, plus the time reached at the end. ReadScript takes the lines one by one and
 * hands them to a single ScriptReader, whose clock moves only on wait lines, so keys and outputs
 * between two waits share one time. The helpers throw BadInput without a position, and ReadScript
 * adds the line number. Output files are only noted as requests here, not written.
 */
#include "app/headless_script.h"

#include <charconv>
#include <cmath>
#include <optional>
#include <string_view>

#include "platform/key_names.h"
#include "platform/pause_clock.h"
#include "platform/program_system.h"
#include "platform/text_encoding.h"

namespace stakblok {
namespace {

constexpr double kLongestWaitSeconds = 1e6;
// Checked on the running total after each wait. A thousand waits of the longest length, 1,000,000
// seconds, reach it exactly and still pass.
constexpr Micros kLongestScript = 1'000'000'000 * kMicrosPerSecond;
constexpr int kMostPresses = 10'000;
// Keys and outputs of a whole script: "key a 10000" on every line would otherwise make a
// script of a few megabytes ask for billions.
constexpr std::size_t kMostSteps = 1'000'000;
constexpr std::size_t kLongestLine = 1'000'000;

using Words = std::vector<std::string_view>;

std::string Quoted(std::string_view word) {
  return "\"" + std::string(word) + "\"";
}

bool IsBlank(char c) {
  return c == ' ' || c == '\t';
}

// The words are views into `text`, so they are valid only while it lives unchanged. None is empty,
// which lets the callers use front() without a check.
Words SplitWords(std::string_view text) {
  Words words;
  std::size_t i = 0;
  while (i < text.size()) {
    if (IsBlank(text[i])) {
      ++i;
      continue;
    }
    std::size_t end = i;
    while (end < text.size() && !IsBlank(text[end])) {
      ++end;
    }
    words.push_back(text.substr(i, end - i));
    i = end;
  }
  return words;
}

// The words before the first one that starts a comment, looking from word `from` on.
Words CutComment(Words words, std::size_t from) {
  // For key the search starts at word 1: "key # 3" keeps both words and presses "#" three times,
  // while "key a # 3" is cut to "a". With no words the loop does not run.
  for (std::size_t i = from; i < words.size(); ++i) {
    if (words[i].front() == '#') {
      words.resize(i);
      break;
    }
  }
  return words;
}

// Checks that a command has between `fewest` and `most` arguments.
void CheckCount(const Words& arguments, std::size_t fewest, std::size_t most,
                const std::string& missing) {
  if (arguments.size() < fewest) {
    throw BadInput(missing);
  }
  if (arguments.size() > most) {
    throw BadInput("extra word " + Quoted(arguments[most]));
  }
}

// Accepts "5", ".5" and "5.", and refuses a lone ".". Letters are refused too, which keeps out
// "1e3", "inf" and "nan", forms that from_chars would read as numbers.
bool IsDecimal(std::string_view word) {
  int digits = 0;
  int points = 0;
  for (char c : word) {
    if (c >= '0' && c <= '9') {
      ++digits;
    } else if (c == '.') {
      ++points;
    } else {
      return false;
    }
  }
  return digits > 0 && points <= 1;
}

Micros ReadSeconds(std::string_view word) {
  // Tested first to give "-2" a message of its own; "-x" falls through to the bad number below.
  if (word.front() == '-' && IsDecimal(word.substr(1))) {
    throw BadInput("a wait cannot be negative: " + Quoted(word));
  }
  if (!IsDecimal(word)) {
    throw BadInput("bad number " + Quoted(word));
  }
  double seconds = 0;
  const auto [end, error] = std::from_chars(word.data(), word.data() + word.size(), seconds);
  if (error != std::errc{} || end != word.data() + word.size() || seconds > kLongestWaitSeconds) {
    throw BadInput("wait too long: " + Quoted(word));
  }
  return MicrosNearest(seconds);
}

int ReadCount(std::string_view word) {
  int count = 0;
  const auto [end, error] = std::from_chars(word.data(), word.data() + word.size(), count);
  // from_chars stops at the first character it cannot use, so "3x" would read as 3 without the
  // test of `end`. A number too large for int comes back as an error.
  if (error != std::errc{} || end != word.data() + word.size() || count < 1 ||
      count > kMostPresses) {
    throw BadInput("bad number " + Quoted(word));
  }
  return count;
}

std::string KeyNamed(std::string_view name) {
  if (name == kPauseKey) {
    return kPauseKey;
  }
  if (name == "F2") {
    return keys::kF2;  // no name of kNamedKeys: a replay writes it as its bytes
  }
  if (const std::string* key = KeyOfName(name)) {
    return *key;
  }
  const std::string character = Cp437FromUtf8(name);
  // The cast lets codes from 128 up pass where char is signed. A "?" counts only if the script
  // wrote "?" itself, so a character that converts to "?" is refused instead of pressing the wrong
  // key.
  const bool printable = character.size() == 1 && static_cast<unsigned char>(character[0]) > ' ' &&
                         character[0] != '\x7f' && (character != "?" || name == "?");
  if (!printable) {
    throw BadInput("unknown key " + Quoted(name));
  }
  return character;
}

std::optional<OutputKind> OutputCommand(std::string_view command) {
  if (command == "shot") {
    return OutputKind::kScreenshot;
  }
  if (command == "dump") {
    return OutputKind::kDump;
  }
  if (command == "text") {
    return OutputKind::kText;
  }
  return std::nullopt;
}

// Reads the next line, without its line feed; false at the end of the script. A line longer
// than any script needs (an endless file such as /dev/zero) is refused before it fills memory.
bool TakeLine(std::istream& in, std::string& line) {
  line.clear();
  for (int c = in.get(); c != std::char_traits<char>::eof(); c = in.get()) {
    if (c == '\n') {
      return true;
    }
    if (line.size() == kLongestLine) {
      throw BadInput("a line of more than " + std::to_string(kLongestLine) + " characters");
    }
    line.push_back(static_cast<char>(c));
  }
  // A last line without a line feed still counts; the call after it finds nothing and returns
  // false.
  return !line.empty();
}

// Holds the script built so far and its clock. ReadLine is called once a line, in order, then
// Finish once, as it moves the script out.
class ScriptReader {
 public:
  void ReadLine(std::string_view line) {
    // A line ending in CR LF would otherwise leave the CR on its last word, or have type press it.
    if (!line.empty() && line.back() == '\r') {
      line.remove_suffix(1);
    }
    const Words words = SplitWords(line);
    if (words.empty() || words.front().front() == '#') {
      return;
    }
    const std::string_view command = words.front();
    const Words arguments(words.begin() + 1, words.end());
    if (command == "wait") {
      Wait(CutComment(arguments, 0));
    } else if (command == "key") {
      Press(CutComment(arguments, 1));
    } else if (command == "type") {
      // `command` points into `line`, so the difference of the pointers is the offset just after
      // the command word, even behind leading blanks: for "  type hi" it is 6, leaving " hi".
      // Taking the raw line keeps repeated blanks and "#" in the text.
      Type(line.substr(command.data() + command.size() - line.data()));
    } else if (const auto kind = OutputCommand(command)) {
      Write(*kind, CutComment(arguments, 0), command);
    } else {
      throw BadInput("unknown command " + Quoted(command));
    }
  }

  Script Finish() {
    // A wait after the last step therefore still counts: "key a" then "wait 2" ends two seconds
    // after the press.
    script_.end = now_;
    return std::move(script_);
  }

 private:
  void Wait(const Words& arguments) {
    CheckCount(arguments, 1, 1, "wait needs a number of seconds");
    now_ += ReadSeconds(arguments[0]);
    if (now_ > kLongestScript) {
      throw BadInput("the script runs too long");
    }
  }

  void Press(const Words& arguments) {
    CheckCount(arguments, 1, 2, "key needs a key name");
    const std::string key = KeyNamed(arguments[0]);
    const int count = arguments.size() == 2 ? ReadCount(arguments[1]) : 1;
    for (int i = 0; i < count; ++i) {
      Add(KeyPress{key});
    }
  }

  // `rest` is the line after the command word: one blank, then the text.
  void Type(std::string_view rest) {
    // Both "type" and "type" with one blank are refused; with two blanks it presses one space.
    if (rest.size() < 2) {
      throw BadInput("type needs a text");
    }
    for (char character : Cp437FromUtf8(rest.substr(1))) {
      Add(KeyPress{std::string(1, character)});
    }
  }

  void Write(OutputKind kind, const Words& arguments, std::string_view command) {
    CheckCount(arguments, 1, 1, std::string(command) + " needs a file name");
    Add(OutputRequest{kind, PathFromUtf8(std::string(arguments[0]))});
  }

  void Add(std::variant<KeyPress, OutputRequest> action) {
    // Tested before adding, so step 1,000,000 is accepted and the next one refused, even in the
    // middle of a repeated key.
    if (script_.steps.size() == kMostSteps) {
      throw BadInput("more than " + std::to_string(kMostSteps) + " keys and outputs");
    }
    script_.steps.push_back(ScriptStep{now_, std::move(action)});
  }

  Script script_;
  Micros now_ = 0;
};

}  // namespace

Script ReadScript(std::istream& in) {
  ScriptReader reader;
  std::string line;
  for (int lineNumber = 1;; ++lineNumber) {
    // TakeLine is inside the try so that a line that is too long is reported with its number as
    // well.
    try {
      if (!TakeLine(in, line)) {
        break;
      }
      reader.ReadLine(line);
    } catch (const BadInput& problem) {
      throw BadInput("line " + std::to_string(lineNumber) + ": " + problem.what());
    }
  }
  return reader.Finish();
}

}  // namespace stakblok
