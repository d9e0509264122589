#include "platform/sdl/quit_signals.h"

#include <SDL.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/signalfd.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdint>
#include <future>
#include <system_error>

namespace stakblok {
namespace {

constexpr std::array<int, 3> kQuitSignals = {SIGTERM, SIGINT, SIGHUP};

// The kernel's id of the watch's thread, 0 while there is none: the one thing a signal
// handler can reach.
std::atomic<pid_t> watchThread{0};

// A quit signal caught by a thread that does not block it goes on to the watch's thread, which
// does (tgkill, unlike pthread_kill, stays defined should that thread have just ended).
void HandOver(int signal) {
  const int saved = errno;
  if (const pid_t thread = watchThread.load(); thread != 0) {
    syscall(SYS_tgkill, getpid(), thread, signal);
  }
  errno = saved;
}

void CloseFile(int& file) {
  if (file >= 0) {
    close(file);
  }
  file = -1;
}

void PushQuit() {
  SDL_Event event{};
  event.type = SDL_QUIT;
  SDL_PushEvent(&event);
}

}  // namespace

sigset_t QuitSignalSet() {
  sigset_t set;
  sigemptyset(&set);
  for (int signal : kQuitSignals) {
    sigaddset(&set, signal);
  }
  return set;
}

QuitSignalsBlocked::QuitSignalsBlocked() {
  const sigset_t set = QuitSignalSet();
  pthread_sigmask(SIG_BLOCK, &set, &previous_);
}

QuitSignalsBlocked::~QuitSignalsBlocked() {
  pthread_sigmask(SIG_SETMASK, &previous_, nullptr);
}

QuitSignalWatch::QuitSignalWatch() {
  signal(SIGPIPE, SIG_IGN);
  const sigset_t set = QuitSignalSet();
  signals_ = signalfd(-1, &set, SFD_NONBLOCK | SFD_CLOEXEC);
  control_ = eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
  wakeFile_ = eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
  // Without a thread to take them, the signals keep their usual effect and end the program.
  if (signals_ >= 0 && control_ >= 0) {
    Start();
  }
}

// The calling thread blocks the signals until their handler is in place: one that comes
// meanwhile waits, and then goes to the watch's thread.
void QuitSignalWatch::Start() {
  const QuitSignalsBlocked blocked;  // and the new thread starts with them blocked
  std::promise<pid_t> started;
  try {
    thread_ = std::thread([this, &started] {
      started.set_value(gettid());
      Run();
    });
  } catch (const std::system_error&) {
    return;
  }
  watchThread = started.get_future().get();
  struct sigaction handOver {};
  handOver.sa_handler = HandOver;
  handOver.sa_mask = QuitSignalSet();
  handOver.sa_flags = SA_RESTART;
  for (std::size_t i = 0; i < kQuitSignals.size(); ++i) {
    sigaction(kQuitSignals[i], &handOver, &previousActions_[i]);
  }
}

QuitSignalWatch::~QuitSignalWatch() {
  if (thread_.joinable()) {
    for (std::size_t i = 0; i < kQuitSignals.size(); ++i) {
      sigaction(kQuitSignals[i], &previousActions_[i], nullptr);
    }
    watchThread = 0;
    std::uint64_t one = 1;
    [[maybe_unused]] ssize_t written = write(control_, &one, sizeof one);
    thread_.join();
  }
  CloseFile(signals_);
  CloseFile(control_);
  CloseFile(wakeFile_);
}

void QuitSignalWatch::Run() {
  for (;;) {
    pollfd polls[] = {{control_, POLLIN, 0}, {signals_, POLLIN, 0}};
    if (poll(polls, 2, -1) < 0) {
      continue;  // interrupted
    }
    if (polls[0].revents != 0) {
      return;
    }
    signalfd_siginfo info;
    while (read(signals_, &info, sizeof info) == static_cast<ssize_t>(sizeof info)) {
      PushQuit();
      std::uint64_t one = 1;
      [[maybe_unused]] ssize_t written = write(wakeFile_, &one, sizeof one);
    }
  }
}

}  // namespace stakblok
