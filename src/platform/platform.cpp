#include "platform/platform.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <iostream>
#include <utility>

#include "platform/keys.h"
#include "platform/pause_clock.h"
#include "platform/rounding.h"
#include "platform/text_encoding.h"

namespace stakblok {

namespace {

// A deadline that has always passed: the backend only takes the pending events.
constexpr Micros kAlreadyPast = -1;
// The longest line InputLine accepts; keys typed beyond it are ignored.
constexpr std::size_t kInputLimit = 255;
constexpr int kWhite = 15;

std::uint8_t ColourIndex(float colour) {
  return static_cast<std::uint8_t>(RoundToInt(colour) & 0xFF);
}

bool Printable(const std::string& key) {
  return key.size() == 1 && static_cast<std::uint8_t>(key[0]) >= 32;
}

// Keeps the backend's text entry shown for as long as a line is being read, and the keys typed
// as they are: only the Pause key pauses meanwhile, not the keys of `translation`.
class TextEntryShown {
 public:
  TextEntryShown(Backend& backend, const KeyTranslationTable& translation)
      : backend_(backend), translation_(translation) {
    backend_.ShowTextEntry(true);
    backend_.SetPauseKeys({kPauseKey});
  }
  TextEntryShown(const TextEntryShown&) = delete;
  TextEntryShown& operator=(const TextEntryShown&) = delete;
  ~TextEntryShown() {
    backend_.SetPauseKeys(KeysGiving(translation_, kPauseKey));
    backend_.ShowTextEntry(false);
  }

 private:
  Backend& backend_;
  const KeyTranslationTable& translation_;
};

// Moves a text position back by one cell, to the end of the row above from column 1.
void StepBack(int& row, int& column) {
  if (column > 1) {
    --column;
  } else if (row > 1) {
    --row;
    column = Screen::kColumns;
  }
}

// The pixel at step `step` of a line whose major axis runs `major` pixels while the minor one
// runs `minor`: the minor offset is the step's share of `minor`, rounded to the nearest with
// halves going up.
std::int64_t MinorOffset(std::int64_t step, std::int64_t major, std::int64_t minor) {
  return major == 0 ? 0 : (2 * step * minor + major) / (2 * major);
}

// Calls plot(along, across) for the pixels of the line from (along1, across1) to (along2,
// across2), whose major axis is `along`, that lie within [0, alongLimit] x [0, acrossLimit].
// Only the steps with `along` on the screen are walked, so that end points far off the screen
// cost no more than a line across it.
template <typename Plot>
void TraceLine(std::int64_t along1, std::int64_t across1, std::int64_t along2, std::int64_t across2,
               std::int64_t alongLimit, std::int64_t acrossLimit, Plot plot) {
  const std::int64_t major = std::abs(along2 - along1);
  const std::int64_t minor = std::abs(across2 - across1);
  const std::int64_t alongSign = along2 < along1 ? -1 : 1;
  const std::int64_t acrossSign = across2 < across1 ? -1 : 1;
  const std::int64_t stepAtZero = -along1 * alongSign;
  const std::int64_t stepAtLimit = (alongLimit - along1) * alongSign;
  const std::int64_t first = std::max<std::int64_t>(0, std::min(stepAtZero, stepAtLimit));
  const std::int64_t last = std::min(major, std::max(stepAtZero, stepAtLimit));
  for (std::int64_t step = first; step <= last; ++step) {
    const std::int64_t across = across1 + acrossSign * MinorOffset(step, major, minor);
    if (across >= 0 && across <= acrossLimit) {
      plot(static_cast<int>(along1 + alongSign * step), static_cast<int>(across));
    }
  }
}

// A line between two pixels, one pixel per step along its longer axis, clipped to the screen.
void DrawClippedLine(Screen& screen, int x1, int y1, int x2, int y2, std::uint8_t colour) {
  constexpr int kRight = Screen::kWidth - 1;
  constexpr int kBottom = Screen::kHeight - 1;
  if (std::abs(std::int64_t{x2} - x1) >= std::abs(std::int64_t{y2} - y1)) {
    TraceLine(x1, y1, x2, y2, kRight, kBottom,
              [&](int x, int y) { screen.SetPixel(x, y, colour); });
  } else {
    TraceLine(y1, x1, y2, x2, kBottom, kRight,
              [&](int y, int x) { screen.SetPixel(x, y, colour); });
  }
}

}  // namespace

Platform::Platform(Backend& backend) : backend_(backend), clock_(backend.StartTimeOfDay()) {}

void Platform::OpenScreen() {
  ClearScreen();
  textColour_ = kWhite;
}

void Platform::ClearScreen() {
  NoteActivity();
  screen_.Clear();
  cursorRow_ = 1;
  cursorColumn_ = 1;
}

void Platform::SetTextColour(float colour) {
  NoteActivity();
  textColour_ = ColourIndex(colour);
}

void Platform::Locate(float row, float column) {
  NoteActivity();
  const int wantedRow = RoundToInt(row);
  const int wantedColumn = RoundToInt(column);
  CheckPosition(wantedRow, wantedColumn);
  cursorRow_ = wantedRow;
  cursorColumn_ = wantedColumn;
}

float Platform::CursorRow() const {
  return static_cast<float>(cursorRow_);
}

float Platform::CursorColumn() const {
  return static_cast<float>(cursorColumn_);
}

float Platform::TextColour() const {
  return static_cast<float>(textColour_);
}

void Platform::PrintText(const std::string& text, bool lineEnd) {
  NoteActivity();
  for (const char character : text) {
    if (cursorColumn_ > Screen::kColumns) {
      NewLine();
    }
    screen_.DrawCharacter(cursorRow_, cursorColumn_, static_cast<std::uint8_t>(character),
                          static_cast<std::uint8_t>(textColour_));
    ++cursorColumn_;
  }
  if (lineEnd) {
    NewLine();
  }
}

void Platform::PrintNumber(float x, bool lineEnd) {
  PrintText(NumberText(x) + " ", lineEnd);
}

void Platform::FillBox(float x1, float y1, float x2, float y2, float colour) {
  NoteActivity();
  screen_.FillRect(RoundToInt(x1), RoundToInt(y1), RoundToInt(x2), RoundToInt(y2),
                   ColourIndex(colour));
}

void Platform::DrawLine(float x1, float y1, float x2, float y2, float colour, bool outline) {
  NoteActivity();
  const int left = RoundToInt(x1);
  const int top = RoundToInt(y1);
  const int right = RoundToInt(x2);
  const int bottom = RoundToInt(y2);
  const std::uint8_t index = ColourIndex(colour);
  if (outline) {
    screen_.FillRect(left, top, right, top, index);
    screen_.FillRect(left, bottom, right, bottom, index);
    screen_.FillRect(left, top, left, bottom, index);
    screen_.FillRect(right, top, right, bottom, index);
    return;
  }
  DrawClippedLine(screen_, left, top, right, bottom, index);
}

void Platform::TranslateKeys(KeyTranslationTable translation) {
  backend_.SetPauseKeys(KeysGiving(translation, kPauseKey));
  keyTranslation_ = std::move(translation);
}

std::string Platform::ReadKey() {
  if (feed_ != nullptr) {
    return ReplayedKey();
  }
  TakeInput();
  if (keys_.Empty() && Spinning(kKeyPoll, 0)) {
    SleepWhileSpinning();
  }
  std::string key = keys_.Pop();
  if (const auto translated = keyTranslation_.find(key); translated != keyTranslation_.end()) {
    key = translated->second;
  }
  if (key.empty()) {
    RecordAnswer(kKeyPoll, 0);
  } else {
    NoteActivity();
    log_.Key(pollsAnswered_ + 1, backend_.Now(), key);
  }
  RunDueTick();
  ++pollsAnswered_;
  return key;
}

std::string Platform::InputLine(const std::string& prompt) {
  PrintText(prompt, false);
  const TextEntryShown entryShown(backend_, keyTranslation_);
  std::string& line = lineTyped_;
  line.clear();
  while (true) {
    const std::string key = feed_ != nullptr ? ReplayedLineKey() : TakeLineKey();
    NoteActivity();
    if (key == keys::kEnter) {
      NewLine();
      return std::exchange(line, std::string());
    }
    if (key == keys::kBackspace && !line.empty()) {
      line.pop_back();
      StepBack(cursorRow_, cursorColumn_);
      screen_.DrawCharacter(cursorRow_, cursorColumn_, ' ', static_cast<std::uint8_t>(textColour_));
    } else if (Printable(key) && line.size() < kInputLimit) {
      line += key;
      PrintText(key, false);
    }
  }
}

std::string Platform::TakeLineKey() {
  while (keys_.Empty()) {
    Sleep(kForever, false);
  }
  std::string key = keys_.Pop();
  log_.Key(pollsAnswered_ + 1, backend_.Now(), key);
  ++pollsAnswered_;
  return key;
}

float Platform::ClockSeconds() {
  if (feed_ != nullptr) {
    return ReplayedClock();
  }
  const float watch = clockWatchSince_ == activity_ ? clockWatch_ : kNoClockWatch;
  clockWatch_ = kNoClockWatch;
  Micros now = backend_.Now();
  float reading = clock_.SecondsAt(now);
  if (Spinning(kClockPoll, reading)) {
    polls_[kClockPoll].clockWatch = watch;
    SleepWhileSpinning();
    now = backend_.Now();
    reading = clock_.SecondsAt(now);
  }
  RecordAnswer(kClockPoll, reading);
  polls_[kClockPoll].clockWatch = watch;
  log_.ClockAnswer(pollsAnswered_ + 1, now, reading);
  RunDueTick();
  ++pollsAnswered_;
  return reading;
}

void Platform::WatchClockFor(float seconds) {
  clockWatch_ = seconds;
  clockWatchSince_ = activity_;
}

void Platform::RandomSeed(float seed) {
  NoteActivity();
  random_.Seed(seed);
}

float Platform::RandomUnit() {
  NoteActivity();
  return random_.Unit();
}

void Platform::StartSecondTick(std::function<void()> handler) {
  NoteActivity();
  tickHandler_ = std::move(handler);
  nextTick_ = backend_.Now() + kMicrosPerSecond;
}

void Platform::StopSecondTick() {
  NoteActivity();
  tickHandler_ = nullptr;
  nextTick_ = kForever;
}

void Platform::FatalError(const std::string& message, const std::string& detail) {
  NoteActivity();
  if (cursorColumn_ != 1) {
    NewLine();
  }
  textColour_ = kWhite;
  PrintText(message, true);
  PrintText(Cp437FromUtf8("Appuyez sur une touche pour retourner au système"), true);
  const std::string report = Utf8FromCp437(message) + (detail.empty() ? "" : ": ") + detail;
  std::cerr << report << '\n';
  backend_.ShowFatalReport(report);
  PresentIfChanged();
  try {
    // A replay has no key to read here: the recorded program ended with its report.
    while (feed_ == nullptr && keys_.Empty()) {
      Sleep(kForever, false);
    }
    keys_.Pop();
  } catch (const StopProgram&) {
    // The window closed or the script ended while the report was shown: end all the same.
  }
  throw FatalExit(message);
}

void Platform::PresentIfChanged() {
  if (!screen_.Changed().Empty()) {
    backend_.Present(screen_);
    screen_.ClearChanged();
  }
}

void Platform::TakeInput() {
  if (inputTaken_ != activity_) {
    backend_.WaitForEvents(kAlreadyPast, keys_);
    inputTaken_ = activity_;
  }
}

bool Platform::Spinning(PollKind kind, double answer) const {
  const PollRecord& record = polls_[kind];
  return record.since == activity_ && record.answer == answer && record.repeats >= 2;
}

void Platform::NoteChangedAnswer() {
  const bool inputCurrent = inputTaken_ == activity_;
  NoteActivity();
  if (inputCurrent) {
    inputTaken_ = activity_;
  }
}

void Platform::RecordAnswer(PollKind kind, double answer) {
  PollRecord& record = polls_[kind];
  if (record.answer != answer) {
    NoteChangedAnswer();
  }
  if (record.since == activity_) {
    ++record.repeats;
  } else {
    record = PollRecord{answer, activity_, 1};
  }
}

void Platform::SleepWhileSpinning() {
  Micros wakeAt = kForever;
  const PollRecord& clock = polls_[kClockPoll];
  if (clock.since == activity_) {
    wakeAt = clock_.FirstStepReadingAbove(clock.clockWatch, backend_.Now());
  }
  if (polls_[kQueuePoll].since == activity_) {
    wakeAt = std::min(wakeAt, NextQueueChange());
  }
  Sleep(wakeAt, true);
  inputTaken_ = activity_;
}

void Platform::WaitForLock() {
  constexpr Micros kLockNap = kMicrosPerSecond / 10;
  PresentIfChanged();
  backend_.WaitOutside(kLockNap, keys_);
}

void Platform::Sleep(Micros wakeAt, bool untilTick) {
  PresentIfChanged();
  const bool tickCanWake = untilTick && tickHandler_ && !inTick_;
  backend_.WaitForEvents(std::min(wakeAt, tickCanWake ? nextTick_ : kForever), keys_);
}

void Platform::RunDueTick() {
  if (!tickHandler_ || inTick_ || backend_.Now() < nextTick_) {
    return;
  }
  nextTick_ += kMicrosPerSecond;
  log_.Tick(pollsAnswered_ + 1, backend_.Now());
  RunTick();
}

void Platform::RunTick() {
  // A copy, so that a handler that stops the tick does not destroy itself while it runs.
  const std::function<void()> handler = tickHandler_;
  inTick_ = true;
  try {
    handler();
  } catch (...) {
    inTick_ = false;
    throw;
  }
  inTick_ = false;
}

void Platform::CheckPosition(int row, int column) {
  if (row < 1 || row > Screen::kRows || column < 1 || column > Screen::kColumns) {
    FatalError("Appel de fonction interdit");
  }
}

void Platform::NewLine() {
  cursorColumn_ = 1;
  if (cursorRow_ < Screen::kRows) {
    ++cursorRow_;
  } else {
    screen_.ScrollUp();
  }
}

}  // namespace stakblok
