#pragma once

#include <functional>
#include <string>

#include "platform/backend.h"
#include "platform/day_clock.h"
#include "platform/key_queue.h"
#include "platform/music_player.h"
#include "platform/random_unit.h"
#include "platform/screen.h"

namespace stakblok {

// Thrown by FatalError once the report has been shown and a key read; the entry point ends the
// program with status 1.
struct FatalExit : std::exception {
  explicit FatalExit(std::string text) : message(std::move(text)) {}
  const char* what() const noexcept override { return message.c_str(); }
  std::string message;  // code page 437
};

// Integral values below 10,000,000 as decimal digits, preceded by a blank when not negative and
// by "-" when negative.
std::string NumberText(float x);

// The services every routine of the game calls. Numbers come in as floats and are rounded with
// RoundToInt where they become positions or colours; texts are code page 437.
//
// The waits of the program are loops that poll ReadKey, ClockSeconds or QueuedNotes. A poll
// that can only give the same answer as the previous one sleeps in the backend until something
// the program could observe changes (a key, a clock step, a queue entry starting, a second tick
// falling due), so the program sees what a busy loop would see while the process sleeps.
class Platform {
 public:
  explicit Platform(Backend& backend);

  // Screen and text.
  void OpenScreen();
  void ClearScreen();
  void SetTextColour(float colour);
  void Locate(float row, float column);  // off the grid: fatal "Appel de fonction interdit"
  float CursorRow() const;
  float CursorColumn() const;
  float TextColour() const;
  void PrintText(const std::string& text, bool lineEnd);
  void PrintNumber(float x, bool lineEnd);  // NumberText(x) and one blank
  void FillBox(float x1, float y1, float x2, float y2, float colour);
  void DrawLine(float x1, float y1, float x2, float y2, float colour, bool outline);

  // Keyboard.
  std::string ReadKey();
  // Prints the prompt at the cursor and reads one line typed with echo in the text colour;
  // Backspace corrects, Enter ends and moves the cursor to the next row.
  std::string InputLine(const std::string& prompt);

  // Clock, random numbers and the second tick.
  float ClockSeconds();
  void RandomSeed(float seed);
  float RandomUnit();
  // Runs `handler` once a second from now on, at the program's poll points, until stopped.
  void StartSecondTick(std::function<void()> handler);
  void StopSecondTick();

  // Music.
  void PlayTune(const std::string& tune);
  float QueuedNotes();
  // Silences the player, empties its queue and restores its initial state.
  void ResetMusic();

  // Shows the message on a new line, then "Appuyez sur une touche pour retourner au système",
  // writes the message to standard error (followed by `detail`, UTF-8, when there is one),
  // waits for a key and throws FatalExit.
  [[noreturn]] void FatalError(const std::string& message, const std::string& detail = "");

  // For the entry points and tests.
  const Screen& GetScreen() const { return screen_; }
  const SoundLog& GetSoundLog() const { return soundLog_; }
  // Whether every note sounded is kept for GetSoundLog (at first it is). The game itself turns
  // it off: the log grows with every note, for as long as the program runs.
  void KeepSoundLog(bool keep) { keepSoundLog_ = keep; }
  double NowSeconds() { return SecondsFromMicros(backend_.Now()); }
  // Shows the frame if it changed since the last one shown.
  void PresentIfChanged();

 private:
  enum class Poll { kNone, kReadKey, kClock, kQueue };

  void NoteActivity() { ++activity_; }
  // Presents the frame if it changed, then sleeps until `wakeAt` or a key arrives, and also
  // until the second tick falls due when `untilTick` (the polls; never inside PlayTune).
  void Sleep(Micros wakeAt, bool untilTick);
  void RunDueTick();
  void CheckPosition(int row, int column);
  void NewLine();
  void QueueNote(const Note& note);

  Backend& backend_;
  Screen screen_;
  KeyQueue keys_;
  DayClock clock_;
  RandomGenerator random_;
  PlayerState playerState_;
  NoteQueue noteQueue_;
  SoundLog soundLog_;
  bool keepSoundLog_ = true;

  int cursorRow_ = 1;
  int cursorColumn_ = 1;  // 41 after a character in column 40: the next one wraps first
  int textColour_ = 15;

  std::function<void()> tickHandler_;
  Micros nextTick_ = kForever;
  bool inTick_ = false;

  // Poll bookkeeping for the idle rule.
  unsigned long activity_ = 0;
  Poll lastPoll_ = Poll::kNone;
  unsigned long readKeyActivity_ = 0;
  float lastClock_ = -1;
  unsigned long clockActivity_ = 0;
  int lastQueued_ = -1;
  unsigned long queueActivity_ = 0;
};

}  // namespace stakblok
