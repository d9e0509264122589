#pragma once

#if defined(__linux__)
#include <pthread.h>
#else
#include <mutex>
#endif

namespace stakblok {

// A mutex shared by the program's thread and a sound device's thread of higher priority. On
// Linux it lends the device's priority to the program's thread while that one holds it, so that
// the device never waits for a thread that the machine's other work keeps from running (the
// sound would run dry meanwhile); elsewhere it is a plain mutex.
class AudioLock {
 public:
  AudioLock();
  ~AudioLock();
  AudioLock(const AudioLock&) = delete;
  AudioLock& operator=(const AudioLock&) = delete;

  void lock();
  void unlock();

 private:
#if defined(__linux__)
  pthread_mutex_t mutex_;
#else
  std::mutex mutex_;
#endif
};

}  // namespace stakblok
