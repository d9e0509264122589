/*
 * Wraps one mutex, a pthread one on Linux and std::mutex elsewhere; the lowercase lock and unlock
 * let standard guards such as std::lock_guard hold it.
 */
#include "platform/audio_lock.h"

namespace stakblok {

#if defined(__linux__)

AudioLock::AudioLock() {
  pthread_mutexattr_t attributes;
  pthread_mutexattr_init(&attributes);
  pthread_mutexattr_setprotocol(&attributes, PTHREAD_PRIO_INHERIT);
  pthread_mutex_init(&mutex_, &attributes);
  // Destroying the attributes does not affect a mutex already initialised with them.
  pthread_mutexattr_destroy(&attributes);
}

AudioLock::~AudioLock() {
  pthread_mutex_destroy(&mutex_);
}

void AudioLock::lock() {
  pthread_mutex_lock(&mutex_);
}

void AudioLock::unlock() {
  pthread_mutex_unlock(&mutex_);
}

#else

AudioLock::AudioLock() = default;
AudioLock::~AudioLock() = default;

void AudioLock::lock() {
  mutex_.lock();
}

void AudioLock::unlock() {
  mutex_.unlock();
}

#endif

}  // namespace stakblok
