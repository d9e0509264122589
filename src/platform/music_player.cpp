#include "platform/music_player.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstddef>

namespace stakblok {
namespace {

constexpr int kMinOctave = 0;
constexpr int kMaxOctave = 6;
constexpr int kMinLength = 1;
constexpr int kMaxLength = 64;
constexpr double kFullArticulation = 1.0;
constexpr double kShortArticulation = 3.0 / 4.0;

// Steps the reader over a tune, one character at a time, letters folded to upper case.
class TuneCursor {
 public:
  explicit TuneCursor(const std::string& tune) : tune_(tune) {}

  bool AtEnd() const { return position_ >= tune_.size(); }
  char Peek() const {
    if (AtEnd()) {
      return '\0';
    }
    return static_cast<char>(std::toupper(static_cast<unsigned char>(tune_[position_])));
  }
  char Take() {
    const char c = Peek();
    ++position_;
    return c;
  }
  // Takes the digits that follow; false when there are none. A number too large for `value`
  // stays above every range the reader accepts.
  bool TakeNumber(int& value) {
    constexpr int kCeiling = 1'000'000;
    bool found = false;
    value = 0;
    while (std::isdigit(static_cast<unsigned char>(Peek())) != 0) {
      value = std::min(kCeiling, value * 10 + (Take() - '0'));
      found = true;
    }
    return found;
  }

 private:
  const std::string& tune_;
  std::size_t position_ = 0;
};

// Semitones above C of the note letter, or -1 for a letter that is not a note.
int SemitoneOfLetter(char letter) {
  constexpr int kSemitones[] = {9, 11, 0, 2, 4, 5, 7};  // A B C D E F G
  if (letter < 'A' || letter > 'G') {
    return -1;
  }
  return kSemitones[letter - 'A'];
}

// Equal temperament: A of octave n at 440 x 2^(n-2) Hz; a semitone past B is the next C.
double FrequencyOf(int octave, int semitone) {
  constexpr double kA4 = 1760.0;
  constexpr int kASemitone = 9;
  const double steps = 12.0 * (octave - 4) + (semitone - kASemitone);
  return kA4 * std::exp2(steps / 12.0);
}

Note MakeNote(const PlayerState& state, int semitone) {
  Note note;
  note.frequency = FrequencyOf(state.octave, semitone);
  note.lengthSeconds = 240.0 / (state.tempo * state.length);
  note.soundSeconds = note.lengthSeconds * state.articulation;
  note.entries = state.articulation == kFullArticulation ? 1 : 2;
  return note;
}

// Sets `target` to the number that follows when it lies in [low, high]; otherwise leaves it.
void ReadSetting(TuneCursor& cursor, int low, int high, int& target) {
  int value = 0;
  if (cursor.TakeNumber(value) && value >= low && value <= high) {
    target = value;
  }
}

// The letter after "M": L and S set the articulation, B the background mode. Any other
// character is left for the reader.
void ReadMode(TuneCursor& cursor, PlayerState& state) {
  switch (cursor.Peek()) {
    case 'L':
      state.articulation = kFullArticulation;
      break;
    case 'S':
      state.articulation = kShortArticulation;
      break;
    case 'B':
      state.background = true;
      break;
    default:
      return;
  }
  cursor.Take();
}

}  // namespace

std::vector<Note> ReadTune(const std::string& tune, PlayerState& state) {
  std::vector<Note> notes;
  TuneCursor cursor(tune);
  while (!cursor.AtEnd()) {
    const char command = cursor.Take();
    if (command == 'O') {
      ReadSetting(cursor, kMinOctave, kMaxOctave, state.octave);
    } else if (command == 'L') {
      ReadSetting(cursor, kMinLength, kMaxLength, state.length);
    } else if (command == 'M') {
      ReadMode(cursor, state);
    } else if (int semitone = SemitoneOfLetter(command); semitone >= 0) {
      if (cursor.Peek() == '#') {
        cursor.Take();
        ++semitone;
      }
      notes.push_back(MakeNote(state, semitone));
    }
  }
  return notes;
}

int NoteQueue::WaitingEntries(double now) const {
  return static_cast<int>(std::count_if(entries_.begin(), entries_.end(),
                                        [now](const Entry& entry) { return entry.start > now; }));
}

int NoteQueue::WaitingNotes(double now) const {
  return static_cast<int>(
      std::count_if(entries_.begin(), entries_.end(),
                    [now](const Entry& entry) { return entry.firstOfNote && entry.start > now; }));
}

double NoteQueue::NextEntryStart(double now) const {
  const auto next = std::find_if(entries_.begin(), entries_.end(),
                                 [now](const Entry& entry) { return entry.start > now; });
  return next == entries_.end() ? -1.0 : next->start;
}

double NoteQueue::EndTime(double now) const {
  return entries_.empty() ? now : std::max(now, entries_.back().end);
}

Tone NoteQueue::Append(const Note& note, double now) {
  while (!entries_.empty() && entries_.front().end <= now) {
    entries_.pop_front();
  }
  const double start = EndTime(now);
  const double soundEnd = start + note.soundSeconds;
  entries_.push_back({start, soundEnd, true});
  if (note.entries > 1) {
    entries_.push_back({soundEnd, start + note.lengthSeconds, false});
  }
  return {start, note.soundSeconds, note.frequency};
}

}  // namespace stakblok
