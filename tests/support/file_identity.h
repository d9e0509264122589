#pragma once

#include <cstdint>
#include <filesystem>

namespace stakblok {

// What tells one file from another on its file system (the inode number, or Windows' file
// index): a file replaced by another one under the same name gets a new identity. 0 when there
// is no file.
std::uint64_t FileIdentity(const std::filesystem::path& path);

// The number of this process, as the system gives it.
unsigned long CurrentProcess();

}  // namespace stakblok
