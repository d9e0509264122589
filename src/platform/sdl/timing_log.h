#pragma once

#include <cstdio>
#include <memory>

#include "platform/sdl/monotonic_clock.h"
#include "platform/sound_gate.h"

namespace stakblok {

// For the benchmarks in bench/: when the environment variable STAKBLOK_TIMING_LOG names a
// file, the desktop backend writes there one line per moment the benchmarks time: "video T" as
// it opens the log, once SDL's video is set up; "shown T" when its window is on the screen,
// black; "key T" when it hands keys to the program; "tone T S D F" when the program queues a
// note (S its start, also in microseconds of the monotonic clock, D its length in microseconds,
// F its frequency in Hz);
// "present T" when a frame of the program has reached the display; "repaint T" when the backend
// has painted the whole window itself. T is in microseconds of the system's monotonic clock (the
// same in every process). Without the variable it does nothing.
class TimingLog {
 public:
  TimingLog();

  // A key line stays in the buffer, so that writing it does not delay the key; a frame line is
  // written out at once, with the keys before it.
  void NoteKeys() { Note("key", false); }
  void NoteShown() { Note("shown", true); }
  // The note `tone`, queued at program time `nowSeconds`.
  void NoteTone(const Tone& tone, double nowSeconds);
  void NotePresent() { Note("present", true); }
  void NoteRepaint() { Note("repaint", true); }
  // Whether it writes a log: the frames then wait for the display, so that "present" is when
  // the display has taken the frame.
  bool Active() const { return file_ != nullptr; }

 private:
  struct FileCloser {
    void operator()(std::FILE* file) const { std::fclose(file); }
  };

  // Writes `what` and the time, then `extra` on the same line.
  void Note(const char* what, bool flush, const char* extra = "");

  std::unique_ptr<std::FILE, FileCloser> file_;
};

// The desktop's sound gate, noting in `log` each note the program queues.
class TimedSoundGate : public SoundGate {
 public:
  TimedSoundGate(SoundDevice& device, double headStartSeconds, TimingLog& log,
                 const MonotonicClock& clock)
      : SoundGate(device, headStartSeconds), log_(log), clock_(clock) {}

  void QueueTone(const Tone& tone) override {
    if (log_.Active()) {
      log_.NoteTone(tone, clock_.NowSeconds());
    }
    SoundGate::QueueTone(tone);
  }

 private:
  TimingLog& log_;
  const MonotonicClock& clock_;
};

}  // namespace stakblok
