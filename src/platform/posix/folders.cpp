/*
 * Creates, resolves and lists folders, and deletes files left behind by processes that no longer
 * run. The public functions first resolve the path they are given, then work on the resolved one.
 * A FileOutcome that tests true is an error and goes straight up to the caller; an empty one means
 * success.
 */
#include "platform/posix/folders.h"

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <memory>
#include <string>

#include "platform/posix/file_descriptor.h"
#include "platform/posix/locked_file.h"
#include "platform/posix/resolve_file.h"
#include "platform/posix/system_error.h"

namespace stakblok {

namespace {

constexpr mode_t kNewFolderMode = 0777;  // less what the umask takes away
constexpr std::int64_t kNanosPerSecond = 1'000'000'000;

struct FolderCloser {
  void operator()(DIR* folder) const { ::closedir(folder); }
};

// Signal 0 delivers nothing and only tests whether the process exists; EPERM means it does but may
// not be signalled. Zero and negative numbers are refused because kill takes them as groups of
// processes.
bool ProcessRuns(pid_t process) {
  return process > 0 && (::kill(process, 0) == 0 || errno == EPERM);
}

FileOutcome MakeOneFolder(const std::filesystem::path& path) {
  if (::mkdir(path.c_str(), kNewFolderMode) != 0) {
    return errno == EEXIST ? FileOutcome{} : SystemError(errno, "cannot make the folder", path);
  }
  // O_NOFOLLOW refuses a symbolic link put in the new folder's place. A failed open is ignored,
  // and the folder stays as made.
  const FileDescriptor made(::open(path.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
  if (made.IsOpen()) {
    GiveToPlayer(made.Get());
  }
  return {};
}

}  // namespace

FileOutcome MakeFolders(const std::filesystem::path& folder) {
  ResolvedFile resolved;
  if (FileOutcome error = ResolveFolder(folder, resolved)) {
    return error;
  }
  if (resolved.exists) {
    return {};
  }
  // Missing parents come first: with only /a present, /a/b/c makes /a/b, then c. The recursion
  // also stops at the root, its own parent, and at a bare relative name, whose parent is empty.
  const std::filesystem::path parent = resolved.path.parent_path();
  if (!parent.empty() && parent != resolved.path) {
    if (FileOutcome error = MakeFolders(parent)) {
      return error;
    }
  }
  if (FileOutcome error = MakeOneFolder(resolved.path)) {
    return error;
  }
  // Another copy may have made it first, or put something else there.
  return ResolveFolder(folder, resolved);
}

FileOutcome ExistingFolder(const std::filesystem::path& folder, std::filesystem::path& resolved) {
  ResolvedFile found;
  if (FileOutcome error = ResolveFolder(folder, found)) {
    return error;
  }
  if (!found.exists) {
    return SystemError(ENOENT, "cannot open the folder", folder);
  }
  resolved = found.path;
  return {};
}

FileOutcome ListPlainFiles(const std::filesystem::path& folder, std::vector<FolderEntry>& entries) {
  std::filesystem::path path;
  if (FileOutcome error = ExistingFolder(folder, path)) {
    return error;
  }
  const std::unique_ptr<DIR, FolderCloser> opened(::opendir(path.c_str()));
  if (opened == nullptr) {
    return SystemError(errno, "cannot read the folder", path);
  }
  entries.clear();
  while (const dirent* entry = ::readdir(opened.get())) {
    struct stat status {};
    // A symbolic link is judged as itself and so left out, as is a file that vanished after
    // readdir named it.
    if (::fstatat(::dirfd(opened.get()), entry->d_name, &status, AT_SYMLINK_NOFOLLOW) == 0 &&
        S_ISREG(status.st_mode)) {
      entries.push_back(FolderEntry{
          entry->d_name,
          std::int64_t{status.st_mtim.tv_sec} * kNanosPerSecond + status.st_mtim.tv_nsec});
    }
  }
  return {};
}

FileOutcome ClearDeadLeftovers(const std::filesystem::path& folder) {
  ResolvedFile found;
  if (FileOutcome error = ResolveFolder(folder, found)) {
    return error;
  }
  std::vector<FolderEntry> entries;
  if (!found.exists) {
    return {};
  }
  if (FileOutcome error = ListPlainFiles(found.path, entries)) {
    return error;
  }
  for (const FolderEntry& entry : entries) {
    const std::optional<FreshOrigin> origin = FreshOriginOf(entry.name);
    // A leftover stays while its process number belongs to any running process, even a later one.
    if (origin && !ProcessRuns(origin->process)) {
      ::unlink((found.path / entry.name).c_str());
    }
  }
  return {};
}

}  // namespace stakblok
