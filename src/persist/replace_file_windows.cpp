// Replacing a file safely on Windows: the new content goes to a fresh file beside the old one,
// is flushed to the disk and then moved over the old file in one step. Paths are UTF-16 and the
// files binary, so CR LF stays CR LF. Errors come back as the C library's error numbers, so that
// they give the same messages as elsewhere.
#include <fcntl.h>
#include <io.h>
#include <windows.h>
// Windows names a routine of its own ReplaceFile, as a macro.
#undef ReplaceFile

#include <cerrno>
#include <chrono>
#include <string>
#include <thread>

#include "persist/file_descriptor.h"
#include "persist/replace_file.h"

namespace stakblok {

namespace {

constexpr int kNameAttempts = 100;
// Indexers and virus scanners open a new file for a moment: a move that meets one is retried
// for about a second before it counts as failed.
constexpr int kMoveAttempts = 50;
constexpr auto kMoveRetryPause = std::chrono::milliseconds(20);

int ErrorNumberOf(DWORD error) {
  switch (error) {
    case ERROR_ACCESS_DENIED:
    case ERROR_SHARING_VIOLATION:
    case ERROR_LOCK_VIOLATION:
    case ERROR_WRITE_PROTECT:
    case ERROR_FILE_READ_ONLY:
    case ERROR_DIRECTORY:
      return EACCES;
    case ERROR_DISK_FULL:
    case ERROR_HANDLE_DISK_FULL:
      return ENOSPC;
    case ERROR_FILE_EXISTS:
    case ERROR_ALREADY_EXISTS:
      return EEXIST;
    case ERROR_FILE_NOT_FOUND:
    case ERROR_PATH_NOT_FOUND:
      return ENOENT;
    default:
      return EIO;
  }
}

int LastErrorNumber() {
  return ErrorNumberOf(GetLastError());
}

// A fresh file beside the one being replaced; removed again unless it was moved into place.
class FreshFile {
 public:
  FreshFile() = default;
  FreshFile(const FreshFile&) = delete;
  FreshFile& operator=(const FreshFile&) = delete;
  ~FreshFile() {
    file.Close();
    if (!path.empty() && !moved) {
      DeleteFileW(path.c_str());
    }
  }

  std::filesystem::path path;
  FileDescriptor file;
  bool moved = false;
};

// Refuses an existing file that may not be written (read-only, or a folder).
int CheckReplaceable(const std::filesystem::path& path) {
  const DWORD attributes = GetFileAttributesW(path.c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES) {
    const int error = LastErrorNumber();
    return error == ENOENT ? 0 : error;
  }
  if ((attributes & (FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_DIRECTORY)) != 0) {
    return EACCES;
  }
  return 0;
}

std::filesystem::path FreshName(const std::filesystem::path& path, int attempt) {
  const std::wstring name = L"." + path.filename().wstring() + L"." +
                            std::to_wstring(GetCurrentProcessId()) + L"-" +
                            std::to_wstring(attempt) + L".tmp";
  return path.parent_path() / name;
}

// A new file of that name, or an invalid handle; never an existing one.
HANDLE OpenFresh(const std::filesystem::path& name) {
  return CreateFileW(name.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL,
                     nullptr);
}

// A name of this process's own that is taken was left by an earlier process with the same id
// (a save cut short): one save at a time removes its fresh file, so that name is stale.
int CreateFresh(const std::filesystem::path& path, FreshFile& fresh) {
  for (int attempt = 0; attempt < kNameAttempts; ++attempt) {
    const std::filesystem::path name = FreshName(path, attempt);
    HANDLE handle = OpenFresh(name);
    if (handle == INVALID_HANDLE_VALUE && GetLastError() == ERROR_FILE_EXISTS &&
        DeleteFileW(name.c_str())) {
      handle = OpenFresh(name);
    }
    if (handle != INVALID_HANDLE_VALUE) {
      fresh.path = name;
      const int fd = _open_osfhandle(reinterpret_cast<intptr_t>(handle), _O_BINARY | _O_WRONLY);
      if (fd < 0) {
        CloseHandle(handle);
        return EIO;
      }
      fresh.file.Reset(fd);
      return 0;
    }
    if (GetLastError() != ERROR_FILE_EXISTS) {
      return LastErrorNumber();
    }
  }
  return EEXIST;
}

int WriteAll(int fd, std::string_view contents, const WriteCall& write) {
  while (!contents.empty()) {
    const ssize_t written = write(fd, contents.data(), contents.size());
    if (written <= 0) {
      return written < 0 ? errno : EIO;
    }
    contents.remove_prefix(static_cast<std::size_t>(written));
  }
  return 0;
}

int FlushAndClose(FileDescriptor& file) {
  const HANDLE handle = reinterpret_cast<HANDLE>(_get_osfhandle(file.Get()));
  if (!FlushFileBuffers(handle)) {
    return LastErrorNumber();
  }
  return file.Close();
}

int MoveIntoPlace(const std::filesystem::path& from, const std::filesystem::path& to) {
  for (int attempt = 1;; ++attempt) {
    if (MoveFileExW(from.c_str(), to.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
      return 0;
    }
    const DWORD error = GetLastError();
    const bool held = error == ERROR_SHARING_VIOLATION || error == ERROR_LOCK_VIOLATION ||
                      error == ERROR_ACCESS_DENIED;
    if (!held || attempt == kMoveAttempts) {
      return ErrorNumberOf(error);
    }
    std::this_thread::sleep_for(kMoveRetryPause);
  }
}

int WriteFresh(const std::filesystem::path& path, std::string_view contents, const WriteCall& write,
               FreshFile& fresh) {
  if (const int error = CheckReplaceable(path); error != 0) {
    return error;
  }
  if (const int error = CreateFresh(path, fresh); error != 0) {
    return error;
  }
  if (const int error = WriteAll(fresh.file.Get(), contents, write); error != 0) {
    return error;
  }
  if (const int error = FlushAndClose(fresh.file); error != 0) {
    return error;
  }
  return MoveIntoPlace(fresh.path, path);
}

}  // namespace

ssize_t WriteToSystem(int fd, const char* data, std::size_t size) {
  constexpr std::size_t kLargestWrite = 1 << 30;
  return _write(fd, data, static_cast<unsigned int>(size < kLargestWrite ? size : kLargestWrite));
}

int ReplaceFile(const std::filesystem::path& path, std::string_view contents,
                const WriteCall& write) {
  FreshFile fresh;
  if (const int error = WriteFresh(path, contents, write, fresh); error != 0) {
    return error;
  }
  fresh.moved = true;
  return 0;
}

}  // namespace stakblok
