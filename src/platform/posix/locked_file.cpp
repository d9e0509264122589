#include "platform/posix/locked_file.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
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
    GiveToPlayer(file.Get());
    ::fstat(file.Get(), &created);
  }
  return {};
}

// Waits for the lock, through `wait` while another program holds it. A file system without
// locks gives none: the save goes on unlocked.
bool Lock(int fd, bool exclusive, const LockWait& wait) {
  const auto start = std::chrono::steady_clock::now();
  for (;;) {
    if (::flock(fd, (exclusive ? LOCK_EX : LOCK_SH) | LOCK_NB) == 0) {
      return true;
    }
    if (errno != EWOULDBLOCK && errno != EINTR) {
      return false;
    }
    wait(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
  }
}

bool IsDigits(std::string_view text) {
  return !text.empty() &&
         std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

void ClearLeftovers(const std::filesystem::path& path) {
  std::error_code error;
  const std::string file = path.filename().string();
  for (const auto& entry : std::filesystem::directory_iterator(FolderOf(path), error)) {
    const std::optional<FreshOrigin> origin = FreshOriginOf(entry.path().filename().string());
    if (origin && origin->file == file) {
      ::unlink(entry.path().c_str());
    }
  }
}

}  // namespace

std::optional<FreshOrigin> FreshOriginOf(std::string_view name) {
  if (!name.starts_with(".") || !name.ends_with(kFreshEnd)) {
    return std::nullopt;
  }
  name.remove_prefix(1);
  name.remove_suffix(kFreshEnd.size());
  const std::size_t dot = name.rfind('.');
  if (dot == std::string_view::npos || dot == 0) {
    return std::nullopt;
  }
  const std::string_view numbers = name.substr(dot + 1);
  const std::size_t dash = numbers.find('-');
  if (dash == std::string_view::npos || !IsDigits(numbers.substr(0, dash)) ||
      !IsDigits(numbers.substr(dash + 1)) || dash > 10) {
    return std::nullopt;
  }
  return FreshOrigin{std::string(name.substr(0, dot)),
                     static_cast<pid_t>(std::stol(std::string(numbers.substr(0, dash))))};
}

namespace {

// One try: false in `settled` when the name led elsewhere by the time the lock was held.
// `created` is the state of the file an earlier try created, if one did.
FileOutcome TryOpenLocked(const std::filesystem::path& name, const LockRequest& request,
                          LockedFile& locked, struct stat& created, bool& settled) {
  settled = false;
  if (FileOutcome error = ResolveFile(name, locked.file)) {
    return error;
  }
  const std::filesystem::path& path = locked.file.path;
  if (!locked.file.exists) {
    settled = !request.create;
    return request.create ? CreateEmpty(path, created) : FileOutcome{};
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
  const bool held = Lock(locked.descriptor.Get(), request.exclusive, request.wait);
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

FileOutcome OpenLocked(const std::filesystem::path& name, const LockRequest& request,
                       LockedFile& locked) {
  struct stat created {};
  for (int attempt = 0; attempt < kOpenAttempts; ++attempt) {
    bool settled = false;
    if (FileOutcome error = TryOpenLocked(name, request, locked, created, settled)) {
      return error;
    }
    if (settled) {
      return {};
    }
  }
  return SystemError(EAGAIN, "cannot hold still", name);
}

FileOutcome ReadUpTo(const LockedFile& locked, std::size_t limit, std::string& bytes) {
  bytes.clear();
  if (!locked.descriptor.IsOpen()) {
    return {};
  }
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
