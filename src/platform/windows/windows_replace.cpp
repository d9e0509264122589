/*
 * Saves a file by writing a fresh one beside it and renaming that over the target, so the old
 * content stays until the new is complete. ReplaceContent runs the steps in a fixed order: create,
 * write, flush and close, move. Each step returns an outcome that tests true on failure and ends
 * the save. The FreshFile on its stack then deletes the unfinished file. ClearLeftovers finds
 * files of earlier runs through the same name pattern that FreshName builds.
 */
#include "platform/windows/windows_replace.h"

#include <chrono>
#include <string>
#include <thread>

#include "platform/windows/windows_error.h"

namespace stakblok {

namespace {

constexpr int kNameAttempts = 100;
constexpr int kMoveAttempts = 50;
constexpr auto kMoveRetryPause = std::chrono::milliseconds(20);

// A fresh file beside the one being replaced; removed again unless it was moved into place.
class FreshFile {
 public:
  FreshFile() = default;
  FreshFile(const FreshFile&) = delete;
  FreshFile& operator=(const FreshFile&) = delete;
  ~FreshFile() {
    // The handle is opened with no sharing, so it must be closed before DeleteFileW can remove the
    // file.
    file.Close();
    if (!path.empty() && !moved) {
      DeleteFileW(path.c_str());
    }
  }

  std::filesystem::path path;
  FileHandle file;
  bool moved = false;
};

// ".NAME.PROCESS-ATTEMPT.tmp" beside the file; the pattern `attempt` "*" matches them all.
std::filesystem::path FreshName(const std::filesystem::path& path, const std::wstring& process,
                                const std::wstring& attempt) {
  return path.parent_path() /
         (L"." + path.filename().wstring() + L"." + process + L"-" + attempt + L".tmp");
}

FileOutcome CreateFresh(const std::filesystem::path& path, FreshFile& fresh) {
  const std::wstring process = std::to_wstring(GetCurrentProcessId());
  for (int attempt = 0; attempt < kNameAttempts; ++attempt) {
    const std::filesystem::path name = FreshName(path, process, std::to_wstring(attempt));
    // CREATE_NEW fails on a name that exists, so a leftover or another writer's file is never
    // overwritten; the loop then tries the next number.
    const HANDLE handle = CreateFileW(name.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                                      FILE_ATTRIBUTE_NORMAL, nullptr);
    if (handle != INVALID_HANDLE_VALUE) {
      fresh.path = name;
      fresh.file.Reset(handle);
      return {};
    }
    if (GetLastError() != ERROR_FILE_EXISTS) {
      return LastWindowsError("cannot create", name);
    }
  }
  return WindowsError(ERROR_FILE_EXISTS, "cannot create", path);
}

FileOutcome WriteAll(HANDLE file, std::string_view contents, const HandleWrite& write,
                     const std::filesystem::path& path) {
  while (!contents.empty()) {
    std::size_t written = 0;
    if (!write(file, contents.data(), contents.size(), written)) {
      return LastWindowsError("cannot write", path);
    }
    // A write that succeeds with nothing written would keep this loop going forever, so it counts
    // as a fault.
    if (written == 0) {
      return WindowsError(ERROR_WRITE_FAULT, "cannot write", path);
    }
    contents.remove_prefix(written);
  }
  return {};
}

// The flush comes before the rename so that the target's name never points at data still waiting
// in the cache. The close comes before it because the unshared handle would block the move.
FileOutcome FlushAndClose(FreshFile& fresh) {
  if (!FlushFileBuffers(fresh.file.Get())) {
    return LastWindowsError("cannot flush", fresh.path);
  }
  if (!fresh.file.Close()) {
    return LastWindowsError("cannot close", fresh.path);
  }
  return {};
}

bool HeldByAnother(DWORD error) {
  return error == ERROR_SHARING_VIOLATION || error == ERROR_LOCK_VIOLATION ||
         error == ERROR_ACCESS_DENIED;
}

FileOutcome MoveIntoPlace(const std::filesystem::path& from, const std::filesystem::path& to) {
  for (int attempt = 1;; ++attempt) {
    if (MoveFileExW(from.c_str(), to.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
      return {};
    }
    const DWORD error = GetLastError();
    // Access denied may also be lasting; it then costs all 50 attempts, with 49 pauses of 20 ms,
    // about 0.98 s, before it is reported.
    if (!HeldByAnother(error) || attempt == kMoveAttempts) {
      return WindowsError(error, "cannot move into", to);
    }
    std::this_thread::sleep_for(kMoveRetryPause);
  }
}

}  // namespace

FileOutcome ReplaceContent(const std::filesystem::path& path, std::string_view contents,
                           const HandleWrite& write) {
  const DWORD attributes = GetFileAttributesW(path.c_str());
  // A missing file gives INVALID_FILE_ATTRIBUTES, which has every bit set and would pass for
  // read-only without the first test.
  if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_READONLY) != 0) {
    return WindowsError(ERROR_ACCESS_DENIED, "cannot write", path);
  }
  FreshFile fresh;
  if (FileOutcome error = CreateFresh(path, fresh)) {
    return error;
  }
  if (FileOutcome error = WriteAll(fresh.file.Get(), contents, write, fresh.path)) {
    return error;
  }
  if (FileOutcome error = FlushAndClose(fresh)) {
    return error;
  }
  if (FileOutcome error = MoveIntoPlace(fresh.path, path)) {
    return error;
  }
  fresh.moved = true;
  return {};
}

void ClearLeftovers(const std::filesystem::path& path) {
  WIN32_FIND_DATAW found{};
  const std::filesystem::path pattern = FreshName(path, L"*", L"*");
  const HANDLE search = FindFirstFileW(pattern.c_str(), &found);
  if (search == INVALID_HANDLE_VALUE) {
    return;
  }
  do {
    // cFileName holds the bare name, so the folder is put back in front.
    DeleteFileW((path.parent_path() / found.cFileName).c_str());
  } while (FindNextFileW(search, &found));
  FindClose(search);
}

}  // namespace stakblok
