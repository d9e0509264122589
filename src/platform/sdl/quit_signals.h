#pragma once

namespace stakblok {

#ifndef __linux__
// The watch is Linux's (signalfd). On Windows a request to quit (closing the window, logging
// off) comes as a window message, which SDL turns into an SDL_QUIT event: there are no signals
// to watch.
class QuitSignalWatch {
 public:
  int WakeFile() const { return -1; }
};
#else
}  // namespace stakblok

#include <signal.h>

#include <array>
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
// does, and makes WakeFile() readable for a wait that sleeps in poll() instead. The watch's thread
// blocks them and reads them through a signalfd; a thread that does not block them (the one that
// made the watch keeps its own mask, which the programs it starts inherit) hands each one it
// catches over to the watch's thread, so none is acted on, or lost, where nobody looks. SIGPIPE
// is ignored: a closed standard error makes a diagnostic line fail, never the program.
class QuitSignalWatch {
 public:
  // After SDL_Init.
  QuitSignalWatch();
  ~QuitSignalWatch();
  QuitSignalWatch(const QuitSignalWatch&) = delete;
  QuitSignalWatch& operator=(const QuitSignalWatch&) = delete;

  // A file that becomes readable once the SDL_QUIT of a signal is queued; -1 when there is none.
  int WakeFile() const { return wakeFile_; }

 private:
  // Starts the thread and hands it the signals, when it can.
  void Start();
  void Run();

  // The quit signals' handlers before the watch took them.
  std::array<struct sigaction, 3> previousActions_{};
  int signals_ = -1;   // signalfd of the quit signals
  int control_ = -1;   // eventfd: the watch ends
  int wakeFile_ = -1;  // eventfd: written after each SDL_QUIT pushed
  std::thread thread_;
};
#endif

}  // namespace stakblok
