#pragma once

#include <windows.h>

#include <filesystem>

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

  // Waits for the lock of the file `path`.
  FileOutcome Take(const std::filesystem::path& path);

 private:
  HANDLE mutex_ = nullptr;
};

}  // namespace stakblok
