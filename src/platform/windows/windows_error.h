#pragma once

#include <windows.h>

#include <filesystem>
#include <string>

#include "platform/file_store.h"

namespace stakblok {

// The error for Windows' error code `error` when `what` failed on `path`: its kind, and
// "what path: reason" in UTF-8.
FileError WindowsError(DWORD error, const std::string& what, const std::filesystem::path& path);

// WindowsError of the thread's last error.
FileError LastWindowsError(const std::string& what, const std::filesystem::path& path);

// An open file, closed when it goes out of scope.
class FileHandle {
 public:
  explicit FileHandle(HANDLE handle = INVALID_HANDLE_VALUE) : handle_(handle) {}
  FileHandle(const FileHandle&) = delete;
  FileHandle& operator=(const FileHandle&) = delete;
  ~FileHandle() { Close(); }

  HANDLE Get() const { return handle_; }
  bool IsOpen() const { return handle_ != INVALID_HANDLE_VALUE; }
  // Closes the file held so far and holds `handle` instead.
  void Reset(HANDLE handle) {
    Close();
    handle_ = handle;
  }
  // Closes the file now; false, with the last error set, when that fails.
  bool Close();

 private:
  HANDLE handle_;
};

}  // namespace stakblok
