#pragma once

#include <filesystem>

#include "core/extras.h"
#include "platform/file_store.h"

namespace stakblok {

// The largest extras file read: far more than its lines need.
inline constexpr std::size_t kLongestExtrasFile = 16 << 10;

// The extras the file at `path` gives (persist/extras_text.h), read through `files`; each
// damaged line is named on standard error ("stakblok: PATH line 3: ghost is on or off") and left
// aside. None when the file cannot be read.
Extras LoadExtrasFile(FileStore& files, const std::filesystem::path& path);
// Replaces the file's content with the lines of `extras`; false, with a message on standard
// error, when it cannot.
bool SaveExtrasFile(FileStore& files, const std::filesystem::path& path, const Extras& extras);

}  // namespace stakblok
