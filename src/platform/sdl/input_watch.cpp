/*
 * Runs a thread that sleeps in poll() and turns activity on controller devices or in their folder
 * into a single SDL event. The program's thread changes the shared paths or the ending flag under
 * the mutex and then signals the control eventfd. That wakes the worker, which copies the paths
 * and opens or closes its own files to match. What it reads from the files is thrown away, because
 * only the fact that something arrived matters.
 */
#include "platform/sdl/input_watch.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/inotify.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <system_error>
#include <vector>

#include "platform/sdl/quit_signals.h"

namespace stakblok {
namespace {

// IN_ATTRIB counts as well because a new device node may become readable only through a later
// change of its permissions.
constexpr std::uint32_t kFolderChanges =
    IN_CREATE | IN_DELETE | IN_ATTRIB | IN_MOVED_TO | IN_MOVED_FROM;

void CloseFile(int& file) {
  if (file >= 0) {
    close(file);
  }
  file = -1;
}

int WatchFolder(const std::string& folder) {
  int watch = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
  if (watch >= 0 && inotify_add_watch(watch, folder.c_str(), kFolderChanges) < 0) {
    CloseFile(watch);
  }
  return watch;
}

// Reads everything that waits in a non-blocking file; false when the file has ended or failed
// (an unplugged device).
bool Drain(int file) {
  char buffer[4096];
  for (;;) {
    ssize_t got = read(file, buffer, sizeof buffer);
    if (got > 0) {
      continue;
    }
    return got < 0 && (errno == EAGAIN || errno == EINTR);
  }
}

}  // namespace

InputWatch::InputWatch(const std::string& folder, Uint32 wakeType) : wakeType_(wakeType) {
  control_ = eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
  // Without the control file nothing could wake the thread to end it, so none is started.
  if (control_ < 0) {
    return;
  }
  wakeFile_ = eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
  folderWatch_ = WatchFolder(folder);
  try {
    // The quit signals are for the program's own thread: one sent to this thread while the
    // program sleeps would never be acted on.
    const QuitSignalsBlocked blocked;
    thread_ = std::thread(&InputWatch::Run, this);
  } catch (const std::system_error&) {
    // No thread: controllers are then only read when the program wakes for other reasons.
  }
}

InputWatch::~InputWatch() {
  {
    std::lock_guard lock(mutex_);
    // The flag is set before the signal, so the woken thread is sure to see it. The files are
    // closed only after the join, because until then the thread may be polling them.
    ending_ = true;
  }
  Signal();
  if (thread_.joinable()) {
    thread_.join();
  }
  CloseFile(folderWatch_);
  CloseFile(control_);
  CloseFile(wakeFile_);
}

void InputWatch::Watch(SDL_JoystickID id, const std::string& path) {
  {
    std::lock_guard lock(mutex_);
    // The path is stored before the signal; the other way round, the thread could wake, copy the
    // old map and go back to sleep.
    paths_[id] = path;
  }
  Signal();
}

void InputWatch::Forget(SDL_JoystickID id) {
  {
    std::lock_guard lock(mutex_);
    paths_.erase(id);
  }
  Signal();
}

void InputWatch::Rearm() {
  if (wakeFile_ >= 0) {
    Drain(wakeFile_);
  }
  wakePending_ = false;
}

void InputWatch::Signal() {
  if (control_ < 0) {
    return;
  }
  std::uint64_t one = 1;
  [[maybe_unused]] ssize_t written = write(control_, &one, sizeof one);
}

void InputWatch::Run() {
  std::map<SDL_JoystickID, int> files;  // the thread's own: only it opens, polls and closes them
  while (AwaitNews(files)) {
    PushWake();
  }
  for (auto& [id, file] : files) {
    CloseFile(file);
  }
}

void InputWatch::FollowPaths(std::map<SDL_JoystickID, int>& files) {
  std::map<SDL_JoystickID, std::string> paths;
  {
    std::lock_guard lock(mutex_);
    // Working on a copy keeps the mutex free while device files are opened and closed.
    paths = paths_;
  }
  for (auto it = files.begin(); it != files.end();) {
    if (paths.count(it->first) != 0) {
      ++it;
      continue;
    }
    CloseFile(it->second);
    it = files.erase(it);
  }
  for (const auto& [id, path] : paths) {
    if (files.count(id) == 0) {
      // A failed open is stored as -1 like any other entry, so it is not tried again on every
      // round.
      files[id] = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);  // -1: not watched
    }
  }
}

bool InputWatch::AwaitNews(std::map<SDL_JoystickID, int>& files) {
  for (;;) {
    {
      std::lock_guard lock(mutex_);
      if (ending_) {
        return false;
      }
    }
    FollowPaths(files);
    // poll() skips negative descriptors and reports no events for them, so a missing folder watch
    // needs no special case.
    std::vector<pollfd> polls{{control_, POLLIN, 0}, {folderWatch_, POLLIN, 0}};
    // Runs parallel to `polls`, so that a dead file can be set to -1 where it is kept. The
    // pointers stay valid because the map does not change before the next round.
    std::vector<int*> watched{nullptr, &folderWatch_};
    for (auto& [id, file] : files) {
      if (file >= 0) {
        polls.push_back({file, POLLIN, 0});
        watched.push_back(&file);
      }
    }
    if (poll(polls.data(), polls.size(), -1) < 0) {
      continue;  // interrupted
    }
    // Emptied only after poll() and before the paths are read again: a signal sent later leaves
    // the eventfd readable, so the next poll() returns at once.
    Drain(control_);
    bool news = false;
    for (std::size_t i = 1; i < polls.size(); ++i) {
      if (polls[i].revents == 0) {
        continue;
      }
      news = true;
      bool gone = (polls[i].revents & (POLLERR | POLLHUP | POLLNVAL)) != 0;
      // Unread data would make the next poll() return immediately. Each opening of an event device
      // has its own queue, so this takes no input away from SDL.
      if (!Drain(polls[i].fd) || gone) {
        CloseFile(*watched[i]);  // unplugged: the program hears of it from SDL
      }
    }
    if (news) {
      return true;
    }
  }
}

void InputWatch::PushWake() {
  // While an earlier wake has not been answered by Rearm no second event is pushed, so a busy
  // stick cannot flood SDL's queue.
  if (wakePending_.exchange(true)) {
    return;
  }
  if (wakeFile_ >= 0) {
    std::uint64_t one = 1;
    [[maybe_unused]] ssize_t written = write(wakeFile_, &one, sizeof one);
  }
  SDL_Event event{};
  event.type = wakeType_;
  SDL_PushEvent(&event);
}

}  // namespace stakblok
