// The stakblok-headless program itself through a thousand games: its peak memory over the
// whole run is that of a run with a hundred games and the same script otherwise.
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <iostream>
#include <iterator>
#include <string>

#include "support/temporary_folder.h"

namespace stakblok {
namespace {

#if defined(__SANITIZE_ADDRESS__)
#define STAKBLOK_ADDRESS_SANITIZER 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define STAKBLOK_ADDRESS_SANITIZER 1
#endif
#endif

// What the peak may differ by between the two runs: allocator pages, not a note kept per note
// (a thousand games would keep about 130,000 of them, 3 MB). AddressSanitizer's allocator keeps a
// region per size class and shadow pages for each, so its peak wanders by a few hundred kB from
// run to run (measured: up to 530 kB between a hundred and a thousand games, and none between a
// hundred and three thousand).
#ifdef STAKBLOK_ADDRESS_SANITIZER
constexpr long kPeakSlackKilobytes = 1024;
#else
constexpr long kPeakSlackKilobytes = 256;
#endif
constexpr int kCycles = 1000;

// `games` cycles of: the typed menu, "Play the Game", a few moves, Escape, the curtain and the
// verdict, Enter, and the next start of the main flow; then, up to kCycles, cycles as long with
// as many keys that only move the menu cursor and back; then the menu's text. So both runs
// hold scripts of the same size and differ only in the games played.
std::string CyclesScript(int games) {
  std::string script;
  for (int cycle = 0; cycle < kCycles; ++cycle) {
    script += cycle < games
                  ? "wait 7\nkey Enter\nwait 1\nkey Left 2\nkey Space\nwait 2\nkey Escape\n"
                  : "wait 7\nkey Down\nwait 1\nkey Up 2\nkey Down\nwait 2\nkey Up\n";
    script += cycle < games ? "wait 5\nkey Enter\n" : "wait 5\nkey Down\n";
  }
  return script + "wait 7\ntext end.txt\n";
}

struct Ending {
  int status = -1;
  long peakKilobytes = 0;
};

// Runs the program in `folder` on the script with `games` games, as a process of its own.
Ending RunGames(const TemporaryFolder& folder, int games) {
  const std::string script = (folder.Path() / "games.txt").string();
  std::ofstream(script) << CyclesScript(games);
  const pid_t child = ::fork();
  if (child == 0) {
    if (::chdir(folder.Path().c_str()) == 0) {
      ::execl(STAKBLOK_HEADLESS, STAKBLOK_HEADLESS, "--script", script.c_str(), nullptr);
    }
    ::_exit(127);
  }
  int status = 0;
  struct rusage usage {};
  if (child < 0 || ::wait4(child, &status, 0, &usage) != child) {
    return {};
  }
  return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, usage.ru_maxrss};
}

std::string Read(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

TEST(HeadlessSoakTest, AThousandGamesPeakAtTheMemoryOfAHundred) {
  // Freed blocks that AddressSanitizer holds back, and the allocation stacks it records for
  // each new path, would make the longer run look bigger.
  const char* sanitizerOptions = std::getenv("ASAN_OPTIONS");
  ::setenv("ASAN_OPTIONS",
           (std::string(sanitizerOptions ? sanitizerOptions : "") +
            ":quarantine_size_mb=0:malloc_context_size=0")
               .c_str(),
           1);
  const TemporaryFolder hundredFolder;
  const TemporaryFolder thousandFolder;
  const Ending hundred = RunGames(hundredFolder, 100);
  const Ending thousand = RunGames(thousandFolder, 1000);
  ASSERT_EQ(hundred.status, 0);
  ASSERT_EQ(thousand.status, 0);
  // Written only when the program was still at its menu after the last game.
  EXPECT_NE(Read(thousandFolder.Path() / "end.txt").find("Play the Game"), std::string::npos);
  EXPECT_LE(thousand.peakKilobytes, hundred.peakKilobytes + kPeakSlackKilobytes);
  std::cout << "stakblok-headless peak resident memory: 100 games " << hundred.peakKilobytes
            << " kB, 1000 games " << thousand.peakKilobytes << " kB\n";
  RecordProperty("hundredGamesPeakKilobytes", std::to_string(hundred.peakKilobytes));
  RecordProperty("thousandGamesPeakKilobytes", std::to_string(thousand.peakKilobytes));
}

}  // namespace
}  // namespace stakblok
