#pragma once

#include <cstdio>
#include <memory>

#include "platform/sound_gate.h"

namespace stakblok {

// For the benchmarks in bench/: when the environment variable STAKBLOK_TIMING_LOG names a
// file, the desktop backend writes there one line per moment the benchmarks time, "key T" when
// it hands keys to the program, "tone T" when the program queues a note, "present T" when a
// frame of the program has reached the display and "repaint T" when the backend has painted the
// window itself, T in microseconds of the system's monotonic clock (the same in every process).
// Without the variable it does nothing.
class TimingLog {
 public:
  TimingLog();

  // A key line stays in the buffer, so that writing it does not delay the key; a frame line is
  // written out at once, with the keys before it.
  void NoteKeys() { Note("key", false); }
  void NoteTone() { Note("tone", false); }
  void NotePresent() { Note("present", true); }
  void NoteRepaint() { Note("repaint", true); }

 private:
  struct FileCloser {
    void operator()(std::FILE* file) const { std::fclose(file); }
  };

  void Note(const char* what, bool flush);

  std::unique_ptr<std::FILE, FileCloser> file_;
};

// The desktop's sound gate, noting in `log` each note the program queues.
class TimedSoundGate : public SoundGate {
 public:
  TimedSoundGate(SoundDevice& device, double headStartSeconds, TimingLog& log)
      : SoundGate(device, headStartSeconds), log_(log) {}

  void QueueTone(const Tone& tone) override {
    log_.NoteTone();
    SoundGate::QueueTone(tone);
  }

 private:
  TimingLog& log_;
};

}  // namespace stakblok
