#pragma once

#include <functional>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "platform/backend.h"
#include "platform/pause_clock.h"

namespace stakblok {

// The deterministic machine of the tests and the headless runner. Program time advances only
// while the program waits, jumping straight to the next thing that can happen; keys and actions
// (screenshots, checks) happen at scheduled times, in the order they were scheduled. The pause
// keys (kPauseKey, unless SetPauseKeys names others) pause and resume as on the desktop (any
// other key resumes too, and reaches the program no more than a pause key): while paused, program
// time stands still and the scheduled times go on, so a script's later keys come as much later in
// program time.
class VirtualBackend : public Backend {
 public:
  explicit VirtualBackend(Micros startTimeOfDay = kMicrosAtNoon);

  // A key pressed at time `at` (it waits in the keyboard queue like a real press); the same as
  // program time until the first pause.
  void ScheduleKey(Micros at, std::string key);
  // An action run at program time `at`, once the program has acted on everything before it.
  void ScheduleAction(Micros at, std::function<void()> action);
  // The program is stopped (StopProgram) when it would wait past this time; kForever: only
  // when it waits for a key with nothing scheduled.
  void SetEndTime(Micros end) { endTime_ = end; }

  Micros Now() override { return pause_.ProgramTime(now_); }
  Micros StartTimeOfDay() override { return startTimeOfDay_; }
  // Runs the actions that are due, delivers at most one due key (returning at once after it, so
  // the program acts on each key before anything later), and otherwise jumps to the deadline or
  // the next scheduled event, whichever comes first; while paused, to the next event. Throws
  // StopProgram when that would be past the end time (time then stops at the end time) or when it
  // would wait forever.
  void WaitForEvents(Micros deadline, KeyQueue& keys) override;
  // Sleeps the machine's time: the program's time does not move.
  void WaitOutside(Micros duration, KeyQueue& keys) override;
  void Present(const Screen& screen) override;
  void SetPauseKeys(std::vector<std::string> keys) override {
    pause_.SetPauseKeys(std::move(keys));
  }
  AudioSink& Audio() override { return *audio_; }
  // Where the notes go from now on (at first a silent sink): a SoundLog to keep them.
  void SetAudioSink(AudioSink& sink) { audio_ = &sink; }

  // How many frames were presented (each one a change since the previous).
  int PresentedFrames() const { return presentedFrames_; }

 private:
  struct Event {
    std::string key;               // a key, or
    std::function<void()> action;  // an action
  };

  // Runs the due actions in order up to the first due key, which it pushes; true after a key.
  bool DeliverDueEvents(KeyQueue& keys);

  Micros startTimeOfDay_;
  Micros now_ = 0;  // the scheduled events' time
  PauseClock pause_;
  Micros endTime_ = kForever;
  std::multimap<Micros, Event> events_;  // equal times keep their scheduling order
  SilentAudioSink silence_;
  AudioSink* audio_ = &silence_;
  int presentedFrames_ = 0;
};

}  // namespace stakblok
