#pragma once

#include <cstddef>
#include <functional>

#include "platform/file_store.h"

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
  FileOutcome RewriteFile(const std::filesystem::path& path, std::size_t limit,
                          const FileRewrite& rewrite) override;

 private:
  HandleWrite write_;
};

}  // namespace stakblok
