#pragma once

namespace stakblok {

#ifndef __linux__
// The watch is Linux's (signalfd). On Windows a request to quit (closing the window, logging
// off) comes as a window message, which SDL turns into an SDL_QUIT event: there are no signals
// to watch.
class QuitSignalWatch {};
#else
}  // namespace stakblok

#include <signal.h>

#include <thread>

namespace stakblok {

// The signals that ask the program to quit: SIGTERM, SIGINT and SIGHUP.
sigset_t QuitSignalSet();

// Blocks the quit signals in the calling thread for as long as it lives, so that a thread it
// starts meanwhile blocks them from its first instruction (it inherits the mask).
class QuitSignalsBlocked {
 public:
  QuitSignalsBlocked();
  ~QuitSignalsBlocked();
  QuitSignalsBlocked(const QuitSignalsBlocked&) = delete;
  QuitSignalsBlocked& operator=(const QuitSignalsBlocked&) = delete;

 private:
  sigset_t previous_;
};

// The quit signals of the whole process, taken by a thread of their own: each one becomes an
// SDL_QUIT event, which wakes the program's event wait wherever it sleeps, as closing the window
// does. Every thread blocks them (the one that makes the watch, and every thread it starts
// afterwards), so none is acted on, or lost, in a thread that never looks. SIGPIPE is ignored:
// a closed standard error makes a diagnostic line fail, never the program.
class QuitSignalWatch {
 public:
  // After SDL_Init; the calling thread keeps the signals blocked.
  QuitSignalWatch();
  ~QuitSignalWatch();
  QuitSignalWatch(const QuitSignalWatch&) = delete;
  QuitSignalWatch& operator=(const QuitSignalWatch&) = delete;

 private:
  void Run();

  int signals_ = -1;  // signalfd of the quit signals
  int control_ = -1;  // eventfd: the watch ends
  std::thread thread_;
};
#endif

}  // namespace stakblok
