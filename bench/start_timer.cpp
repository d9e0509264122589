// Start-up of the desktop game: the time from exec to the first picture in its window and to
// the first frame the game draws, from the game's timing log, and its peak memory.
//
//   stakblok-start-timer RUNS PROGRAM [ARGUMENTS...]
//
// Starts the program RUNS times in the current folder (with DISPLAY set by the caller), each
// time until its first frame is shown, then ends it. Prints the median and the slowest run.
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;
constexpr auto kGiveUp = std::chrono::seconds(10);
constexpr const char* kLog = "start-timer.log";

// Microseconds of the system's monotonic clock, as in the timing log.
long long MicrosOf(Clock::time_point time) {
  return std::chrono::duration_cast<std::chrono::microseconds>(time.time_since_epoch()).count();
}

double MillisBetween(long long from, long long to) {
  return static_cast<double>(to - from) / 1e3;
}

// The first time of each kind of line in the timing log, once it has a frame of the game.
struct FirstFrames {
  long long picture = 0;  // the window's first picture (shown black, or a frame)
  long long frame = 0;    // the game's first frame
};

std::optional<FirstFrames> ReadLog() {
  std::ifstream log(kLog);
  std::string what;
  long long at = 0;
  FirstFrames first;
  while (log >> what >> at) {
    if ((what == "shown" || what == "repaint" || what == "present") && first.picture == 0)
      first.picture = at;
    if (what == "present")
      return first.frame = at, first;
  }
  return std::nullopt;
}

struct Run {
  double pictureMs = 0, frameMs = 0, peakMb = 0;
  bool shown = false;
};

Run StartOnce(char** command) {
  std::remove(kLog);
  Clock::time_point started = Clock::now();
  pid_t child = fork();
  if (child == 0) {
    setenv("STAKBLOK_TIMING_LOG", kLog, 1);
    execvp(command[0], command);
    _exit(127);
  }
  Run run;
  std::optional<FirstFrames> first;
  while (!(first = ReadLog()) && Clock::now() - started < kGiveUp) {
    if (waitpid(child, nullptr, WNOHANG) == child)
      return run;
    std::this_thread::sleep_for(std::chrono::microseconds(200));
  }
  kill(child, SIGTERM);
  rusage usage{};
  int status = 0;
  wait4(child, &status, 0, &usage);
  if (first) {
    long long exec = MicrosOf(started);
    run = {MillisBetween(exec, first->picture), MillisBetween(exec, first->frame),
           static_cast<double>(usage.ru_maxrss) / 1024, true};
  }
  return run;
}

double Median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  return values[(values.size() - 1) / 2];
}

}  // namespace

int main(int argc, char** argv) {
  int runs = argc > 2 ? std::atoi(argv[1]) : 0;
  if (runs < 1) {
    std::fprintf(stderr, "usage: stakblok-start-timer RUNS PROGRAM [ARGUMENTS...]\n");
    return 2;
  }
  std::vector<double> pictures, frames, peaks;
  for (int i = 0; i < runs; ++i) {
    Run run = StartOnce(argv + 2);
    if (!run.shown) {
      std::printf("start-up: the program showed no frame\n");
      return 0;
    }
    pictures.push_back(run.pictureMs);
    frames.push_back(run.frameMs);
    peaks.push_back(run.peakMb);
  }
  std::printf(
      "start-up over %d runs: exec to the first picture %.1f ms (slowest %.1f), to the game's "
      "first frame %.1f ms (slowest %.1f); peak memory by then %.1f MB\n",
      runs, Median(pictures), *std::max_element(pictures.begin(), pictures.end()), Median(frames),
      *std::max_element(frames.begin(), frames.end()),
      *std::max_element(peaks.begin(), peaks.end()));
  return 0;
}
