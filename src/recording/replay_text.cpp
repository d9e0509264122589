/*
 * Turns a Replay into lines of plain text and back. FormatReplay writes the version, the start,
 * one line per observation and an end line; observations carry steps from the one before instead
 * of absolute polls and times. ReadReplay takes the same lines in the same order through one
 * LineReader and adds the steps up again; a bad line throws, so the caller never gets a half-read
 * Replay. Writing and reading helpers come in pairs, such as Escaped and Unescaped or SettingsText
 * and ReadSettings, and the two sides of a pair must change together.
 */
#include "recording/replay_text.h"

#include <array>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <iterator>
#include <optional>
#include <vector>

#include "core/option_table.h"
#include "platform/key_names.h"
#include "platform/program_system.h"

namespace stakblok {

namespace {

using Kind = Observation::Kind;

constexpr std::string_view kFirstWords = "stakblok replay ";
// Limits no recorded game comes near; beyond them a file is damaged. They keep every sum of
// steps and every program time far from overflowing.
constexpr std::uint64_t kMostPollStep = 1'000'000'000;
constexpr Micros kMostTimeStep = 1'000'000'000'000;       // about 11.6 days
constexpr Micros kLongestRecording = 10 * kMostTimeStep;  // about 116 days
constexpr std::int64_t kMostQueued = 1000;
// 24 * 3600 * 100. ReadingFrom takes only smaller counts, so the last reading of a day is
// 86399.99.
constexpr std::int64_t kHundredthsPerDay = 8'640'000;
// The number of values that stand before the name on the "record" line.
constexpr std::size_t kNameFields = 4;

struct KindLetter {
  Kind kind;
  std::string_view letter;
};

// Used in both directions, by LetterOf to write and by KindOf to read, so a new kind needs its
// letter only here, besides its payload in FormatReplay and ReadPayload.
constexpr std::array<KindLetter, 5> kKindLetters = {{{Kind::kKey, "k"},
                                                     {Kind::kClock, "c"},
                                                     {Kind::kQueue, "q"},
                                                     {Kind::kTick, "t"},
                                                     {Kind::kCheck, "x"}}};

// Printable ASCII stays as it is (the blank too when `blankAsIs`); a backslash is doubled and
// every other byte is written \xHH.
std::string Escaped(std::string_view bytes, bool blankAsIs) {
  std::string text;
  for (const char c : bytes) {
    // Where char is signed, bytes from 128 up would be negative and %02X would print them with too
    // many digits.
    const auto byte = static_cast<unsigned char>(c);
    if (byte == '\\') {
      text += "\\\\";
    } else if ((byte > ' ' && byte < 127) || (blankAsIs && byte == ' ')) {
      text += c;
    } else {
      // Room for the backslash, the x, two digits and the closing NUL: byte 10 becomes \x0A.
      char escape[5];
      std::snprintf(escape, sizeof escape, "\\x%02X", byte);
      text += escape;
    }
  }
  return text;
}

int HexDigit(char c) {
  if (c >= '0' && c <= '9') {
    return c - '0';
  }
  if (c >= 'A' && c <= 'F') {
    return c - 'A' + 10;
  }
  if (c >= 'a' && c <= 'f') {
    return c - 'a' + 10;
  }
  return -1;
}

// The reverse of Escaped. Raw control bytes and bytes from 127 up are refused, since Escaped never
// writes them; so is a backslash that starts neither of its two escapes.
std::optional<std::string> Unescaped(std::string_view text) {
  std::string bytes;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const auto byte = static_cast<unsigned char>(text[i]);
    if (byte < ' ' || byte >= 127) {
      return std::nullopt;
    }
    // After a backslash at the very end, i + 1 equals the size, where substr gives an empty view
    // and does not throw; the text is then refused below.
    if (byte != '\\') {
      bytes += text[i];
    } else if (text.substr(i + 1, 1) == "\\") {
      bytes += '\\';
      ++i;
    } else if (text.substr(i + 1, 1) == "x" && i + 3 < text.size() && HexDigit(text[i + 2]) >= 0 &&
               HexDigit(text[i + 3]) >= 0) {
      // \x1B gives 1 * 16 + 11 = 27.
      bytes += static_cast<char>(HexDigit(text[i + 2]) * 16 + HexDigit(text[i + 3]));
      i += 3;
    } else {
      return std::nullopt;
    }
  }
  return bytes;
}

// A key without a name is escaped with its blanks too, because the reader splits the line at
// blanks.
std::string KeyText(const std::string& key) {
  const std::string_view name = NameOfKey(key);
  return name.empty() ? Escaped(key, false) : std::string(name);
}

// A key in ReadKey form: one character, or NUL and one more.
std::optional<std::string> KeyFrom(std::string_view text) {
  // Names come before escapes, in the same order as KeyText chooses them.
  if (const std::string* named = KeyOfName(text)) {
    return *named;
  }
  std::optional<std::string> key = Unescaped(text);
  if (!key || !(key->size() == 1 || (key->size() == 2 && (*key)[0] == '\0'))) {
    return std::nullopt;
  }
  return key;
}

// Nine significant digits: every float reads back to itself.
std::string ExactText(float value) {
  char text[32];
  std::snprintf(text, sizeof text, "%.9g", static_cast<double>(value));
  return text;
}

std::optional<float> NumberFrom(std::string_view text) {
  // strtof needs a closing NUL, which a view into the line does not have.
  const std::string word(text);
  char* end = nullptr;
  const float value = std::strtof(word.c_str(), &end);
  // strtof skips leading blanks and stops at the first character it cannot use, so both ends are
  // checked: "12x" is refused rather than read as 12.
  if (word.empty() || word.front() == ' ' || end != word.c_str() + word.size()) {
    return std::nullopt;
  }
  return value;
}

// Reads a whole number that fills the text. A minus sign is refused even for signed types, so
// steps cannot run backwards; a number too large for Whole comes back as an error from from_chars
// and is refused too.
template <typename Whole>
std::optional<Whole> WholeFrom(std::string_view text) {
  Whole value{};
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (text.empty() || text.front() == '-' || error != std::errc{} ||
      end != text.data() + text.size()) {
    return std::nullopt;
  }
  return value;
}

// A clock reading in hundredths of a second, "SSSSS.HH", as DayClock computes it.
std::string ReadingText(float reading) {
  // Below 86400 the float nearest to a hundredth is off by at most 1/256, less than half a
  // hundredth, so rounding finds the exact count: 12.34f gives 1234, written "12.34".
  const long long hundredths = std::llround(static_cast<double>(reading) * 100);
  char text[32];
  std::snprintf(text, sizeof text, "%lld.%02lld", hundredths / 100, hundredths % 100);
  return text;
}

std::optional<float> ReadingFrom(std::string_view text) {
  const std::size_t point = text.find('.');
  // The point and exactly two more characters: "5.07" has 4 - 1 = 3 left from its point, "5.7"
  // only 2.
  if (point == std::string_view::npos || text.size() - point != 3) {
    return std::nullopt;
  }
  const auto seconds = WholeFrom<std::int64_t>(text.substr(0, point));
  const auto hundredths = WholeFrom<std::int64_t>(text.substr(point + 1));
  // The seconds are bounded first, so the multiplication after them cannot overflow.
  if (!seconds || !hundredths || *seconds >= kHundredthsPerDay / 100 ||
      *seconds * 100 + *hundredths >= kHundredthsPerDay) {
    return std::nullopt;
  }
  // Built from the whole count with one division, so "12.34" is 1234 / 100.0f.
  return static_cast<float>(*seconds * 100 + *hundredths) / 100.0f;
}

// Gives at least one word, an empty one for an empty line, so callers may use front() unchecked.
// Two blanks in a row give an empty word between them, which the number readers refuse.
std::vector<std::string_view> Words(std::string_view line) {
  std::vector<std::string_view> words;
  for (std::size_t start = 0;;) {
    const std::size_t blank = line.find(' ', start);
    // Without another blank the count is huge, and substr cuts it to the rest of the line.
    words.push_back(line.substr(start, blank - start));
    if (blank == std::string_view::npos) {
      return words;
    }
    start = blank + 1;
  }
}

// The lines of a replay, one at a time, with the number of the last one given.
class LineReader {
 public:
  // Only a view is held: the text must outlive the reader and the lines and words taken from it.
  explicit LineReader(std::string_view text) : rest_(text) {}

  std::string_view Next() {
    // Counted before the checks, so that Fail names the line being read, also when it is missing.
    ++number_;
    const std::size_t end = rest_.find('\n');
    if (end == std::string_view::npos) {
      // A last line without its newline is refused, which shows up a file cut off in the middle of
      // its last line.
      Fail(rest_.empty() ? "the replay ends before its \"end\" line" : "the line has no end");
    }
    std::string_view line = rest_.substr(0, end);
    rest_.remove_prefix(end + 1);
    // A file whose lines end in CR LF reads the same as one with LF alone.
    if (!line.empty() && line.back() == '\r') {
      line.remove_suffix(1);
    }
    return line;
  }
  bool AtEnd() const { return rest_.empty(); }

  [[noreturn]] void Fail(const std::string& why) const {
    throw BadReplay("line " + std::to_string(number_) + ": " + why);
  }

  // Unwraps what a parser gave, or fails on the current line quoting at most 40 characters of the
  // word, so that a damaged file cannot fill the message.
  template <typename Value>
  Value Need(std::optional<Value> value, std::string_view word, const char* what) const {
    if (!value) {
      Fail("\"" + std::string(word.substr(0, 40)) + "\" is not " + what);
    }
    return *value;
  }

 private:
  std::string_view rest_;
  int number_ = 0;  // of the line last given
};

// The replay's version: one this program plays.
int ReadVersion(LineReader& lines) {
  const std::string_view line = lines.Next();
  if (line.substr(0, kFirstWords.size()) != kFirstWords) {
    lines.Fail("it does not start with \"stakblok replay\"");
  }
  const std::string_view version = line.substr(kFirstWords.size());
  for (int known = kReplayVersionWithoutExtras; known <= kReplayVersion; ++known) {
    // Compared as text, so that "01" or a version followed by a blank does not pass.
    if (version == std::to_string(known)) {
      return known;
    }
  }
  throw ReplayOfOtherVersion("a replay of version " + std::string(version.substr(0, 20)) +
                             "; this program plays replays of versions " +
                             std::to_string(kReplayVersionWithoutExtras) + " and " +
                             std::to_string(kReplayVersion));
}

// The extras of a replay of the second version: "extras" and the words of those it was played
// with, each once.
void ReadExtras(LineReader& lines, Replay& replay) {
  const std::vector<std::string_view> words = Words(lines.Next());
  if (words.front() != "extras") {
    lines.Fail("\"extras\" and the extras the game was played with expected");
  }
  for (std::size_t i = 1; i < words.size(); ++i) {
    // An unknown word is bound to hardDrop here, but the test below fails before anything is
    // written through the reference. A line with "extras" alone passes and sets neither.
    bool& played = words[i] == "ghost" ? replay.ghost : replay.hardDrop;
    if ((words[i] != "ghost" && words[i] != "hard-drop") || played) {
      lines.Fail("\"" + std::string(words[i].substr(0, 40)) + "\" is not an extra or comes twice");
    }
    played = true;
  }
}

std::string ExtrasText(const Replay& replay) {
  return std::string("extras") + (replay.ghost ? " ghost" : "") +
         (replay.hardDrop ? " hard-drop" : "") + "\n";
}

// The words after `name` at the start of the next line, which must have `count` of them.
std::vector<std::string_view> FieldsOf(LineReader& lines, std::string_view name,
                                       std::size_t count) {
  const std::string_view line = lines.Next();
  std::vector<std::string_view> words = Words(line);
  // The name itself is the extra word. The count must match exactly, so callers can index the
  // values unchecked.
  if (words.front() != name || words.size() != count + 1) {
    lines.Fail("\"" + std::string(name) + "\" and " + std::to_string(count) + " values expected");
  }
  words.erase(words.begin());
  return words;
}

// The options at their fields of kOptionTable. A value the settings file's reader would not keep
// as it stands (a board width or block style out of range) is one no game was played with.
void ReadSettings(LineReader& lines, Options& settings) {
  const auto words = FieldsOf(lines, "settings", CountKeptIn(&OptionSpec::replayField));
  for (const OptionSpec& option : kOptionTable) {
    // Fields count from 1; 0 marks an option that replays do not keep.
    if (option.replayField == 0) {
      continue;
    }
    const std::string_view word = words[static_cast<std::size_t>(option.replayField - 1)];
    const float value = lines.Need(NumberFrom(word), word, "a number");
    if (!IsInLoadRange(option, value)) {
      lines.Fail("\"" + std::string(word.substr(0, 40)) + "\" is not a " +
                 std::string(option.name) + " (" + ExactText(option.lowest) + " to " +
                 ExactText(option.highest) + ")");
    }
    settings.*option.value = value;
  }
}

std::string SettingsText(const Options& settings) {
  std::string text = "settings";
  // Goes by field and not by table order, because ReadSettings finds each value by its field
  // number; reordering kOptionTable thus leaves the format as it is.
  for (int field = 1; field <= CountKeptIn(&OptionSpec::replayField); ++field) {
    for (const OptionSpec& option : kOptionTable) {
      if (option.replayField == field) {
        text += " " + ExactText(settings.*option.value);
      }
    }
  }
  return text + "\n";
}

void ReadStart(LineReader& lines, int version, Replay& replay) {
  const std::string_view played = lines.Next();
  // The time has a blank in it, so the rest of the line is taken whole and not split into words.
  if (played.substr(0, 7) != "played ") {
    lines.Fail("\"played\" and the time the game began expected");
  }
  replay.played = lines.Need(Unescaped(played.substr(7)), played.substr(7), "a time");
  ReadSettings(lines, replay.settings);
  // The first version has no such line; ghost and hardDrop then keep their default, false.
  if (version != kReplayVersionWithoutExtras) {
    ReadExtras(lines, replay);
  }
  const std::string_view record = lines.Next();
  std::vector<std::string_view> words = Words(record);
  // "record", four values and at least one word of the name. An empty name still counts, as the
  // blank before it gives an empty last word; a name with blanks gives more words.
  if (words.front() != "record" || words.size() < kNameFields + 2) {
    lines.Fail("\"record\", four values and a name expected");
  }
  float* const values[] = {&replay.record.recordScore, &replay.record.recordLines,
                           &replay.record.recordLevel, &replay.record.recordTime};
  // Finds where the name starts, so that its own blanks survive: for "record 1 2 3 4 ANN" it is 7,
  // then 2 more for each value, 15 in all.
  std::size_t nameStart = words.front().size() + 1;
  for (std::size_t i = 0; i < kNameFields; ++i) {
    *values[i] = lines.Need(NumberFrom(words[i + 1]), words[i + 1], "a number");
    nameStart += words[i + 1].size() + 1;
  }
  const std::string_view name = record.substr(nameStart);
  replay.record.recordName = lines.Need(Unescaped(name), name, "a name");
  // Measured after unescaping, so an escaped byte counts as one and not four.
  if (replay.record.recordName.size() > Record::kLongestName) {
    lines.Fail("a name of at most " + std::to_string(Record::kLongestName) +
               " characters expected");
  }
}

std::optional<Kind> KindOf(std::string_view letter) {
  for (const KindLetter& kind : kKindLetters) {
    if (kind.letter == letter) {
      return kind.kind;
    }
  }
  return std::nullopt;
}

std::string_view LetterOf(Kind kind) {
  for (const KindLetter& letter : kKindLetters) {
    if (letter.kind == kind) {
      return letter.letter;
    }
  }
  return "?";
}

// The payload of an observation, after its steps: a key, a reading, a count, a value or none.
void ReadPayload(const LineReader& lines, const std::vector<std::string_view>& words,
                 Observation& observation) {
  const bool hasPayload = observation.kind != Kind::kTick;
  // The letter and two steps, and the payload where the kind has one.
  if (words.size() != (hasPayload ? 4u : 3u)) {
    lines.Fail(hasPayload ? "a poll step, a time step and a value expected"
                          : "a poll step and a time step expected");
  }
  if (!hasPayload) {
    return;
  }
  const std::string_view word = words[3];
  switch (observation.kind) {
    case Kind::kKey:
      observation.key = lines.Need(KeyFrom(word), word, "a key");
      break;
    case Kind::kClock:
      observation.value = lines.Need(ReadingFrom(word), word, "a clock reading");
      break;
    case Kind::kQueue: {
      const auto count = lines.Need(WholeFrom<std::int64_t>(word), word, "a count");
      // Only the upper limit is left to test, since WholeFrom refuses negative counts.
      if (count > kMostQueued) {
        lines.Fail("more notes queued than the queue holds");
      }
      observation.value = static_cast<float>(count);
      break;
    }
    default:
      // Ticks have returned above, so this is the value of a check.
      observation.value = lines.Need(NumberFrom(word), word, "a number");
      break;
  }
}

void ReadEnd(LineReader& lines, const std::vector<std::string_view>& words, Recording& recording) {
  if (words.size() != 4 || (words[3] != "restart" && words[3] != "stop")) {
    lines.Fail("\"end\", the polls, the length and \"restart\" or \"stop\" expected");
  }
  recording.polls = lines.Need(WholeFrom<std::uint64_t>(words[1]), words[1], "a count of polls");
  recording.length = lines.Need(WholeFrom<Micros>(words[2]), words[2], "a length of time");
  recording.end = words[3] == "restart" ? RecordingEnd::kRestart : RecordingEnd::kStop;
  // With the last observation at poll 10, a count of 9 is the lowest that passes. Without
  // observations there is no lower limit, and the upper one counts from 0.
  const Observation* last =
      recording.observations.empty() ? nullptr : &recording.observations.back();
  // The last observations may belong to the poll after the last one answered: a check, or a
  // key or tick of a poll the program was stopped in.
  if ((last != nullptr && recording.polls + 1 < last->poll) ||
      recording.polls > (last != nullptr ? last->poll : 0) + kMostPollStep) {
    lines.Fail("the count of polls does not fit the observations");
  }
  if ((last != nullptr && recording.length < last->at) || recording.length > kLongestRecording) {
    lines.Fail("the length does not fit the observations");
  }
  if (!lines.AtEnd()) {
    // Moves on to the line after "end", so that the message has its number.
    lines.Next();
    lines.Fail("nothing may follow the \"end\" line");
  }
}

}  // namespace

std::string FormatReplay(const Replay& replay) {
  const Record& record = replay.record;
  // The older version is written whenever it can hold the replay; the version and the "extras"
  // line must agree, as ReadStart expects that line by the version alone.
  const bool extras = replay.ghost || replay.hardDrop;
  std::string text = std::string(kFirstWords) +
                     std::to_string(extras ? kReplayVersion : kReplayVersionWithoutExtras) + "\n";
  text += "played " + Escaped(replay.played, true) + "\n";
  text += SettingsText(replay.settings);
  text += extras ? ExtrasText(replay) : "";
  text += "record " + ExactText(record.recordScore) + " " + ExactText(record.recordLines) + " " +
          ExactText(record.recordLevel) + " " + ExactText(record.recordTime) + " " +
          Escaped(record.recordName, true) + "\n";
  // Each line holds the difference from the one before, starting from 0: polls 3, 3 and 5 are
  // written as 3, 0 and 2. Observations must therefore be in order, as the reader takes no
  // negative step.
  std::uint64_t poll = 0;
  Micros at = 0;
  for (const Observation& observation : replay.recording.observations) {
    text += std::string(LetterOf(observation.kind)) + " " +
            std::to_string(observation.poll - poll) + " " + std::to_string(observation.at - at);
    switch (observation.kind) {
      case Kind::kKey:
        text += " " + KeyText(observation.key);
        break;
      case Kind::kClock:
        text += " " + ReadingText(observation.value);
        break;
      case Kind::kQueue:
        // The count is held as a float and written whole, the only form the reader takes for a
        // queue.
        text += " " + std::to_string(std::lround(observation.value));
        break;
      case Kind::kCheck:
        text += " " + ExactText(observation.value);
        break;
      case Kind::kTick:
        break;
    }
    text += "\n";
    poll = observation.poll;
    at = observation.at;
  }
  const Recording& recording = replay.recording;
  text += "end " + std::to_string(recording.polls) + " " + std::to_string(recording.length) +
          (recording.end == RecordingEnd::kRestart ? " restart\n" : " stop\n");
  return text;
}

Replay ReadReplay(std::string_view text) {
  if (text.size() > kLongestReplay) {
    throw BadReplay("longer than any replay (" + std::to_string(kLongestReplay >> 20) + " MiB)");
  }
  LineReader lines(text);
  Replay replay;
  const int version = ReadVersion(lines);
  ReadStart(lines, version, replay);
  Observations& observations = replay.recording.observations;
  std::uint64_t poll = 0;
  Micros at = 0;
  // Left only by the "end" line or by an exception, as Next throws when the text runs out.
  for (;;) {
    const std::vector<std::string_view> words = Words(lines.Next());
    if (words.front() == "end") {
      ReadEnd(lines, words, replay.recording);
      return replay;
    }
    Observation observation;
    observation.kind = lines.Need(KindOf(words.front()), words.front(), "k, c, q, t, x or end");
    if (words.size() < 3) {
      lines.Fail("a poll step and a time step expected");
    }
    const auto pollStep = lines.Need(WholeFrom<std::uint64_t>(words[1]), words[1], "a poll step");
    const auto timeStep = lines.Need(WholeFrom<Micros>(words[2]), words[2], "a time step");
    // Tested before the sums are formed: timeStep is known to be within its limit when it is added
    // to at, so the addition cannot overflow.
    if (pollStep > kMostPollStep || timeStep > kMostTimeStep || at + timeStep > kLongestRecording) {
      lines.Fail("a step longer than any game");
    }
    poll += pollStep;
    at += timeStep;
    // Only the first observations can meet this: their step must be at least 1. Later steps may be
    // 0, for several observations in one poll.
    if (poll == 0) {
      lines.Fail("the first poll is poll 1");
    }
    observation.poll = poll;
    observation.at = at;
    ReadPayload(lines, words, observation);
    observations.push_back(std::move(observation));
  }
}

Replay ReadReplayFile(FileStore& files, const std::filesystem::path& file) {
  std::string text;
  bool found = false;
  const FileOutcome error = files.ReadExistingFile(file, kLongestReplay + 1, text, found);
  // A file that is not there may come without an error, so both are tested, and the detail is
  // added only when there is one.
  if (error || !found) {
    throw BadReplay("cannot read " + Utf8FromPath(file) + (error ? ": " + error->detail : ""));
  }
  // ReplayOfOtherVersion is a BadReplay, so it must be caught first; otherwise a whole replay of
  // another version would be reported as damaged.
  try {
    return ReadReplay(text);
  } catch (const ReplayOfOtherVersion& other) {
    throw ReplayOfOtherVersion(Utf8FromPath(file) + " is " + other.what());
  } catch (const BadReplay& damage) {
    throw BadReplay(Utf8FromPath(file) + " is not a replay or is damaged: " + damage.what());
  }
}

}  // namespace stakblok
