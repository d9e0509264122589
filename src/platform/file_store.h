#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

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

// The name that the try numbered `attempt` (0, 1, 2, ...) of AddFile takes; "" when there is
// no other name to try.
using NameFor = std::function<std::string(int attempt)>;

// A plain file in a folder, as ListFolder gives it.
struct FolderEntry {
  std::string name;
  std::int64_t modified = 0;  // when it was last written, in nanoseconds of the system's clock
};

// What the program does while its files keep it waiting.
class FileWatch {
 public:
  virtual ~FileWatch() = default;
  // A file is about to be written (a flush may take long on a busy disk).
  virtual void BeforeWrite() = 0;
  // Another program holds the lock of a file: waits a moment for it, or throws to give up (a
  // request to quit).
  virtual void WaitForLock() = 0;
};

// The file operations for every file the program keeps as its own (the settings file, the
// replays, the window's state, the headless runner's outputs). One set of rules holds for
// every name: a link is followed, and the file or folder it leads to is the one used, unless
// (on a POSIX system) the link or the file belongs to another user (neither this one nor root,
// nor for root started through sudo the user who ran it) in a folder someone else may write
// to, which is refused (kAccessDenied), as is anything but a plain file (or a folder where a
// folder is meant), before it is opened. What the program creates new is given, under sudo, to
// the user who ran it. Each system has one implementation in a folder of its own beside this file
// (platform/posix/ for POSIX systems and the browser), given by SystemFileStore and
// NewSystemFileStore; nothing above the platform makes a call of the system on files.
class FileStore {
 public:
  virtual ~FileStore() = default;

  // Sets `bytes` to at most the first `limit` bytes of the file at `path`, creating the file
  // empty when it is missing. No save runs on the file meanwhile.
  virtual FileOutcome ReadFile(const std::filesystem::path& path, std::size_t limit,
                               std::string& bytes) = 0;

  // As ReadFile, but a missing file is left missing: `found` tells whether there was one.
  virtual FileOutcome ReadExistingFile(const std::filesystem::path& path, std::size_t limit,
                                       std::string& bytes, bool& found) = 0;

  // Under a lock that other copies of the program respect, from the read to the write: reads at
  // most the first `limit` bytes of the file at `path` (none when it is missing), hands them to
  // `rewrite` and replaces the file's content with what it returns. Content equal to the file's
  // writes nothing. A failure leaves the old content whole (and no file where there was none),
  // except where the file has to be rewritten in place (a file with several names, or in a
  // folder that cannot take a fresh file) and the machine stops part-way. The fresh file keeps
  // the old one's permissions to read and write; only a new file is shaped by the umask.
  virtual FileOutcome RewriteFile(const std::filesystem::path& path, std::size_t limit,
                                  const FileRewrite& rewrite) = 0;

  // Makes the folder `folder` and those above it that are missing.
  virtual FileOutcome MakeFolder(const std::filesystem::path& folder) = 0;

  // Writes `bytes` as a new file in `folder` under the first name `nameFor` gives that no
  // entry of the folder has, and sets `added` to its path: the file appears whole under its
  // name or not at all, and never replaces another.
  virtual FileOutcome AddFile(const std::filesystem::path& folder, const NameFor& nameFor,
                              const std::string& bytes, std::filesystem::path& added) = 0;

  // The plain files of `folder` (links and folders left out).
  virtual FileOutcome ListFolder(const std::filesystem::path& folder,
                                 std::vector<FolderEntry>& entries) = 0;

  // Removes the file at `path` (a link itself, never what it leads to); a missing one is no
  // error.
  virtual FileOutcome RemoveFile(const std::filesystem::path& path) = 0;

  // Removes from `folder` (when there is one) the fresh files that the writes of copies of
  // the program which no longer run left behind.
  virtual FileOutcome ClearLeftovers(const std::filesystem::path& folder) = 0;

  // From now on the waits and writes go through `watch` (none: a wait sleeps).
  void Watch(FileWatch* watch) { watch_ = watch; }

 protected:
  // Before a file is written.
  void BeforeWrite();
  // One moment of a wait for the lock of `path`, which has lasted `waitedSeconds`: said on
  // standard error once (`told`) when it has lasted a second.
  void WaitForLock(const std::filesystem::path& path, double waitedSeconds, bool& told);

 private:
  FileWatch* watch_ = nullptr;
};

// The file operations of the system the program runs on, with no watch.
FileStore& SystemFileStore();
// A store of the system's of its own, for one program to watch.
std::unique_ptr<FileStore> NewSystemFileStore();

}  // namespace stakblok
