/*
 * Puts content under its final name only once it is whole on the disk. ReplaceContent and
 * AddThroughFresh share one path: create a fresh file, write it in full, flush and close it, then
 * move it to its final name. A FreshFile on the stack owns the temporary file meanwhile, so that
 * an early return deletes it. A process that dies midway leaves its file for the two clearing
 * functions, which know it by the form of its name.
 */
#include "platform/windows/windows_replace.h"

#include <chrono>
#include <cstdint>
#include <functional>
#include <string>
#include <thread>

#include "platform/windows/windows_error.h"

namespace stakblok {

namespace {

constexpr int kNameAttempts = 100;
// Fifty attempts have 49 pauses of 20 ms between them, so a blocked move is given up after 980 ms
// at the least.
constexpr int kMoveAttempts = 50;
constexpr auto kMoveRetryPause = std::chrono::milliseconds(20);

// A fresh file beside the one being replaced; removed again unless it was moved into place.
class FreshFile {
 public:
  FreshFile() = default;
  FreshFile(const FreshFile&) = delete;
  FreshFile& operator=(const FreshFile&) = delete;
  ~FreshFile() {
    // Closed first: CreateFresh opens the file without sharing, so Windows would refuse to delete
    // it while the handle is open.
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
  // For "save.dat", process 1234 and attempt 0 this gives ".save.dat.1234-0.tmp".
  return path.parent_path() /
         (L"." + path.filename().wstring() + L"." + process + L"-" + attempt + L".tmp");
}

FileOutcome CreateFresh(const std::filesystem::path& path, FreshFile& fresh) {
  const std::wstring process = std::to_wstring(GetCurrentProcessId());
  for (int attempt = 0; attempt < kNameAttempts; ++attempt) {
    const std::filesystem::path name = FreshName(path, process, std::to_wstring(attempt));
    // CREATE_NEW checks and takes the name in one step: a taken one fails with ERROR_FILE_EXISTS
    // and the next number is tried, while another error ends the search at once.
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
  // One call may write only a part, so the rest is offered again: of 10 bytes with 4 written, 6
  // remain. Empty contents succeed without a write.
  while (!contents.empty()) {
    std::size_t written = 0;
    if (!write(file, contents.data(), contents.size(), written)) {
      return LastWindowsError("cannot write", path);
    }
    // A call that succeeds without progress counts as a failure, or the loop could go on forever.
    if (written == 0) {
      return WindowsError(ERROR_WRITE_FAULT, "cannot write", path);
    }
    contents.remove_prefix(written);
  }
  return {};
}

// Both steps must come before the move: the flush so that the final name is not given to content
// still in the cache, the close because the unshared handle would block the move.
FileOutcome FlushAndClose(FreshFile& fresh) {
  if (!FlushFileBuffers(fresh.file.Get())) {
    return LastWindowsError("cannot flush", fresh.path);
  }
  if (!fresh.file.Close()) {
    return LastWindowsError("cannot close", fresh.path);
  }
  return {};
}

// Windows also reports access denied when the target of a move is open elsewhere, so it counts
// here; a lasting denial is therefore reported only after the last attempt.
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
    if (!HeldByAnother(error) || attempt == kMoveAttempts) {
      return WindowsError(error, "cannot move into", to);
    }
    std::this_thread::sleep_for(kMoveRetryPause);
  }
}

bool ProcessRuns(DWORD process) {
  const HANDLE handle = OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, process);
  if (handle == nullptr) {
    // Access denied means that the process exists but may not be opened, so it counts as running.
    return GetLastError() == ERROR_ACCESS_DENIED;
  }
  DWORD code = 0;
  // A process that has ended can still be opened while others hold handles to it, hence the look
  // at its exit code.
  const bool runs = GetExitCodeProcess(handle, &code) && code == STILL_ACTIVE;
  CloseHandle(handle);
  return runs;
}

// The process that wrote the fresh file `name` (".NAME.PROCESS-ATTEMPT.tmp"); 0 for none.
DWORD WriterOf(const std::wstring& name) {
  // Read from the right, as the file's own name may hold dots and dashes: in
  // ".save.dat.1234-0.tmp" the dash is at 14 and the dot before it at 9, which leaves "1234".
  const std::size_t dash = name.rfind(L'-');
  const std::size_t dot = name.rfind(L'.', dash);
  if (dash == std::wstring::npos || dot == std::wstring::npos || dash - dot < 2 ||
      dash - dot > 11) {
    return 0;
  }
  const std::wstring digits = name.substr(dot + 1, dash - dot - 1);
  if (digits.find_first_not_of(L"0123456789") != std::wstring::npos) {
    return 0;
  }
  return static_cast<DWORD>(std::stoul(digits));
}

// Calls `found` with the name of each entry of `folder` that `pattern` matches.
void EachMatch(const std::filesystem::path& folder, const std::wstring& pattern,
               const std::function<void(const WIN32_FIND_DATAW&)>& found) {
  WIN32_FIND_DATAW entry{};
  const HANDLE search = FindFirstFileW((folder / pattern).c_str(), &entry);
  if (search == INVALID_HANDLE_VALUE) {
    return;
  }
  // FindFirstFileW has already filled in the first entry, so it is handed over before the next is
  // asked for.
  do {
    found(entry);
  } while (FindNextFileW(search, &entry));
  FindClose(search);
}

}  // namespace

FileOutcome AddThroughFresh(const std::filesystem::path& folder, const NameFor& nameFor,
                            std::string_view contents, const HandleWrite& write,
                            std::filesystem::path& added) {
  FreshFile fresh;
  if (FileOutcome error = CreateFresh(folder / std::filesystem::path(nameFor(0)), fresh)) {
    return error;
  }
  if (FileOutcome error = WriteAll(fresh.file.Get(), contents, write, fresh.path)) {
    return error;
  }
  if (FileOutcome error = FlushAndClose(fresh)) {
    return error;
  }
  // An empty name from `nameFor` ends the tries.
  for (int attempt = 0; !nameFor(attempt).empty(); ++attempt) {
    const std::filesystem::path name = folder / std::filesystem::path(nameFor(attempt));
    // Without MOVEFILE_REPLACE_EXISTING a taken name makes the move fail, so two copies cannot
    // both win one name; the fresh file stays as it was for the next try.
    if (MoveFileExW(fresh.path.c_str(), name.c_str(), MOVEFILE_WRITE_THROUGH)) {
      fresh.moved = true;
      added = name;
      return {};
    }
    const DWORD error = GetLastError();
    if (error != ERROR_ALREADY_EXISTS && error != ERROR_FILE_EXISTS) {
      return WindowsError(error, "cannot name", name);
    }
  }
  return WindowsError(ERROR_FILE_EXISTS, "cannot name", folder / std::filesystem::path(nameFor(0)));
}

void ClearDeadLeftovers(const std::filesystem::path& folder) {
  EachMatch(folder, L".*.*-*.tmp", [&folder](const WIN32_FIND_DATAW& entry) {
    const DWORD writer = WriterOf(entry.cFileName);
    // A writer of 0 marks a name of another form, which is left alone.
    if (writer != 0 && !ProcessRuns(writer)) {
      DeleteFileW((folder / entry.cFileName).c_str());
    }
  });
}

void ListPlainFiles(const std::filesystem::path& folder, std::vector<FolderEntry>& entries) {
  entries.clear();
  EachMatch(folder, L"*", [&entries](const WIN32_FIND_DATAW& entry) {
    constexpr DWORD kNotPlain = FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT;
    if ((entry.dwFileAttributes & kNotPlain) == 0) {
      const std::int64_t modified =
          (static_cast<std::int64_t>(entry.ftLastWriteTime.dwHighDateTime) << 32) |
          entry.ftLastWriteTime.dwLowDateTime;
      constexpr std::int64_t kNanosPerTick = 100;
      entries.push_back(
          FolderEntry{std::filesystem::path(entry.cFileName).string(), modified * kNanosPerTick});
    }
  });
}

FileOutcome ReplaceContent(const std::filesystem::path& path, std::string_view contents,
                           const HandleWrite& write) {
  const DWORD attributes = GetFileAttributesW(path.c_str());
  // INVALID_FILE_ATTRIBUTES has all bits set and would pass for read-only, so a missing file is
  // ruled out first. Refusing here also spares the retries: a move onto a read-only file fails
  // with access denied, which MoveIntoPlace takes for a passing block.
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
  // The stars match fresh files of any process; unlike ClearDeadLeftovers, this does not ask
  // whether the writer runs, since the caller's lock keeps other saves out.
  const std::filesystem::path pattern = FreshName(path, L"*", L"*");
  const HANDLE search = FindFirstFileW(pattern.c_str(), &found);
  if (search == INVALID_HANDLE_VALUE) {
    return;
  }
  do {
    DeleteFileW((path.parent_path() / found.cFileName).c_str());
  } while (FindNextFileW(search, &found));
  FindClose(search);
}

}  // namespace stakblok
