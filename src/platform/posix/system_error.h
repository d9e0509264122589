#pragma once

#include <filesystem>
#include <string>

#include "platform/file_store.h"

namespace stakblok {

// The folder that holds `path`: its parent, or the working folder for a bare name.
std::filesystem::path FolderOf(const std::filesystem::path& path);

// The error for the system's error number `error` when `what` failed on `path`: its kind, and
// "what path: reason" (the working folder's removal named as such).
FileError SystemError(int error, const std::string& what, const std::filesystem::path& path);

}  // namespace stakblok
