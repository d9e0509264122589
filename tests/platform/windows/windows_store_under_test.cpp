#include <windows.h>

#include <algorithm>

#include "contract/store_under_test.h"
#include "platform/windows/windows_file_store.h"

namespace stakblok {

namespace {

// Writes what still fits in `room`, then fails as a full disk does.
HandleWrite FillingDisk(std::size_t room) {
  return [room](void* handle, const char* data, std::size_t size, std::size_t& written) mutable {
    if (room == 0) {
      SetLastError(ERROR_DISK_FULL);
      return false;
    }
    const bool done = WriteToHandle(handle, data, std::min(size, room), written);
    room -= written;
    return done;
  };
}

}  // namespace

std::unique_ptr<FileStore> StoreUnderTest(std::optional<std::size_t> room) {
  return std::make_unique<WindowsFileStore>(room ? FillingDisk(*room) : HandleWrite(WriteToHandle));
}

}  // namespace stakblok
