#include "platform/sdl/quit_signals.h"

#include <SDL.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/signalfd.h>
#include <unistd.h>

#include <cstdint>
#include <system_error>

namespace stakblok {
namespace {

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
  sigaddset(&set, SIGTERM);
  sigaddset(&set, SIGINT);
  sigaddset(&set, SIGHUP);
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
  sigset_t previous;
  pthread_sigmask(SIG_BLOCK, &set, &previous);
  signals_ = signalfd(-1, &set, SFD_NONBLOCK | SFD_CLOEXEC);
  control_ = eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
  wakeFile_ = eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
  if (signals_ >= 0 && control_ >= 0) {
    try {
      thread_ = std::thread(&QuitSignalWatch::Run, this);
      return;
    } catch (const std::system_error&) {
    }
  }
  // Nobody would take them: the signals keep their usual effect and end the program.
  pthread_sigmask(SIG_SETMASK, &previous, nullptr);
}

QuitSignalWatch::~QuitSignalWatch() {
  if (thread_.joinable()) {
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
