#include "persist/replace_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <string>

#include "persist/file_descriptor.h"

namespace stakblok {

namespace {

constexpr mode_t kNewFileMode = 0644;
constexpr int kNameAttempts = 100;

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

// Refuses an existing file that may not be written and finds the mode the new one gets: the
// old file's, or the usual one for a new file.
int CheckReplaceable(const std::filesystem::path& path, mode_t& mode, bool& exists) {
  struct stat old {};
  if (::stat(path.c_str(), &old) != 0) {
    exists = false;
    mode = kNewFileMode;
    return errno == ENOENT ? 0 : errno;
  }
  exists = true;
  mode = old.st_mode & 07777;
  if (::faccessat(AT_FDCWD, path.c_str(), W_OK, AT_EACCESS) != 0) {
    return errno;
  }
  return 0;
}

std::filesystem::path FreshName(const std::filesystem::path& path, int attempt) {
  const std::string name = "." + path.filename().string() + "." + std::to_string(::getpid()) + "-" +
                           std::to_string(attempt) + ".tmp";
  return path.parent_path() / name;
}

int OpenFresh(const std::filesystem::path& name, mode_t mode) {
  return ::open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, mode);
}

// A name of this process's own that is taken was left by an earlier process with the same id
// (a save cut short, then the id reused, as in the browser where it never changes): one save at
// a time removes its fresh file before it returns, so that name is stale and is cleared.
int CreateFresh(const std::filesystem::path& path, mode_t mode, bool keepMode, FreshFile& fresh) {
  for (int attempt = 0; attempt < kNameAttempts; ++attempt) {
    const std::filesystem::path name = FreshName(path, attempt);
    int fd = OpenFresh(name, mode);
    if (fd < 0 && errno == EEXIST && ::unlink(name.c_str()) == 0) {
      fd = OpenFresh(name, mode);
    }
    if (fd >= 0) {
      fresh.path = name;
      fresh.file.Reset(fd);
      return keepMode && ::fchmod(fd, mode) != 0 ? errno : 0;
    }
    if (errno != EEXIST) {
      return errno;
    }
  }
  return EEXIST;
}

int WriteAll(int fd, std::string_view contents, const WriteCall& write) {
  while (!contents.empty()) {
    const ssize_t written = write(fd, contents.data(), contents.size());
    if (written < 0 && errno == EINTR) {
      continue;
    }
    if (written <= 0) {
      return written < 0 ? errno : EIO;
    }
    contents.remove_prefix(static_cast<std::size_t>(written));
  }
  return 0;
}

int SyncAndClose(FileDescriptor& file) {
  if (::fsync(file.Get()) != 0) {
    return errno;
  }
  return file.Close();
}

// Makes the rename itself durable. The new content is already in place, so this is done as
// well as the file system allows (some cannot sync a folder) and reports nothing.
void SyncFolder(const std::filesystem::path& path) {
  const std::filesystem::path folder = path.has_parent_path() ? path.parent_path() : ".";
  const FileDescriptor directory(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (directory.IsOpen()) {
    ::fsync(directory.Get());
  }
}

// Writes the new content into a fresh file and renames it over the old one.
int WriteFresh(const std::filesystem::path& path, std::string_view contents, const WriteCall& write,
               FreshFile& fresh) {
  mode_t mode = kNewFileMode;
  bool exists = false;
  if (const int error = CheckReplaceable(path, mode, exists); error != 0) {
    return error;
  }
  if (const int error = CreateFresh(path, mode, exists, fresh); error != 0) {
    return error;
  }
  if (const int error = WriteAll(fresh.file.Get(), contents, write); error != 0) {
    return error;
  }
  if (const int error = SyncAndClose(fresh.file); error != 0) {
    return error;
  }
  return ::rename(fresh.path.c_str(), path.c_str()) == 0 ? 0 : errno;
}

}  // namespace

ssize_t WriteToSystem(int fd, const char* data, std::size_t size) {
  return ::write(fd, data, size);
}

int ReplaceFile(const std::filesystem::path& path, std::string_view contents,
                const WriteCall& write) {
  FreshFile fresh;
  if (const int error = WriteFresh(path, contents, write, fresh); error != 0) {
    return error;
  }
  fresh.renamed = true;
  SyncFolder(path);
  return 0;
}

}  // namespace stakblok
