#include "platform/posix/locked_file.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <string_view>
#include <system_error>

#include "platform/posix/system_error.h"

namespace stakblok {

namespace {

// Another copy may replace the file between the look and the lock: each new try follows a save
// that another copy finished, so the tries end when the other copies stop saving.
constexpr int kOpenAttempts = 100'000;
constexpr int kOpenFlags = O_RDONLY | O_NONBLOCK | O_NOCTTY | O_NOFOLLOW | O_CLOEXEC;
constexpr mode_t kNewFileMode = 0666;  // less what the umask takes away
constexpr std::string_view kFreshEnd = ".tmp";

// Creates the missing file empty and sets `created` to its state; one that another copy
// created first is left as it is.
FileOutcome CreateEmpty(const std::filesystem::path& path, struct stat& created) {
  const FileDescriptor file(
      ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, kNewFileMode));
  if (!file.IsOpen() && errno != EEXIST) {
    return SystemError(errno, "cannot create", path);
  }
  if (file.IsOpen()) {
    ::fstat(file.Get(), &created);
  }
  return {};
}

// Waits for the lock. A file system without locks gives none: the save goes on unlocked.
bool Lock(int fd, bool exclusive) {
  int result = 0;
  while ((result = ::flock(fd, exclusive ? LOCK_EX : LOCK_SH)) != 0 && errno == EINTR) {
  }
  return result == 0;
}

bool IsDigits(std::string_view text) {
  return !text.empty() &&
         std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// Whether `name` is one that FreshName gives for the file named `file`.
bool IsFreshName(std::string_view name, const std::string& file) {
  const std::string start = "." + file + ".";
  if (!name.starts_with(start) || !name.ends_with(kFreshEnd)) {
    return false;
  }
  name.remove_prefix(start.size());
  name.remove_suffix(kFreshEnd.size());
  const std::size_t dash = name.find('-');
  return dash != std::string_view::npos && IsDigits(name.substr(0, dash)) &&
         IsDigits(name.substr(dash + 1));
}

void ClearLeftovers(const std::filesystem::path& path) {
  std::error_code error;
  const std::string file = path.filename().string();
  for (const auto& entry : std::filesystem::directory_iterator(FolderOf(path), error)) {
    if (IsFreshName(entry.path().filename().string(), file)) {
      ::unlink(entry.path().c_str());
    }
  }
}

// One try: false in `settled` when the name led elsewhere by the time the lock was held.
// `created` is the state of the file an earlier try created, if one did.
FileOutcome TryOpenLocked(const std::filesystem::path& name, bool exclusive, LockedFile& locked,
                          struct stat& created, bool& settled) {
  settled = false;
  if (FileOutcome error = ResolveFile(name, locked.file)) {
    return error;
  }
  const std::filesystem::path& path = locked.file.path;
  if (!locked.file.exists) {
    return CreateEmpty(path, created);
  }
  locked.descriptor.Reset(::open(path.c_str(), kOpenFlags));
  if (!locked.descriptor.IsOpen()) {
    return errno == ENOENT || errno == ELOOP ? FileOutcome{}
                                             : SystemError(errno, "cannot open", path);
  }
  struct stat opened {};
  struct stat named {};
  if (::fstat(locked.descriptor.Get(), &opened) != 0) {
    return SystemError(errno, "cannot look at", path);
  }
  if (!SameFile(opened, locked.file.status)) {
    return {};
  }
  const bool held = Lock(locked.descriptor.Get(), exclusive);
  if (::lstat(path.c_str(), &named) != 0 || !SameFile(opened, named)) {
    return {};
  }
  ::fstat(locked.descriptor.Get(), &locked.file.status);
  locked.created = SameFile(locked.file.status, created) && locked.file.status.st_size == 0;
  if (held) {
    ClearLeftovers(path);
  }
  settled = true;
  return {};
}

}  // namespace

FileOutcome OpenLocked(const std::filesystem::path& name, bool exclusive, LockedFile& locked) {
  struct stat created {};
  for (int attempt = 0; attempt < kOpenAttempts; ++attempt) {
    bool settled = false;
    if (FileOutcome error = TryOpenLocked(name, exclusive, locked, created, settled)) {
      return error;
    }
    if (settled) {
      return {};
    }
  }
  return SystemError(EAGAIN, "cannot hold still", name);
}

FileOutcome ReadUpTo(const LockedFile& locked, std::size_t limit, std::string& bytes) {
  bytes.assign(limit, '\0');
  std::size_t filled = 0;
  while (filled < limit) {
    const ssize_t count = ::pread(locked.descriptor.Get(), bytes.data() + filled, limit - filled,
                                  static_cast<off_t>(filled));
    if (count < 0 && errno == EINTR) {
      continue;
    }
    if (count < 0) {
      return SystemError(errno, "cannot read", locked.file.path);
    }
    if (count == 0) {
      break;
    }
    filled += static_cast<std::size_t>(count);
  }
  bytes.resize(filled);
  return {};
}

std::filesystem::path FreshName(const std::filesystem::path& path, int attempt) {
  const std::string name = "." + path.filename().string() + "." + std::to_string(::getpid()) + "-" +
                           std::to_string(attempt) + std::string(kFreshEnd);
  return path.parent_path() / name;
}

}  // namespace stakblok
