#pragma once

#include <cstdio>
#include <memory>

#include "platform/audio_sink.h"

namespace stakblok {

// For the benchmarks in bench/: when the environment variable STAKBLOK_TIMING_LOG names a
// file, the desktop backend writes there one line per moment the benchmarks time, "key T" when
// it hands keys to the program, "tone T" when the program queues a note, "present T" when a
// frame of the program has reached the display and "repaint T" when the backend has painted the
// window itself, T in microseconds of
// the system's monotonic clock (the same in every process). Without the variable it does
// nothing.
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

// Hands the program's notes on to `sink`, noting each one in `log`.
class TimedAudioSink : public AudioSink {
 public:
  TimedAudioSink(AudioSink& sink, TimingLog& log) : sink_(sink), log_(log) {}

  void QueueTone(const Tone& tone) override {
    log_.NoteTone();
    sink_.QueueTone(tone);
  }
  void Silence(double nowSeconds) override { sink_.Silence(nowSeconds); }

 private:
  AudioSink& sink_;
  TimingLog& log_;
};

}  // namespace stakblok
