/*
 * Writes named moments with their steady-clock time in microseconds to a file that the environment
 * chooses.
 */
#include "platform/sdl/timing_log.h"

#include <chrono>
#include <cstdlib>

namespace stakblok {

TimingLog::TimingLog() {
  const char* name = std::getenv("STAKBLOK_TIMING_LOG");
  if (name != nullptr && *name != '\0') {
    // When fopen fails, file_ stays null and Note returns at once, as it does without the
    // variable.
    file_.reset(std::fopen(name, "w"));
  }
  Note("video", true);
}

void TimingLog::Note(const char* what, bool flush) {
  if (!file_) {
    return;
  }
  auto now = std::chrono::steady_clock::now().time_since_epoch();
  long long micros = std::chrono::duration_cast<std::chrono::microseconds>(now).count();
  std::fprintf(file_.get(), "%s %lld\n", what, micros);
  if (flush) {
    std::fflush(file_.get());
  }
}

}  // namespace stakblok
