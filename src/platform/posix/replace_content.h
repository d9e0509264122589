#pragma once

#include <sys/types.h>

#include <cstddef>
#include <functional>
#include <string_view>

#include "platform/file_store.h"
#include "platform/posix/resolve_file.h"

namespace stakblok {

// The system's write call: writes up to `size` bytes, returns how many or -1 with errno set.
// Tests put in one that fails part-way.
using WriteCall = std::function<ssize_t(int fd, const char* data, std::size_t size)>;

// Replaces the content of the plain file `file` (locked by the caller) with `contents`. A file
// that may not be written is refused. The new content goes to a fresh file in the same folder
// (created exclusively, never through a link, with the old file's permissions for reading and
// writing, never more, and its owner and group where the system lets this process give them),
// is flushed to the disk and renamed over the old file, so that the file is whole whatever
// fails. A file with several names, or in a folder that cannot take a fresh file, is rewritten
// in place instead: it loses its set-id, sticky and execute permissions, room for the new
// content is taken first, then it is written over the old one and the rest cut off.
FileOutcome ReplaceContent(const ResolvedFile& file, std::string_view contents,
                           const WriteCall& write);

// Writes `contents` to a fresh file in `folder` (flushed to the disk), then gives it the first
// name `nameFor` gives that no entry of the folder has, with no moment at which another copy
// could take the same name, and sets `added` to it. Whatever fails, no name holds part of it.
FileOutcome AddThroughFresh(const std::filesystem::path& folder, const NameFor& nameFor,
                            std::string_view contents, const WriteCall& write,
                            std::filesystem::path& added);

}  // namespace stakblok
