#pragma once

#include <cstddef>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>

namespace stakblok {

// What went wrong with a file, in the kinds the program's messages tell apart.
enum class FileFault { kAccessDenied, kDiskFull, kDeviceError };

struct FileError {
  FileFault fault = FileFault::kDeviceError;
  // For standard error, in UTF-8: what failed on which path, and the system's reason.
  std::string detail;
};

// Nothing when the operation succeeded, otherwise what went wrong.
using FileOutcome = std::optional<FileError>;

// Gives the new content of a file from the bytes it holds now.
using FileRewrite = std::function<std::string(const std::string& stored)>;

// The file operations the program needs for its one small file (and the headless runner for
// its outputs). A name that is a link is followed, and the file it leads to is the one read and
// written; anything but a plain file is refused (kAccessDenied), before it is opened. Each
// system has one implementation in a folder of its own beside this file (platform/posix/ for
// POSIX systems and the browser), given by SystemFileStore; nothing above the platform makes a
// call of the system on files.
class FileStore {
 public:
  virtual ~FileStore() = default;

  // Sets `bytes` to at most the first `limit` bytes of the file at `path`, creating the file
  // empty when it is missing. No save runs on the file meanwhile.
  virtual FileOutcome ReadFile(const std::filesystem::path& path, std::size_t limit,
                               std::string& bytes) = 0;

  // Under a lock that other copies of the program respect, from the read to the write: reads at
  // most the first `limit` bytes of the file at `path` (none when it is missing), hands them to
  // `rewrite` and replaces the file's content with what it returns. Content equal to the file's
  // writes nothing. A failure leaves the old content whole (and no file where there was none),
  // except where the file has to be rewritten in place (a file with several names, or in a
  // folder that cannot take a fresh file) and the machine stops part-way.
  virtual FileOutcome RewriteFile(const std::filesystem::path& path, std::size_t limit,
                                  const FileRewrite& rewrite) = 0;
};

// The file operations of the system the program runs on.
FileStore& SystemFileStore();

}  // namespace stakblok
