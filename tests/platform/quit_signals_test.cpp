#include "platform/sdl/quit_signals.h"

#include <SDL.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <unistd.h>

#include <cstdint>

namespace stakblok {
namespace {

constexpr int kSurely = 60000;  // milliseconds, for news that must come: a guard against a hang

// Whether the calling thread blocks `signal`.
bool Blocks(int signal) {
  sigset_t mask;
  pthread_sigmask(SIG_BLOCK, nullptr, &mask);
  return sigismember(&mask, signal) == 1;
}

TEST(QuitSignalWatchTest, TheMakingThreadKeepsItsMaskAndEachSignalStillBecomesAQuit) {
  SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
  ASSERT_EQ(SDL_Init(SDL_INIT_EVENTS), 0) << SDL_GetError();
  sigset_t none;
  sigemptyset(&none);
  sigset_t previous;
  pthread_sigmask(SIG_SETMASK, &none, &previous);
  {
    QuitSignalWatch watch;
    for (int signal : {SIGTERM, SIGINT, SIGHUP}) {
      // What this thread starts would inherit a blocked signal.
      EXPECT_FALSE(Blocks(signal)) << "signal " << signal;
      // Sent to the process, it may come to this thread, which hands it over to the watch.
      ASSERT_EQ(kill(getpid(), signal), 0);
      pollfd wake{watch.WakeFile(), POLLIN, 0};
      ASSERT_EQ(poll(&wake, 1, kSurely), 1) << "signal " << signal;
      std::uint64_t count = 0;
      ASSERT_EQ(read(watch.WakeFile(), &count, sizeof count), static_cast<ssize_t>(sizeof count));
      SDL_PumpEvents();
      EXPECT_EQ(SDL_PeepEvents(nullptr, 0, SDL_GETEVENT, SDL_QUIT, SDL_QUIT), 1);
      SDL_FlushEvent(SDL_QUIT);
    }
  }
  pthread_sigmask(SIG_SETMASK, &previous, nullptr);
  SDL_Quit();
}

}  // namespace
}  // namespace stakblok
