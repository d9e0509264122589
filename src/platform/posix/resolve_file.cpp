/*
 * Turns a name into the file or folder it leads to, one link at a time, checking the owner of each
 * entry on the way before following or accepting it. ResolveOfType then refuses an end of the
 * wrong kind. Nothing is opened here, so the result is only a look at one moment: a caller that
 * opens the path later compares the two states with SameFile. GiveToPlayer handles the other side
 * of sudo, passing on what root creates.
 */
#include "platform/posix/resolve_file.h"

#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstdlib>
#include <string>

#include "platform/posix/system_error.h"

namespace stakblok {

namespace {

// Up to 40 links are followed: the loop looks at 41 entries, and the last of them must not be a
// link. A circle of links ends there too, with ELOOP.
constexpr int kMostLinks = 40;

// Root started through sudo keeps the files of the user who ran it.
bool Trusted(uid_t owner) {
  if (owner == ::geteuid() || owner == 0) {
    return true;
  }
  const char* sudoUser = ::geteuid() == 0 ? std::getenv("SUDO_UID") : nullptr;
  // Compared as decimal text, so owner 1000 matches "1000" but not "01000".
  return sudoUser != nullptr && std::to_string(owner) == sudoUser;
}

// Whether someone the program does not trust may put a name in the folder: it belongs to such
// a user, or its group or everyone may write to it.
bool OthersMayWrite(const struct stat& folder) {
  // Either write bit is enough: mode 0755 has neither, 0775 has the group's. The sticky bit makes
  // no difference, so a folder with mode 1777 counts as open to others.
  return !Trusted(folder.st_uid) || (folder.st_mode & (S_IWGRP | S_IWOTH)) != 0;
}

FileOutcome CheckOwner(const std::filesystem::path& path, const struct stat& status) {
  if (Trusted(status.st_uid)) {
    return {};
  }
  const std::filesystem::path folder = FolderOf(path);
  struct stat folderStatus {};
  if (::stat(folder.c_str(), &folderStatus) != 0) {
    return SystemError(errno, "cannot look at the folder", folder);
  }
  // Another user's file passes here, since only root or a user the program accepts could have put
  // its name in such a folder.
  if (!OthersMayWrite(folderStatus)) {
    return {};
  }
  return FileError{FileFault::kAccessDenied,
                   "refused " + path.string() + ": it belongs to another user (" +
                       std::to_string(status.st_uid) + ") in " + folder.string() +
                       ", a folder others may write to"};
}

const char* KindOf(mode_t mode) {
  if (S_ISREG(mode)) {
    return "a plain file";
  }
  if (S_ISDIR(mode)) {
    return "a folder";
  }
  if (S_ISFIFO(mode)) {
    return "a named pipe";
  }
  if (S_ISSOCK(mode)) {
    return "a socket";
  }
  // What is left is a character or block device: ResolveName never ends on a link.
  return "a device";
}

// Replaces `path`, a link, by the name it points to.
FileOutcome FollowLink(std::filesystem::path& path) {
  std::array<char, 4096> target{};
  const ssize_t length = ::readlink(path.c_str(), target.data(), target.size());
  // readlink cuts a long target without saying so and adds no end mark. A completely filled buffer
  // may therefore hold a cut name and is refused, which makes 4095 bytes the longest target
  // accepted.
  if (length < 0 || static_cast<std::size_t>(length) == target.size()) {
    return SystemError(length < 0 ? errno : ENAMETOOLONG, "cannot read the link", path);
  }
  const std::filesystem::path pointed(std::string(target.data(), static_cast<std::size_t>(length)));
  // A relative target counts from the link's own folder, not the working directory: /a/b/save
  // pointing to ../x becomes /a/b/../x.
  path = pointed.is_absolute() ? pointed : path.parent_path() / pointed;
  return {};
}

// Follows the links from `name` and sets `file` to where they lead, whatever it is.
FileOutcome ResolveName(const std::filesystem::path& name, ResolvedFile& file) {
  std::filesystem::path path = name;
  for (int links = 0; links <= kMostLinks; ++links) {
    struct stat status {};
    if (::lstat(path.c_str(), &status) != 0) {
      if (errno != ENOENT) {
        return SystemError(errno, "cannot look at", path);
      }
      // A missing name is a result, not an error. For a link whose target is missing, `path` is
      // that target, so a caller that creates the file creates it there and leaves the link alone.
      file = ResolvedFile{path, false, {}};
      return {};
    }
    if (FileOutcome refusal = CheckOwner(path, status)) {
      return refusal;
    }
    if (!S_ISLNK(status.st_mode)) {
      file = ResolvedFile{path, true, status};
      return {};
    }
    if (FileOutcome error = FollowLink(path)) {
      return error;
    }
  }
  return SystemError(ELOOP, "cannot follow the links of", name);
}

FileError NotA(const std::filesystem::path& path, mode_t mode, const char* wanted) {
  return FileError{FileFault::kAccessDenied,
                   "refused " + path.string() + ": " + KindOf(mode) + ", not " + wanted};
}

// ResolveName, refusing what exists but is not of `type` (S_IFREG, S_IFDIR), `wanted` in words.
FileOutcome ResolveOfType(const std::filesystem::path& name, ResolvedFile& file, mode_t type,
                          const char* wanted) {
  if (FileOutcome error = ResolveName(name, file)) {
    return error;
  }
  // A missing entry passes whatever type was wanted, so callers must look at `exists` before using
  // `status`.
  if (file.exists && (file.status.st_mode & S_IFMT) != type) {
    return NotA(file.path, file.status.st_mode, wanted);
  }
  return {};
}

}  // namespace

FileOutcome ResolveFile(const std::filesystem::path& name, ResolvedFile& file) {
  return ResolveOfType(name, file, S_IFREG, "a plain file");
}

FileOutcome ResolveFolder(const std::filesystem::path& name, ResolvedFile& folder) {
  return ResolveOfType(name, folder, S_IFDIR, "a folder");
}

void GiveToPlayer(int fd) {
  const char* sudoUser = std::getenv("SUDO_UID");
  const char* sudoGroup = std::getenv("SUDO_GID");
  if (::geteuid() != 0 || sudoUser == nullptr || sudoGroup == nullptr) {
    return;
  }
  char* userEnd = nullptr;
  char* groupEnd = nullptr;
  const unsigned long user = std::strtoul(sudoUser, &userEnd, 10);
  const unsigned long group = std::strtoul(sudoGroup, &groupEnd, 10);
  // Both texts must be numbers read to their end: "1000x" stops at the x and changes nothing. The
  // first-character checks catch an empty text, where the end pointer also rests on the closing
  // zero. A refused fchown is ignored, and the file keeps its owner.
  if (*sudoUser != '\0' && *userEnd == '\0' && *sudoGroup != '\0' && *groupEnd == '\0') {
    (void)::fchown(fd, static_cast<uid_t>(user), static_cast<gid_t>(group));
  }
}

bool SameFile(const struct stat& first, const struct stat& second) {
  // Inode numbers are unique only within one device, so both must match.
  return first.st_dev == second.st_dev && first.st_ino == second.st_ino;
}

}  // namespace stakblok
