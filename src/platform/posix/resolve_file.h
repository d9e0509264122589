#pragma once

#include <sys/stat.h>

#include <filesystem>

#include "platform/file_store.h"

namespace stakblok {

// Where a name leads once every link on the way is followed.
struct ResolvedFile {
  std::filesystem::path path;  // the last name on the way: a plain file (or folder), or nothing yet
  bool exists = false;
  struct stat status {};  // of the plain file, when it exists
};

// Follows the links from `name` without opening anything. Refuses what is not a plain file (a
// folder, a device, a pipe), and a link or file that belongs to neither this user nor root (nor,
// for root started through sudo, the user who ran it) in a folder that another user may write
// to: one that belongs to another user, or that its group or everyone may write to (someone
// else could have put the name there).
FileOutcome ResolveFile(const std::filesystem::path& name, ResolvedFile& file);

// As ResolveFile, for a folder: refuses what is not one.
FileOutcome ResolveFolder(const std::filesystem::path& name, ResolvedFile& folder);

// Gives the open file or folder `fd`, which this process created, to the user who ran sudo
// when root runs through sudo.
void GiveToPlayer(int fd);

// Whether two states are of the same file.
bool SameFile(const struct stat& first, const struct stat& second);

}  // namespace stakblok
