#pragma once

#include <filesystem>
#include <vector>

#include "platform/file_store.h"

namespace stakblok {

// The folder operations of the POSIX file store (posix_file_store.h), by the rules of its files.

// Makes `folder` and the missing folders above it, each given to the player under sudo.
FileOutcome MakeFolders(const std::filesystem::path& folder);

// Sets `resolved` to where `folder` leads; refuses anything but a folder that exists.
FileOutcome ExistingFolder(const std::filesystem::path& folder, std::filesystem::path& resolved);

// The plain files of `folder`.
FileOutcome ListPlainFiles(const std::filesystem::path& folder, std::vector<FolderEntry>& entries);

// Removes the fresh files in `folder` that processes no longer running left.
FileOutcome ClearDeadLeftovers(const std::filesystem::path& folder);

}  // namespace stakblok
