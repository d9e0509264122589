#pragma once

#include <cstddef>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "platform/file_store.h"
#include "platform/posix/file_descriptor.h"
#include "platform/posix/resolve_file.h"

namespace stakblok {

// A plain file opened for reading (created empty when missing) and locked, shared for a read
// or exclusive for a save, against the saves of other copies of the program. The lock is the
// system's advisory one on the file itself; a save that renames a fresh file into place makes
// the waiting copies open the new file.
struct LockedFile {
  ResolvedFile file;
  FileDescriptor descriptor;
  bool created = false;  // the file was missing, and this opening created it and found it empty
};

// One moment of the wait for a lock that another program holds, which has lasted `seconds`.
using LockWait = std::function<void(double seconds)>;

struct LockRequest {
  bool exclusive = false;  // for a save; a shared lock for a read
  bool create = true;      // a missing file is created empty; otherwise left closed
  LockWait wait;
};

// Opens and locks the file `name` leads to. Once it holds the lock, it clears the fresh files
// that cut-short saves left beside the file: no save of it is under way.
FileOutcome OpenLocked(const std::filesystem::path& name, const LockRequest& request,
                       LockedFile& locked);

// At most the first `limit` bytes of the open file; none when it was left closed.
FileOutcome ReadUpTo(const LockedFile& locked, std::size_t limit, std::string& bytes);

// Whose fresh file a name is: the file it is for, and the process that wrote it.
struct FreshOrigin {
  std::string file;
  pid_t process = 0;
};
// The origin of a name FreshName gives; nothing for any other name.
std::optional<FreshOrigin> FreshOriginOf(std::string_view name);

// The name of the fresh file that a save of `path` writes before renaming it into place;
// `attempt` counts the names taken.
std::filesystem::path FreshName(const std::filesystem::path& path, int attempt);

}  // namespace stakblok
