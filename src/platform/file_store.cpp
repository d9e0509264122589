/*
 * Passes writes and lock waits on to the watch when one is set; without one, a write goes
 * unannounced and a wait sleeps 100 ms.
 */
#include "platform/file_store.h"

#include <chrono>
#include <cstdio>
#include <thread>

namespace stakblok {

namespace {

constexpr double kPatientSeconds = 1;
constexpr auto kLockNap = std::chrono::milliseconds(100);

}  // namespace

void FileStore::BeforeWrite() {
  if (watch_ != nullptr) {
    watch_->BeforeWrite();
  }
}

void FileStore::WaitForLock(const std::filesystem::path& path, double waitedSeconds, bool& told) {
  // `told` must be kept between the calls of one wait, or the message would repeat.
  if (!told && waitedSeconds >= kPatientSeconds) {
    told = true;
    std::fprintf(stderr, "stakblok: waiting for %s, which another program holds locked\n",
                 path.string().c_str());
  }
  if (watch_ != nullptr) {
    watch_->WaitForLock();
  } else {
    std::this_thread::sleep_for(kLockNap);
  }
}

}  // namespace stakblok
