/*
 * Reads, rewrites, adds, lists and removes files through the Windows API. Reading and rewriting
 * share one path: LockAndOpen takes the lock for the file's name, clears leftovers and opens the
 * file, and ReadUpTo fetches its bytes. A rewrite then goes through ReplaceContent instead of the
 * open handle, which is only ever opened for reading. Failures come back as a FileOutcome that
 * tests true, so each step returns early on one.
 */
#include "platform/windows/windows_file_store.h"

#include <windows.h>

#include <utility>

#include "platform/windows/windows_error.h"
#include "platform/windows/windows_lock.h"
#include "platform/windows/windows_replace.h"

namespace stakblok {

namespace {

// ReadFile and WriteFile count in a DWORD, so a longer length is cut to 1 GiB a call before the
// cast.
constexpr DWORD kLargestCall = 1 << 30;
constexpr DWORD kShareAll = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;

// Opens the plain file at `path` for reading; with `create`, a missing one is created empty,
// otherwise it leaves `file` closed. A folder or a device of that name is refused.
FileOutcome OpenPlainFile(const std::filesystem::path& path, bool create, FileHandle& file) {
  // Without FILE_FLAG_BACKUP_SEMANTICS CreateFileW fails on a folder; a device may open and is
  // caught by its type below.
  file.Reset(CreateFileW(path.c_str(), GENERIC_READ, kShareAll, nullptr,
                         create ? OPEN_ALWAYS : OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
  if (!file.IsOpen()) {
    // Only a missing file counts as absent: a missing folder on the way gives ERROR_PATH_NOT_FOUND
    // and stays an error.
    return !create && GetLastError() == ERROR_FILE_NOT_FOUND
               ? FileOutcome{}
               : LastWindowsError("cannot open", path);
  }
  if (GetFileType(file.Get()) != FILE_TYPE_DISK) {
    file.Close();
    return WindowsError(ERROR_ACCESS_DENIED, "cannot open", path);
  }
  return {};
}

// At most the first `limit` bytes of the open file; `whole` tells whether that is all of it.
FileOutcome ReadUpTo(const FileHandle& file, const std::filesystem::path& path, std::size_t limit,
                     std::string& bytes, bool& whole) {
  bytes.assign(limit, '\0');
  std::size_t filled = 0;
  while (filled < limit) {
    DWORD count = 0;
    const DWORD asked = static_cast<DWORD>(std::min<std::size_t>(limit - filled, kLargestCall));
    if (!::ReadFile(file.Get(), bytes.data() + filled, asked, &count, nullptr)) {
      return LastWindowsError("cannot read", path);
    }
    // A successful read of no bytes is the end of the file.
    if (count == 0) {
      break;
    }
    filled += count;
  }
  bytes.resize(filled);
  LARGE_INTEGER size{};
  // With a limit of 100, a file of 150 bytes fills 100 and `whole` is false. It is also false when
  // the size cannot be had.
  whole = GetFileSizeEx(file.Get(), &size) && size.QuadPart == static_cast<LONGLONG>(filled);
  return {};
}

// The file a name leads to: the name itself, or where the link it is points.
std::filesystem::path TargetOf(const std::filesystem::path& path, const FileHandle& file) {
  // These are the attributes of the link itself, while the handle was opened through it and so
  // knows the final path.
  const DWORD attributes = GetFileAttributesW(path.c_str());
  if (!file.IsOpen() || attributes == INVALID_FILE_ATTRIBUTES ||
      (attributes & FILE_ATTRIBUTE_REPARSE_POINT) == 0) {
    return path;
  }
  std::wstring target(MAX_PATH, L'\0');
  DWORD length =
      GetFinalPathNameByHandleW(file.Get(), target.data(), static_cast<DWORD>(target.size()), 0);
  // When the buffer is too small the call returns the size needed with the terminating null,
  // otherwise the length without it. A path of 299 characters returns 300 at first, then 299,
  // which is below the new size.
  if (length >= target.size()) {
    target.resize(length);
    length =
        GetFinalPathNameByHandleW(file.Get(), target.data(), static_cast<DWORD>(target.size()), 0);
  }
  if (length == 0 || length >= target.size()) {
    return path;
  }
  target.resize(length);
  return target;
}

bool IsFolder(const std::filesystem::path& path) {
  const DWORD attributes = GetFileAttributesW(path.c_str());
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
}

// Works upwards until a folder exists, then creates downwards: for C:\a\b\c with only C:\a there,
// b is made before c. A file in the way is an error.
FileOutcome MakeFolders(const std::filesystem::path& folder) {
  const DWORD attributes = GetFileAttributesW(folder.c_str());
  if (attributes != INVALID_FILE_ATTRIBUTES) {
    return (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0
               ? FileOutcome{}
               : WindowsError(ERROR_DIRECTORY, "cannot make the folder", folder);
  }
  const std::filesystem::path parent = folder.parent_path();
  if (!parent.empty() && parent != folder && parent != folder.root_path()) {
    if (FileOutcome error = MakeFolders(parent)) {
      return error;
    }
  }
  // Another process may have made the folder since the check above; IsFolder below then makes sure
  // that it is not a file.
  if (!CreateDirectoryW(folder.c_str(), nullptr) && GetLastError() != ERROR_ALREADY_EXISTS) {
    return LastWindowsError("cannot make the folder", folder);
  }
  return IsFolder(folder) ? FileOutcome{}
                          : WindowsError(ERROR_DIRECTORY, "cannot make the folder", folder);
}

FileOutcome ExistingFolder(const std::filesystem::path& folder) {
  return IsFolder(folder) ? FileOutcome{}
                          : WindowsError(ERROR_PATH_NOT_FOUND, "cannot open the folder", folder);
}

}  // namespace

FileOutcome WindowsFileStore::LockAndOpen(const std::filesystem::path& path, bool create,
                                          FileLock& lock, FileHandle& file) {
  // One flag for all the calls of the callback during this Take.
  bool told = false;
  if (FileOutcome error = lock.Take(
          path, [this, &path, &told](double seconds) { WaitForLock(path, seconds, told); })) {
    return error;
  }
  // Qualified because the member ClearLeftovers would otherwise hide the free function. It runs
  // under the lock and before the open.
  stakblok::ClearLeftovers(path);
  return OpenPlainFile(path, create, file);
}

// A call writes at most kLargestCall bytes, so `written` can be below `size` on success and the
// caller has to go on from there.
bool WriteToHandle(void* handle, const char* data, std::size_t size, std::size_t& written) {
  DWORD count = 0;
  const bool done = ::WriteFile(static_cast<HANDLE>(handle), data,
                                static_cast<DWORD>(std::min<std::size_t>(size, kLargestCall)),
                                &count, nullptr) != 0;
  written = count;
  return done;
}

WindowsFileStore::WindowsFileStore(HandleWrite write) : write_(std::move(write)) {}

FileOutcome WindowsFileStore::ReadFile(const std::filesystem::path& path, std::size_t limit,
                                       std::string& bytes) {
  // Declared before the file, so that on return the handle is closed before the lock is destroyed.
  FileLock lock;
  FileHandle file;
  bool whole = false;
  if (FileOutcome error = LockAndOpen(path, true, lock, file)) {
    return error;
  }
  return ReadUpTo(file, path, limit, bytes, whole);
}

FileOutcome WindowsFileStore::ReadExistingFile(const std::filesystem::path& path, std::size_t limit,
                                               std::string& bytes, bool& found) {
  FileLock lock;
  FileHandle file;
  bool whole = false;
  // Leaves `bytes` empty when the file is missing or cannot be opened.
  bytes.clear();
  if (FileOutcome error = LockAndOpen(path, false, lock, file)) {
    return error;
  }
  found = file.IsOpen();
  return found ? ReadUpTo(file, path, limit, bytes, whole) : FileOutcome{};
}

FileOutcome WindowsFileStore::RewriteFile(const std::filesystem::path& path, std::size_t limit,
                                          const FileRewrite& rewrite) {
  FileLock lock;
  FileHandle file;
  std::string stored;
  // Without a file, `rewrite` gets an empty string and its result is written even if that is empty
  // too.
  bool whole = true;
  if (FileOutcome error = LockAndOpen(path, false, lock, file)) {
    return error;
  }
  if (file.IsOpen()) {
    if (FileOutcome error = ReadUpTo(file, path, limit, stored, whole)) {
      return error;
    }
  }
  const std::string contents = rewrite(stored);
  // Equal contents save the write only if all of the file was read; a file longer than `limit` is
  // replaced even when its first part matches.
  if (file.IsOpen() && whole && contents == stored) {
    return {};
  }
  // Needs the open handle, so it comes before the Close; the lock is held until the replacement is
  // done.
  const std::filesystem::path target = TargetOf(path, file);
  file.Close();
  BeforeWrite();
  return ReplaceContent(target, contents, write_);
}

FileOutcome WindowsFileStore::MakeFolder(const std::filesystem::path& folder) {
  return MakeFolders(folder);
}

FileOutcome WindowsFileStore::AddFile(const std::filesystem::path& folder, const NameFor& nameFor,
                                      const std::string& bytes, std::filesystem::path& added) {
  if (FileOutcome error = ExistingFolder(folder)) {
    return error;
  }
  BeforeWrite();
  return AddThroughFresh(folder, nameFor, bytes, write_, added);
}

FileOutcome WindowsFileStore::ListFolder(const std::filesystem::path& folder,
                                         std::vector<FolderEntry>& entries) {
  if (FileOutcome error = ExistingFolder(folder)) {
    return error;
  }
  ListPlainFiles(folder, entries);
  return {};
}

FileOutcome WindowsFileStore::RemoveFile(const std::filesystem::path& path) {
  // A file that is already gone counts as removed.
  if (!DeleteFileW(path.c_str()) && GetLastError() != ERROR_FILE_NOT_FOUND) {
    return LastWindowsError("cannot remove", path);
  }
  return {};
}

FileOutcome WindowsFileStore::ClearLeftovers(const std::filesystem::path& folder) {
  if (IsFolder(folder)) {
    ClearDeadLeftovers(folder);
  }
  return {};
}

FileStore& SystemFileStore() {
  // Built on the first call and shared by every caller, whereas NewSystemFileStore gives each
  // caller a store of its own.
  static WindowsFileStore store(WriteToHandle);
  return store;
}

std::unique_ptr<FileStore> NewSystemFileStore() {
  return std::make_unique<WindowsFileStore>(WriteToHandle);
}

}  // namespace stakblok
