#pragma once

#include <cstddef>
#include <functional>

#include "platform/file_store.h"
#include "platform/windows/windows_error.h"
#include "platform/windows/windows_lock.h"

namespace stakblok {

// Writes up to `size` bytes of `data` to the open file `handle` (a Windows HANDLE) and sets
// `written` to how many; false, with the thread's last error set, when it fails. Tests put in
// one that fails part-way.
using HandleWrite =
    std::function<bool(void* handle, const char* data, std::size_t size, std::size_t& written)>;

// Windows' own write call.
bool WriteToHandle(void* handle, const char* data, std::size_t size, std::size_t& written);

// The file operations on Windows, with Windows' write call or one a test gives. Paths are
// UTF-16 and the files binary, so CR LF stays CR LF. The copies of the program that name the
// same file (by its full path, in any letter case) take turns through a lock of the session.
class WindowsFileStore : public FileStore {
 public:
  explicit WindowsFileStore(HandleWrite write);

  FileOutcome ReadFile(const std::filesystem::path& path, std::size_t limit,
                       std::string& bytes) override;
  FileOutcome ReadExistingFile(const std::filesystem::path& path, std::size_t limit,
                               std::string& bytes, bool& found) override;
  FileOutcome RewriteFile(const std::filesystem::path& path, std::size_t limit,
                          const FileRewrite& rewrite) override;
  FileOutcome MakeFolder(const std::filesystem::path& folder) override;
  FileOutcome AddFile(const std::filesystem::path& folder, const NameFor& nameFor,
                      const std::string& bytes, std::filesystem::path& added) override;
  FileOutcome ListFolder(const std::filesystem::path& folder,
                         std::vector<FolderEntry>& entries) override;
  FileOutcome RemoveFile(const std::filesystem::path& path) override;
  FileOutcome ClearLeftovers(const std::filesystem::path& folder) override;

 private:
  // Takes the file's lock (waiting through the watch), clears what saves cut short left beside
  // it, and opens it for reading; with `create`, a missing one is created empty, otherwise it
  // leaves `file` closed.
  FileOutcome LockAndOpen(const std::filesystem::path& path, bool create, FileLock& lock,
                          FileHandle& file);

  HandleWrite write_;
};

}  // namespace stakblok
