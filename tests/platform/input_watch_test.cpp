#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>

#include "platform/sdl/input_watch.h"

namespace stakblok {
namespace {

class InputWatchTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(SDL_Init(SDL_INIT_EVENTS), 0) << SDL_GetError();
    wakeType_ = SDL_RegisterEvents(1);
    folder_ =
        std::filesystem::temp_directory_path() / ("stakblok-input-" + std::to_string(getpid()));
    std::filesystem::create_directories(folder_ / "devices");
  }
  void TearDown() override {
    SDL_Quit();
    std::filesystem::remove_all(folder_);
  }

  // True when a wake event arrives within `millis`.
  bool WokeWithin(Uint32 millis) const {
    Uint32 end = SDL_GetTicks() + millis;
    SDL_Event event;
    while (!SDL_TICKS_PASSED(SDL_GetTicks(), end)) {
      if (SDL_WaitEventTimeout(&event, static_cast<int>(end - SDL_GetTicks())) != 0 &&
          event.type == wakeType_) {
        return true;
      }
    }
    return false;
  }

  std::filesystem::path Devices() const { return folder_ / "devices"; }

  Uint32 wakeType_ = 0;
  std::filesystem::path folder_;
};

// The ids of the process's threads.
std::set<std::string> Threads() {
  std::set<std::string> ids;
  for (const auto& entry : std::filesystem::directory_iterator("/proc/self/task")) {
    ids.insert(entry.path().filename().string());
  }
  return ids;
}

// The signals a thread blocks, as the mask /proc shows.
unsigned long long BlockedSignals(const std::string& thread) {
  std::ifstream status("/proc/self/task/" + thread + "/status");
  std::string line;
  while (std::getline(status, line)) {
    if (line.rfind("SigBlk:", 0) == 0) {
      return std::stoull(line.substr(7), nullptr, 16);
    }
  }
  return 0;
}

constexpr Uint32 kSurely = 60000;  // for news that must come: only a guard against a hang
constexpr Uint32 kAWhile = 300;    // for news that must not

TEST_F(InputWatchTest, DevicesComingAndGoingWakeTheWaitOncePerLook) {
  InputWatch watch(Devices().string(), wakeType_);
  std::ofstream(Devices() / "event0").put('x');
  EXPECT_TRUE(WokeWithin(kSurely));
  // Until the program has looked at the controllers, more news adds no wake-up.
  std::ofstream(Devices() / "event1").put('x');
  EXPECT_FALSE(WokeWithin(kAWhile));
  watch.Rearm();
  std::filesystem::remove(Devices() / "event0");
  EXPECT_TRUE(WokeWithin(kSurely));
}

TEST_F(InputWatchTest, AControllersInputWakesTheWaitAndItsEndIsHeardOnce) {
  InputWatch watch(Devices().string(), wakeType_);
  auto device = folder_ / "pad";  // outside the watched folder
  ASSERT_EQ(mkfifo(device.c_str(), 0600), 0);
  int input = open(device.c_str(), O_RDWR | O_NONBLOCK);  // keeps the pipe open for the watch
  ASSERT_GE(input, 0);
  watch.Watch(3, device.string());
  ASSERT_EQ(write(input, "button", 6), 6);
  EXPECT_TRUE(WokeWithin(kSurely));
  watch.Rearm();
  ASSERT_EQ(write(input, "again", 5), 5);
  EXPECT_TRUE(WokeWithin(kSurely));

  // The device goes away: one wake-up, then the watch stops looking at it rather than waking
  // again and again.
  watch.Rearm();
  close(input);
  EXPECT_TRUE(WokeWithin(kSurely));
  watch.Rearm();
  EXPECT_FALSE(WokeWithin(kAWhile));
}

TEST_F(InputWatchTest, AMissingFolderOrDeviceFileWatchesNothing) {
  InputWatch watch((folder_ / "none").string(), wakeType_);
  watch.Watch(1, (folder_ / "no-such-device").string());
  std::ofstream(Devices() / "event0").put('x');
  EXPECT_FALSE(WokeWithin(kAWhile));
}

TEST_F(InputWatchTest, ItsThreadBlocksTheQuitSignals) {
  // Made by a thread that takes them, the watch's thread must still leave them to it.
  sigset_t none;
  sigemptyset(&none);
  sigset_t previous;
  pthread_sigmask(SIG_SETMASK, &none, &previous);
  const std::set<std::string> before = Threads();
  {
    InputWatch watch(Devices().string(), wakeType_);
    int started = 0;
    for (const std::string& thread : Threads()) {
      if (before.count(thread) != 0) {
        continue;
      }
      ++started;
      const unsigned long long mask = BlockedSignals(thread);
      for (int signal : {SIGTERM, SIGINT, SIGHUP}) {
        EXPECT_NE(mask & (1ull << (signal - 1)), 0u) << "signal " << signal;
      }
    }
    EXPECT_EQ(started, 1);
  }
  pthread_sigmask(SIG_SETMASK, &previous, nullptr);
}

}  // namespace
}  // namespace stakblok
