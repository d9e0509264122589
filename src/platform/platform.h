#pragma once

#include <array>
#include <functional>
#include <map>
#include <string>
#include <utility>

#include "platform/backend.h"
#include "platform/day_clock.h"
#include "platform/file_store.h"
#include "platform/key_queue.h"
#include "platform/key_translation.h"
#include "platform/music_player.h"
#include "platform/observation_log.h"
#include "platform/random_unit.h"
#include "platform/replay_feed.h"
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
// The waits of the program are loops that poll ReadKey, ClockSeconds or QueuedNotes. Sleeping is
// invisible to them: a poll answers at once, so that two readings in a row give the same value,
// until a loop has given the same answers twice over with nothing else done in between. Only
// then does a poll sleep in the backend, until something the loop looks at can change (a key,
// the clock step it waits for, a queue entry starting, the second tick falling due), so the
// program sees what a busy loop would see while the process sleeps.
class Platform : public FileWatch {
 public:
  explicit Platform(Backend& backend);

  // The program's files: what is drawn is shown before a file is written, and a wait for
  // another program's lock takes the input (a quit request ends it, StopProgram).
  void BeforeWrite() override { PresentIfChanged(); }
  void WaitForLock() override;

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
  // From now on ReadKey gives a key found in `translation` as the key it maps to, before a
  // recording notes it (the keys InputLine takes stay as they are). None by default. The keys
  // that give kPauseKey pause and resume instead (Backend::SetPauseKeys).
  void TranslateKeys(KeyTranslationTable translation);
  // Prints the prompt at the cursor and reads one line typed with echo in the text colour;
  // Backspace corrects, Enter ends and moves the cursor to the next row.
  std::string InputLine(const std::string& prompt);
  // What has been typed so far of the line InputLine is reading; empty when it reads none.
  const std::string& LineTyped() const { return lineTyped_; }

  // Clock, random numbers and the second tick.
  float ClockSeconds();
  // Tells the idle machinery what the next ClockSeconds is compared with: the loop that reads it
  // acts only once the clock reads more than `seconds`, or goes back at midnight. While that loop
  // spins, the process can then sleep until that step instead of waking at every one.
  void WatchClockFor(float seconds);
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

  // Recordings and replays of what the program observes (platform_replay.cpp). A recording
  // keeps every key taken, every tick run, every value checked, and each clock reading and
  // queue count that differs from the one before, with the poll it belongs to.
  // Starts a new recording from now, counting polls from 0.
  void StartRecording();
  // Ends the recording and gives it.
  Recording FinishRecording(RecordingEnd end);
  // From now on the program's keys, clock readings, queue counts and ticks come from `feed`,
  // at its pace, counting polls from 0; the backend's keys go to the feed's viewer. Throws
  // ReplayDiverged when the program strays from the recording and ReplayEnded at its end.
  void StartReplay(ReplayFeed& feed);
  // A value the program computed (the score after a lock): recorded, or in a replay compared
  // with the one recorded.
  void CheckValue(float value);
  // How many polls have been answered since the recording or the replay started.
  std::uint64_t PollsAnswered() const { return pollsAnswered_; }

  // For the entry points and tests.
  const Screen& GetScreen() const { return screen_; }
  double NowSeconds() { return SecondsFromMicros(backend_.Now()); }
  // Shows the frame if it changed since the last one shown.
  void PresentIfChanged();

 private:
  enum PollKind { kKeyPoll, kClockPoll, kQueuePoll, kPollKinds };
  // What a kind of poll last answered, since which activity, and how many times in a row.
  struct PollRecord {
    double answer = -1;
    unsigned long since = 0;
    int repeats = 0;
    float clockWatch = kNoClockWatch;  // the clock poll's WatchClockFor, if it came with one
  };
  static constexpr float kNoClockWatch = -1;

  // Something the program can observe happened: the polls start counting again.
  void NoteActivity() { ++activity_; }
  // A poll's answer changed: the loop may act on it, so the polls start counting again, but
  // nothing new can have come in from the keyboard since the input was last taken.
  void NoteChangedAnswer();
  // Takes the pending input events, unless nothing has happened since they were last taken.
  void TakeInput();
  // Whether a poll of `kind` that would answer `answer` comes from a loop that has already
  // given that answer twice with nothing done in between: then it may sleep.
  bool Spinning(PollKind kind, double answer) const;
  // Records a poll's answer; an answer that differs from the last of its kind is activity.
  void RecordAnswer(PollKind kind, double answer);
  // Sleeps until a key, or until any answer the spinning loop has polled since the last
  // activity can change (the clock step it watches for, a queue entry starting).
  void SleepWhileSpinning();
  // The program time at which the next queued entry starts; kForever when none waits.
  Micros NextQueueChange() const;
  // Presents the frame if it changed, then sleeps until `wakeAt` or a key arrives, and also
  // until the second tick falls due when `untilTick` (the polls; never inside PlayTune).
  void Sleep(Micros wakeAt, bool untilTick);
  void RunDueTick();
  // Waits for the next key InputLine takes.
  std::string TakeLineKey();
  // Runs the tick's handler, which may not stop or restart the tick under itself.
  void RunTick();
  // The polls of a replay.
  std::string ReplayedKey();
  std::string ReplayedLineKey();
  float ReplayedClock();
  float ReplayedQueue();
  // A replayed clock or queue poll: the recorded change, or the previous `answer` again.
  float ReplayedAnswer(Observation::Kind kind, float& answer);
  // The number of the poll that begins, once the viewer's keys are taken and the feed has
  // checked that the program still follows the recording.
  std::uint64_t EnterReplayedPoll();
  // The observation of `kind` for `poll`, taken once its moment has come; null when there is
  // none and the poll gives its previous answer.
  const Observation* AwaitReplayed(Observation::Kind kind, std::uint64_t poll);
  void RunReplayedTick(std::uint64_t poll);
  // Takes the viewer's keys until program time `deadline` or a key; StopProgram after Escape.
  void WaitForViewer(Micros deadline);
  // Whether the notes go to the sound device: always, but in a replay only at its own pace.
  bool Sounding() const { return feed_ == nullptr || feed_->Speed() == 1; }
  void CheckPosition(int row, int column);
  void NewLine();
  void QueueNote(const Note& note);

  Backend& backend_;
  Screen screen_;
  KeyQueue keys_;
  KeyTranslationTable keyTranslation_;
  DayClock clock_;
  RandomGenerator random_;
  PlayerState playerState_;
  NoteQueue noteQueue_;

  int cursorRow_ = 1;
  int cursorColumn_ = 1;  // 41 after a character in column 40: the next one wraps first
  int textColour_ = 15;
  std::string lineTyped_;

  std::function<void()> tickHandler_;
  Micros nextTick_ = kForever;
  bool inTick_ = false;

  // Poll bookkeeping for the idle rule.
  unsigned long activity_ = 1;
  unsigned long inputTaken_ = 0;  // the activity at which input events were last taken
  std::array<PollRecord, kPollKinds> polls_{};
  float clockWatch_ = kNoClockWatch;  // for the next ClockSeconds, while activity_ stays
  unsigned long clockWatchSince_ = 0;

  // Recording and replay.
  std::uint64_t pollsAnswered_ = 0;
  ObservationLog log_;
  ReplayFeed* feed_ = nullptr;
  float replayedClock_ = 0;
  float replayedQueue_ = 0;
};

}  // namespace stakblok
