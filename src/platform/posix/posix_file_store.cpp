/*
 * Reads and rewrites files through OpenLocked, keeping the LockedFile as a local until the call
 * returns, so that a rewrite reads, computes and replaces under one exclusive lock where the file
 * system has locks. Adding and removing take no file lock: they resolve the folder first, then
 * work on names inside it. RewriteFile and AddFile both write through the write call given at
 * construction.
 */
#include "platform/posix/posix_file_store.h"

#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <utility>

#include "platform/posix/folders.h"
#include "platform/posix/locked_file.h"
#include "platform/posix/system_error.h"

namespace stakblok {

PosixFileStore::PosixFileStore(WriteCall write) : write_(std::move(write)) {
  // A write beyond the largest file the process may write (ulimit -f) then fails with EFBIG,
  // as on a full disk, instead of ending the process.
  ::signal(SIGXFSZ, SIG_IGN);
}

LockRequest PosixFileStore::Request(const std::filesystem::path& path, bool exclusive,
                                    bool create) {
  // Copies of the wait function share this one flag, so it lasts for the whole wait, while each
  // new request starts again at false. The function also holds `this`, so a request must not
  // outlive its store.
  auto told = std::make_shared<bool>(false);
  return LockRequest{exclusive, create,
                     [this, path, told](double seconds) { WaitForLock(path, seconds, *told); }};
}

FileOutcome PosixFileStore::ReadFile(const std::filesystem::path& path, std::size_t limit,
                                     std::string& bytes) {
  LockedFile locked;
  if (FileOutcome error = OpenLocked(path, Request(path, false, true), locked)) {
    return error;
  }
  return ReadUpTo(locked, limit, bytes);
}

FileOutcome PosixFileStore::ReadExistingFile(const std::filesystem::path& path, std::size_t limit,
                                             std::string& bytes, bool& found) {
  LockedFile locked;
  if (FileOutcome error = OpenLocked(path, Request(path, false, false), locked)) {
    return error;
  }
  // Set only after OpenLocked succeeds: on an error the caller's value stays as it was.
  found = locked.descriptor.IsOpen();
  return ReadUpTo(locked, limit, bytes);
}

FileOutcome PosixFileStore::RewriteFile(const std::filesystem::path& path, std::size_t limit,
                                        const FileRewrite& rewrite) {
  LockedFile locked;
  std::string stored;
  if (FileOutcome error = OpenLocked(path, Request(path, true, true), locked)) {
    return error;
  }
  if (FileOutcome error = ReadUpTo(locked, limit, stored)) {
    return error;
  }
  const std::string contents = rewrite(stored);
  // Equal text proves nothing when the limit cut the read. With a limit of 10 and a file of 12
  // bytes, `stored` has 10: even if `rewrite` returns those same 10, the write goes ahead and the
  // file ends up 10 bytes long.
  const bool whole = static_cast<off_t>(stored.size()) == locked.file.status.st_size;
  if (whole && contents == stored) {
    return {};
  }
  BeforeWrite();
  FileOutcome error = ReplaceContent(locked.file, contents, write_);
  if (error && locked.created) {
    // Nothing was there before this save: a failed one leaves nothing either.
    ::unlink(locked.file.path.c_str());
  }
  return error;
}

FileOutcome PosixFileStore::MakeFolder(const std::filesystem::path& folder) {
  return MakeFolders(folder);
}

FileOutcome PosixFileStore::AddFile(const std::filesystem::path& folder, const NameFor& nameFor,
                                    const std::string& bytes, std::filesystem::path& added) {
  std::filesystem::path resolved;
  if (FileOutcome error = ExistingFolder(folder, resolved)) {
    return error;
  }
  BeforeWrite();
  // Uniqueness comes from how the finished file gets its name, not from a lock: a name already
  // taken moves on to the next one `nameFor` gives.
  return AddThroughFresh(resolved, nameFor, bytes, write_, added);
}

FileOutcome PosixFileStore::ListFolder(const std::filesystem::path& folder,
                                       std::vector<FolderEntry>& entries) {
  return ListPlainFiles(folder, entries);
}

FileOutcome PosixFileStore::RemoveFile(const std::filesystem::path& path) {
  std::filesystem::path folder;
  if (FileOutcome error = ExistingFolder(FolderOf(path), folder)) {
    return error;
  }
  // Only the folder's links are followed. If the last name is itself a link, the link goes and its
  // target stays; a name already gone counts as removed.
  const std::filesystem::path name = folder / path.filename();
  if (::unlink(name.c_str()) != 0 && errno != ENOENT) {
    return SystemError(errno, "cannot remove", name);
  }
  return {};
}

FileOutcome PosixFileStore::ClearLeftovers(const std::filesystem::path& folder) {
  return ClearDeadLeftovers(folder);
}

FileStore& SystemFileStore() {
  static PosixFileStore store(::write);
  return store;
}

std::unique_ptr<FileStore> NewSystemFileStore() {
  return std::make_unique<PosixFileStore>(::write);
}

}  // namespace stakblok
