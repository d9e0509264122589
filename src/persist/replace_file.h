#pragma once

#include <sys/types.h>

#include <cstddef>
#include <filesystem>
#include <functional>
#include <string_view>

namespace stakblok {

// The system's write call: writes up to `size` bytes, returns how many or -1 with errno set.
// Tests put in one that fails part-way.
using WriteCall = std::function<ssize_t(int fd, const char* data, std::size_t size)>;

// The write call of the system.
ssize_t WriteToSystem(int fd, const char* data, std::size_t size);

// Replaces the content of the file at `path` so that it is either the old content or the new
// one, whatever fails: the new content goes to a fresh file beside it (created exclusively,
// never through a link), is flushed to the disk and then renamed over the old file. A file that
// exists but may not be written is refused. Returns 0, or the system's error number of the
// first failure; the fresh file is removed on every failure.
int ReplaceFile(const std::filesystem::path& path, std::string_view contents,
                const WriteCall& write);

}  // namespace stakblok
