#pragma once

#include <cstddef>
#include <filesystem>
#include <string>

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

// Opens and locks the file `name` leads to. Once it holds the lock, it clears the fresh files
// that cut-short saves left beside the file: no save of it is under way.
FileOutcome OpenLocked(const std::filesystem::path& name, bool exclusive, LockedFile& locked);

// At most the first `limit` bytes of the open file.
FileOutcome ReadUpTo(const LockedFile& locked, std::size_t limit, std::string& bytes);

// The name of the fresh file that a save of `path` writes before renaming it into place;
// `attempt` counts the names taken.
std::filesystem::path FreshName(const std::filesystem::path& path, int attempt);

}  // namespace stakblok
