#pragma once

#include <unistd.h>

namespace stakblok {

// An open file of the system, closed when it goes out of scope.
class FileDescriptor {
 public:
  explicit FileDescriptor(int fd = -1) : fd_(fd) {}
  FileDescriptor(const FileDescriptor&) = delete;
  FileDescriptor& operator=(const FileDescriptor&) = delete;
  ~FileDescriptor() { Close(); }

  int Get() const { return fd_; }
  bool IsOpen() const { return fd_ >= 0; }
  // Closes the file held so far and holds `fd` instead.
  void Reset(int fd) {
    Close();
    fd_ = fd;
  }
  // Closes the file now; returns 0, or the system's error number.
  int Close();

 private:
  int fd_;
};

}  // namespace stakblok
