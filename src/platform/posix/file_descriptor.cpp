/*
 * Forgets the descriptor even when closing it fails, so a second call does nothing and returns 0.
 */
#include "platform/posix/file_descriptor.h"

#include <cerrno>

namespace stakblok {

int FileDescriptor::Close() {
  if (fd_ < 0) {
    return 0;
  }
  const int result = ::close(fd_);
  fd_ = -1;
  return result == 0 ? 0 : errno;
}

}  // namespace stakblok
