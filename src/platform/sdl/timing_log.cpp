/*
 * Appends timestamped lines to the file the environment names; without an open file, Note returns
 * at once.
 */
#include "platform/sdl/timing_log.h"

#include <chrono>
#include <cstdlib>

namespace stakblok {

TimingLog::TimingLog() {
  const char* name = std::getenv("STAKBLOK_TIMING_LOG");
  if (name != nullptr && *name != '\0') {
    file_.reset(std::fopen(name, "w"));
  }
  Note("video", true);
}

namespace {

long long MonotonicMicros() {
  auto now = std::chrono::steady_clock::now().time_since_epoch();
  return std::chrono::duration_cast<std::chrono::microseconds>(now).count();
}

}  // namespace

void TimingLog::NoteTone(const Tone& tone, double nowSeconds) {
  char extra[96];
  // Moves the start from program time to the monotonic clock: a tone at 2.5 s queued at 2.0 s
  // starts 500000 microseconds from now.
  const double start =
      static_cast<double>(MonotonicMicros()) + (tone.startSeconds - nowSeconds) * 1e6;
  // The leading space parts these fields from the time, which Note prints directly before them.
  std::snprintf(extra, sizeof extra, " %.0f %.0f %.4f", start, tone.durationSeconds * 1e6,
                tone.frequency);
  Note("tone", false, extra);
}

void TimingLog::Note(const char* what, bool flush, const char* extra) {
  if (!file_) {
    return;
  }
  std::fprintf(file_.get(), "%s %lld%s\n", what, MonotonicMicros(), extra);
  if (flush) {
    std::fflush(file_.get());
  }
}

}  // namespace stakblok
