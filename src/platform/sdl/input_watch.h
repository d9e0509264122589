#pragma once

#include <SDL.h>

#include <atomic>
#include <map>
#include <mutex>
#include <string>
#include <thread>

namespace stakblok {

// Wakes SDL's event wait when a game controller stirs. SDL reads controllers only when the
// program asks it to, and a wait that should notice them by itself polls every millisecond,
// so instead a thread of this watch sleeps in poll() on a file of its own for each controller's
// device and on the device folder (a controller plugged in or out), and pushes one event of
// type `wakeType` when any of them has news. The event means only "look at the controllers".
// That is Linux's; on other systems SDL reads the controllers itself and the watch does nothing.
class InputWatch {
 public:
  // Watches `folder` for devices coming and going (nothing when it cannot be watched).
  InputWatch(const std::string& folder, Uint32 wakeType);
  ~InputWatch();
  InputWatch(const InputWatch&) = delete;
  InputWatch& operator=(const InputWatch&) = delete;

  // Watches the device file of controller `id` too / no longer.
  void Watch(SDL_JoystickID id, const std::string& path);
  void Forget(SDL_JoystickID id);
  // Called before the program looks at the controllers: news arriving from now on pushes a
  // new wake event.
  void Rearm() { wakePending_ = false; }

 private:
  void Run();
  void Signal();
  // Opens and closes the thread's device files to match `paths_`.
  void FollowPaths(std::map<SDL_JoystickID, int>& files);
  // Sleeps until there is news; false when the watch is ending.
  bool AwaitNews(std::map<SDL_JoystickID, int>& files);
  void PushWake();

  Uint32 wakeType_;
  int folderWatch_ = -1;  // inotify, read by the thread
  int control_ = -1;      // eventfd: the watched paths changed or the watch ends

  std::mutex mutex_;  // guards paths_ and ending_
  std::map<SDL_JoystickID, std::string> paths_;
  bool ending_ = false;

  std::atomic<bool> wakePending_{false};
  std::thread thread_;
};

}  // namespace stakblok
