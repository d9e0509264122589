/*
 * Reads and rewrites files under the lock that OpenLocked takes, shared for a read and exclusive
 * for a rewrite. The lock's descriptor lives in a local LockedFile, so it stays open until the
 * method returns, and a rewrite reads, computes and replaces within one exclusive hold.
 */
#include "platform/posix/posix_file_store.h"

#include <unistd.h>

#include <utility>

#include "platform/posix/locked_file.h"

namespace stakblok {

PosixFileStore::PosixFileStore(WriteCall write) : write_(std::move(write)) {}

FileOutcome PosixFileStore::ReadFile(const std::filesystem::path& path, std::size_t limit,
                                     std::string& bytes) {
  LockedFile locked;
  if (FileOutcome error = OpenLocked(path, false, locked)) {
    return error;
  }
  return ReadUpTo(locked, limit, bytes);
}

FileOutcome PosixFileStore::RewriteFile(const std::filesystem::path& path, std::size_t limit,
                                        const FileRewrite& rewrite) {
  LockedFile locked;
  std::string stored;
  if (FileOutcome error = OpenLocked(path, true, locked)) {
    return error;
  }
  if (FileOutcome error = ReadUpTo(locked, limit, stored)) {
    return error;
  }
  const std::string contents = rewrite(stored);
  // Equal contents may skip the write only if the limit cut nothing off. With a limit of 100 and a
  // file of 150 bytes, `stored` has 100, so even equal contents are written and the last 50 bytes
  // go.
  const bool whole = static_cast<off_t>(stored.size()) == locked.file.status.st_size;
  if (whole && contents == stored) {
    return {};
  }
  FileOutcome error = ReplaceContent(locked.file, contents, write_);
  if (error && locked.created) {
    // Nothing was there before this save: a failed one leaves nothing either.
    ::unlink(locked.file.path.c_str());
  }
  return error;
}

FileStore& SystemFileStore() {
  static PosixFileStore store(::write);
  return store;
}

}  // namespace stakblok
