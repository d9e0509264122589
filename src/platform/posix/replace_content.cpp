#include "platform/posix/replace_content.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

#include "platform/posix/file_descriptor.h"
#include "platform/posix/locked_file.h"
#include "platform/posix/system_error.h"

namespace stakblok {

namespace {

constexpr int kNameAttempts = 100;
constexpr mode_t kReadWrite = 0666;

// A fresh file beside the one being replaced; removed again unless it was renamed into place.
class FreshFile {
 public:
  FreshFile() = default;
  FreshFile(const FreshFile&) = delete;
  FreshFile& operator=(const FreshFile&) = delete;
  ~FreshFile() {
    file.Close();
    if (!path.empty() && !renamed) {
      ::unlink(path.c_str());
    }
  }

  std::filesystem::path path;
  FileDescriptor file;
  bool renamed = false;
};

// Gives the fresh file the old one's owner and group, or its group alone, as far as allowed.
void KeepOwner(int fd, const struct stat& old) {
  if (old.st_uid == ::geteuid() && old.st_gid == ::getegid()) {
    return;
  }
  if (::fchown(fd, old.st_uid, old.st_gid) != 0) {
    (void)::fchown(fd, static_cast<uid_t>(-1), old.st_gid);
  }
}

FileOutcome CreateFresh(const ResolvedFile& file, FreshFile& fresh) {
  const mode_t mode = file.status.st_mode & kReadWrite;
  for (int attempt = 0; attempt < kNameAttempts; ++attempt) {
    const std::filesystem::path name = FreshName(file.path, attempt);
    const int fd = ::open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, mode);
    if (fd >= 0) {
      fresh.path = name;
      fresh.file.Reset(fd);
      KeepOwner(fd, file.status);
      // The umask shapes a new file only: this one keeps the old one's permissions.
      (void)::fchmod(fd, mode);
      return {};
    }
    if (errno != EEXIST) {
      return SystemError(errno, "cannot create", name);
    }
  }
  return SystemError(EEXIST, "cannot create", FreshName(file.path, kNameAttempts - 1));
}

FileOutcome WriteAll(int fd, std::string_view contents, const WriteCall& write,
                     const std::filesystem::path& path) {
  while (!contents.empty()) {
    const ssize_t written = write(fd, contents.data(), contents.size());
    if (written < 0 && errno == EINTR) {
      continue;
    }
    if (written <= 0) {
      return SystemError(written < 0 ? errno : EIO, "cannot write", path);
    }
    contents.remove_prefix(static_cast<std::size_t>(written));
  }
  return {};
}

FileOutcome SyncAndClose(FileDescriptor& file, const std::filesystem::path& path) {
  if (::fsync(file.Get()) != 0) {
    return SystemError(errno, "cannot flush", path);
  }
  if (const int error = file.Close(); error != 0) {
    return SystemError(error, "cannot close", path);
  }
  return {};
}

// Makes the rename itself durable. The new content is already in place, so this is done as
// well as the file system allows (some cannot sync a folder) and reports nothing.
void SyncFolder(const std::filesystem::path& path) {
  const FileDescriptor folder(::open(FolderOf(path).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (folder.IsOpen()) {
    ::fsync(folder.Get());
  }
}

FileOutcome ReplaceThroughFresh(const ResolvedFile& file, std::string_view contents,
                                const WriteCall& write) {
  FreshFile fresh;
  if (FileOutcome error = CreateFresh(file, fresh)) {
    return error;
  }
  if (FileOutcome error = WriteAll(fresh.file.Get(), contents, write, fresh.path)) {
    return error;
  }
  if (FileOutcome error = SyncAndClose(fresh.file, fresh.path)) {
    return error;
  }
  if (::rename(fresh.path.c_str(), file.path.c_str()) != 0) {
    return SystemError(errno, "cannot rename into", file.path);
  }
  fresh.renamed = true;
  SyncFolder(file.path);
  return {};
}

// Takes the room the new content needs before the old content is touched, where the file
// system can say so in advance.
FileOutcome TakeRoom(int fd, const ResolvedFile& file, std::size_t size) {
  if (static_cast<off_t>(size) <= file.status.st_size) {
    return {};
  }
  const int error = ::posix_fallocate(fd, 0, static_cast<off_t>(size));
  if (error == 0 || error == EOPNOTSUPP || error == EINVAL || error == ENOSYS) {
    return {};
  }
  return SystemError(error, "cannot make room in", file.path);
}

// A file rewritten in place keeps who may read and write it, but is never set-id, sticky or
// executable afterwards, as far as this process may change it.
void DropExtraPermissions(int fd, const struct stat& status) {
  if ((status.st_mode & ~kReadWrite & 07777) != 0) {
    (void)::fchmod(fd, status.st_mode & kReadWrite);
  }
}

FileOutcome RewriteInPlace(const ResolvedFile& file, std::string_view contents,
                           const WriteCall& write) {
  FileDescriptor target(
      ::open(file.path.c_str(), O_WRONLY | O_NONBLOCK | O_NOCTTY | O_NOFOLLOW | O_CLOEXEC));
  struct stat opened {};
  if (!target.IsOpen() || ::fstat(target.Get(), &opened) != 0) {
    return SystemError(errno, "cannot open", file.path);
  }
  if (!SameFile(opened, file.status)) {
    return SystemError(ESTALE, "cannot open", file.path);
  }
  DropExtraPermissions(target.Get(), opened);
  if (FileOutcome error = TakeRoom(target.Get(), file, contents.size())) {
    return error;
  }
  if (FileOutcome error = WriteAll(target.Get(), contents, write, file.path)) {
    return error;
  }
  if (::ftruncate(target.Get(), static_cast<off_t>(contents.size())) != 0) {
    return SystemError(errno, "cannot cut", file.path);
  }
  return SyncAndClose(target, file.path);
}

bool FolderTakesFreshFile(const std::filesystem::path& path) {
  return ::faccessat(AT_FDCWD, FolderOf(path).c_str(), W_OK | X_OK, AT_EACCESS) == 0;
}

// Gives the written fresh file the name `name` unless an entry has it: false in `taken` then.
// A file system without hard links (the browser's says EMLINK) gets a look and a rename instead.
FileOutcome NameFresh(const FreshFile& fresh, const std::filesystem::path& name, bool& taken) {
  taken = false;
  if (::link(fresh.path.c_str(), name.c_str()) == 0) {
    return {};
  }
  if (errno == EEXIST) {
    taken = true;
    return {};
  }
  if (errno != EPERM && errno != ENOTSUP && errno != ENOSYS && errno != EMLINK) {
    return SystemError(errno, "cannot name", name);
  }
  struct stat status {};
  if (::lstat(name.c_str(), &status) == 0) {
    taken = true;
    return {};
  }
  if (::rename(fresh.path.c_str(), name.c_str()) != 0) {
    return SystemError(errno, "cannot rename into", name);
  }
  return {};
}

}  // namespace

FileOutcome AddThroughFresh(const std::filesystem::path& folder, const NameFor& nameFor,
                            std::string_view contents, const WriteCall& write,
                            std::filesystem::path& added) {
  FreshFile fresh;
  const std::string first = nameFor(0);
  for (int attempt = 0; attempt < kNameAttempts && !fresh.file.IsOpen(); ++attempt) {
    const std::filesystem::path name = FreshName(folder / first, attempt);
    fresh.file.Reset(
        ::open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, kReadWrite));
    if (fresh.file.IsOpen()) {
      fresh.path = name;  // the fresh file of another copy, never: it is not this one's to remove
    } else if (errno != EEXIST) {
      return SystemError(errno, "cannot create", name);
    }
  }
  if (!fresh.file.IsOpen()) {
    return SystemError(EEXIST, "cannot create", FreshName(folder / first, kNameAttempts - 1));
  }
  GiveToPlayer(fresh.file.Get());
  if (FileOutcome error = WriteAll(fresh.file.Get(), contents, write, fresh.path)) {
    return error;
  }
  if (FileOutcome error = SyncAndClose(fresh.file, fresh.path)) {
    return error;
  }
  for (int attempt = 0; !nameFor(attempt).empty(); ++attempt) {
    const std::filesystem::path name = folder / nameFor(attempt);
    bool taken = false;
    if (FileOutcome error = NameFresh(fresh, name, taken)) {
      return error;
    }
    if (!taken) {
      added = name;
      SyncFolder(name);
      return {};
    }
  }
  return SystemError(EEXIST, "cannot name", folder / first);
}

FileOutcome ReplaceContent(const ResolvedFile& file, std::string_view contents,
                           const WriteCall& write) {
  if (::faccessat(AT_FDCWD, file.path.c_str(), W_OK, AT_EACCESS) != 0) {
    return SystemError(errno, "cannot write", file.path);
  }
  if (file.status.st_nlink > 1 || !FolderTakesFreshFile(file.path)) {
    return RewriteInPlace(file, contents, write);
  }
  return ReplaceThroughFresh(file, contents, write);
}

}  // namespace stakblok
