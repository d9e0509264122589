// How late a thread of the real-time class wakes on this machine, with nothing of the game
// around it: like the sound device's thread, it asks to wake every 128 samples at 48 kHz
// (2.67 ms) for SECONDS seconds (default 60), in SCHED_RR at the priority the game's audio
// thread takes. Each wake-up more than a millisecond late is printed with when it was due (in
// microseconds of the monotonic clock, as in the sound card's log), how late it came, and the
// time the host took from its processor meanwhile ("steal" in /proc/stat, in ticks of 10 ms:
// on a virtual machine, the host running something else on that processor); then the count of
// wake-ups, the median and the largest lateness, and how many late ones had steal time on
// their processor.
//
//   build/default/bench/stakblok-wake-check [SECONDS]
#include <sched.h>
#include <time.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <utility>
#include <vector>

namespace {

constexpr std::int64_t kNanosPerSecond = 1'000'000'000;
constexpr std::int64_t kPeriod = 128 * kNanosPerSecond / 48000;
constexpr std::int64_t kLate = 1'000'000;
constexpr int kPriority = 10;

std::int64_t NowNanos() {
  timespec now{};
  clock_gettime(CLOCK_MONOTONIC, &now);
  return now.tv_sec * kNanosPerSecond + now.tv_nsec;
}

// The steal ticks of each processor, by its number.
std::vector<long long> StealTicks() {
  std::vector<long long> ticks;
  std::FILE* stat = std::fopen("/proc/stat", "r");
  if (stat == nullptr) {
    return ticks;
  }
  char line[512];
  while (std::fgets(line, sizeof line, stat) != nullptr) {
    unsigned cpu = 0;
    long long field[8];
    if (line[3] >= '0' && line[3] <= '9' &&
        std::sscanf(line, "cpu%u %lld %lld %lld %lld %lld %lld %lld %lld", &cpu, &field[0],
                    &field[1], &field[2], &field[3], &field[4], &field[5], &field[6],
                    &field[7]) == 9) {
      ticks.resize(std::max<std::size_t>(ticks.size(), cpu + 1));
      ticks[cpu] = field[7];
    }
  }
  std::fclose(stat);
  return ticks;
}

long long StealOn(const std::vector<long long>& ticks, int cpu) {
  return cpu >= 0 && static_cast<std::size_t>(cpu) < ticks.size() ? ticks[cpu] : 0;
}

}  // namespace

int main(int argc, char** argv) {
  const std::int64_t seconds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 60;
  sched_param priority{};
  priority.sched_priority = kPriority;
  if (sched_setscheduler(0, SCHED_RR, &priority) != 0) {
    std::perror("stakblok-wake-check: no real-time class, measuring at ordinary priority");
  }
  std::vector<std::int64_t> lateness;
  int lateWithSteal = 0;
  std::vector<long long> before = StealTicks();
  const std::int64_t end = NowNanos() + seconds * kNanosPerSecond;
  for (std::int64_t due = NowNanos() + kPeriod; due < end; due += kPeriod) {
    const int cpu = sched_getcpu();
    const timespec until{static_cast<time_t>(due / kNanosPerSecond),
                         static_cast<long>(due % kNanosPerSecond)};
    clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &until, nullptr);
    const std::int64_t late = NowNanos() - due;
    lateness.push_back(late);
    std::vector<long long> after = StealTicks();
    if (late > kLate) {
      const long long steal = StealOn(after, cpu) - StealOn(before, cpu);
      lateWithSteal += steal > 0 ? 1 : 0;
      std::printf("late %lld %.2f ms on processor %d, steal %lld ticks\n",
                  static_cast<long long>(due / 1000), static_cast<double>(late) / 1e6, cpu, steal);
    }
    before = std::move(after);
    due = std::max(due, NowNanos());  // a late wake-up does not make the next ones late
  }
  std::sort(lateness.begin(), lateness.end());
  const auto late = std::count_if(lateness.begin(), lateness.end(),
                                  [](std::int64_t nanos) { return nanos > kLate; });
  std::printf(
      "%zu wake-ups: median %.3f ms late, largest %.2f ms; %ld over 1 ms late, %d of them with "
      "steal time on their processor\n",
      lateness.size(), static_cast<double>(lateness[lateness.size() / 2]) / 1e6,
      static_cast<double>(lateness.back()) / 1e6, static_cast<long>(late), lateWithSteal);
  return 0;
}
