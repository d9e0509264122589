#pragma once

#include <windows.h>

#include <filesystem>
#include <functional>

#include "platform/file_store.h"

namespace stakblok {

// Held while the program reads or saves its file: a mutex of the session named after the
// file's full path in capitals, so that every copy of the program that names the file the same
// way waits for the others. One that a copy left held when it ended passes to the next.
class FileLock {
 public:
  FileLock() = default;
  FileLock(const FileLock&) = delete;
  FileLock& operator=(const FileLock&) = delete;
  ~FileLock();

  // Waits for the lock of the file `path`, calling `wait` with the seconds waited so far each
  // moment another copy holds it.
  FileOutcome Take(const std::filesystem::path& path, const std::function<void(double)>& wait);

 private:
  HANDLE mutex_ = nullptr;
};

}  // namespace stakblok
