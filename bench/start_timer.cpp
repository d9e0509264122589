// Start-up of the desktop game, from the game's timing log: the time from exec to SDL's video set
// up, to the first picture in its window, to the first frame the game draws and to the first
// repaint of the whole window; and its peak memory.
//
//   stakblok-start-timer RUNS PROGRAM [ARGUMENTS...]
//
// Starts the program RUNS times in the current folder (with DISPLAY set by the caller), each
// time until its first frame and whole repaint are shown, then ends it. Prints the median and
// the slowest run of each moment.
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;
constexpr auto kGiveUp = std::chrono::seconds(10);
// How long to wait after the first frame for the first whole repaint.
constexpr auto kRepaintWait = std::chrono::seconds(1);
constexpr const char* kLog = "start-timer.log";

// The moments timed, in the order they come.
enum Moment { kVideo, kPicture, kFrame, kRepaint, kMoments };
constexpr std::array<const char*, kMoments> kMomentNames = {
    "SDL's video set up", "the first picture", "the game's first frame", "the first whole repaint"};

// Microseconds of the system's monotonic clock, as in the timing log.
long long MicrosOf(Clock::time_point time) {
  return std::chrono::duration_cast<std::chrono::microseconds>(time.time_since_epoch()).count();
}

// The time of each moment in the timing log, 0 for those not there yet.
std::array<long long, kMoments> ReadLog() {
  std::ifstream log(kLog);
  std::string line, what;
  long long at = 0;
  std::array<long long, kMoments> first{};
  auto note = [&first, &at](Moment moment) {
    if (first[moment] == 0) {
      first[moment] = at;
    }
  };
  // A line is a moment and its time, and for some moments more after them (a note's).
  while (std::getline(log, line)) {
    std::istringstream fields(line);
    if (!(fields >> what >> at)) {
      continue;
    }
    if (what == "video") {
      note(kVideo);
    }
    if (what == "shown" || what == "repaint" || what == "present") {
      note(kPicture);
    }
    if (what == "present") {
      note(kFrame);
    }
    if (what == "repaint") {
      note(kRepaint);
    }
  }
  return first;
}

struct Run {
  std::array<double, kMoments> ms{};  // from exec; negative when the moment did not come
  double peakMb = 0;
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
  std::array<long long, kMoments> first{};
  Clock::time_point frameSeen{};
  while (Clock::now() - started < kGiveUp) {
    if (waitpid(child, nullptr, WNOHANG) == child) {
      return run;
    }
    first = ReadLog();
    if (first[kFrame] != 0 && frameSeen == Clock::time_point{}) {
      frameSeen = Clock::now();
    }
    if (first[kRepaint] != 0 && first[kFrame] != 0) {
      break;
    }
    if (frameSeen != Clock::time_point{} && Clock::now() - frameSeen > kRepaintWait) {
      break;
    }
    std::this_thread::sleep_for(std::chrono::microseconds(200));
  }
  kill(child, SIGTERM);
  rusage usage{};
  int status = 0;
  wait4(child, &status, 0, &usage);
  long long exec = MicrosOf(started);
  for (int moment = 0; moment < kMoments; ++moment) {
    run.ms[moment] = first[moment] == 0 ? -1 : static_cast<double>(first[moment] - exec) / 1e3;
  }
  run.peakMb = static_cast<double>(usage.ru_maxrss) / 1024;
  run.shown = first[kFrame] != 0;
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
  std::array<std::vector<double>, kMoments> times;
  double peakMb = 0;
  for (int i = 0; i < runs; ++i) {
    Run run = StartOnce(argv + 2);
    if (!run.shown) {
      std::printf("start-up: the program showed no frame\n");
      return 0;
    }
    for (int moment = 0; moment < kMoments; ++moment) {
      times[moment].push_back(run.ms[moment]);
    }
    peakMb = std::max(peakMb, run.peakMb);
  }
  std::printf("start-up over %d runs, median (slowest) from exec:", runs);
  for (int moment = 0; moment < kMoments; ++moment) {
    const std::vector<double>& ms = times[moment];
    if (*std::min_element(ms.begin(), ms.end()) < 0) {
      std::printf("%s %s not logged", moment == 0 ? "" : ",", kMomentNames[moment]);
    } else {
      std::printf("%s %s %.1f ms (%.1f)", moment == 0 ? "" : ",", kMomentNames[moment], Median(ms),
                  *std::max_element(ms.begin(), ms.end()));
    }
  }
  std::printf("; peak memory by then %.1f MB\n", peakMb);
  return 0;
}
