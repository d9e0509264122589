// How much faster than real time the program runs on the virtual backend, which jumps straight
// to the next thing that can happen whenever the program waits: whole games left alone to their
// end (Enter on the typed main menu; pieces fall and stack until the game is lost; the program
// stops where it waits for Enter after the verdict), one, and then many back to back, each
// started at another time of day and so with other pieces. Run it in a folder of its own: the
// game writes its settings file there.
//
//   stakblok-headless-speed [GAMES]     (default 100)
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>

#include "platform/keys.h"
#include "platform/virtual/virtual_backend.h"
#include "shell/main_flow.h"

namespace stakblok {
namespace {

constexpr Micros kNoon = 12 * 3600 * kMicrosPerSecond;
constexpr Micros kMenuTyped = 8 * kMicrosPerSecond;

struct Timing {
  double programSeconds = 0;
  double wallSeconds = 0;
  double cpuSeconds = 0;  // of the process, user and system
};

double CpuSeconds() {
  return static_cast<double>(std::clock()) / CLOCKS_PER_SEC;
}

Timing RunGameLeftAlone(Micros startTimeOfDay) {
  VirtualBackend backend(startTimeOfDay);
  Platform platform(backend);
  Program program(platform);
  backend.ScheduleKey(kMenuTyped, keys::kEnter);
  auto start = std::chrono::steady_clock::now();
  double cpuStart = CpuSeconds();
  try {
    RunMainFlow(program);
  } catch (const StopProgram&) {
    // Waiting for Enter after the verdict, with no key to come.
  }
  std::chrono::duration<double> wall = std::chrono::steady_clock::now() - start;
  return {SecondsFromMicros(backend.Now()), wall.count(), CpuSeconds() - cpuStart};
}

void Report(const char* what, const Timing& timing) {
  std::printf(
      "headless speed, %s: %.1f s of program time in %.2f ms (%.2f ms of CPU): %.0f times real "
      "time\n",
      what, timing.programSeconds, timing.wallSeconds * 1e3, timing.cpuSeconds * 1e3,
      timing.programSeconds / timing.wallSeconds);
}

}  // namespace
}  // namespace stakblok

int main(int argc, char** argv) {
  using namespace stakblok;
  int games = argc > 1 ? std::atoi(argv[1]) : 100;
  if (games < 1) {
    std::fprintf(stderr, "usage: stakblok-headless-speed [GAMES]\n");
    return 2;
  }
  try {
    Report("one game left alone", RunGameLeftAlone(kNoon));
    Timing all;
    for (int game = 0; game < games; ++game) {
      Timing one = RunGameLeftAlone(kNoon + game * 3'700'000);
      all.programSeconds += one.programSeconds;
      all.wallSeconds += one.wallSeconds;
      all.cpuSeconds += one.cpuSeconds;
    }
    char what[64];
    std::snprintf(what, sizeof what, "%d games back to back", games);
    Report(what, all);
  } catch (const FatalExit& error) {
    std::fprintf(stderr, "stakblok-headless-speed: the game failed: %s\n", error.what());
    return 1;
  }
  return 0;
}
