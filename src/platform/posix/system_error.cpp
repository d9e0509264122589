#include "platform/posix/system_error.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstring>

namespace stakblok {

namespace {

FileFault FaultOf(int error) {
  switch (error) {
    case EACCES:
    case EPERM:
    case EROFS:
    case EISDIR:
      return FileFault::kAccessDenied;
    case ENOSPC:
    case EDQUOT:
    case EFBIG:  // beyond the largest file the process may write (ulimit -f)
      return FileFault::kDiskFull;
    default:
      return FileFault::kDeviceError;
  }
}

// A folder that was removed while the program had it open still answers, with no name left.
bool FolderRemoved(const std::filesystem::path& folder) {
  struct stat status {};
  return ::stat(folder.c_str(), &status) == 0 && status.st_nlink == 0;
}

}  // namespace

std::filesystem::path FolderOf(const std::filesystem::path& path) {
  return path.has_parent_path() ? path.parent_path() : std::filesystem::path(".");
}

FileError SystemError(int error, const std::string& what, const std::filesystem::path& path) {
  std::string reason = std::strerror(error);
  if (error == ENOENT && FolderRemoved(FolderOf(path))) {
    // A bare name such as "save" has no parent, so its folder is the working one; "a/save" names
    // folder "a" in the message.
    const bool working = !path.has_parent_path();
    reason = working ? "the working folder was removed"
                     : "the folder " + FolderOf(path).string() + " was removed";
  }
  return FileError{FaultOf(error), what + " " + path.string() + ": " + reason};
}

}  // namespace stakblok
