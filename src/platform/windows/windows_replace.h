#pragma once

#include <filesystem>
#include <string_view>
#include <vector>

#include "platform/file_store.h"
#include "platform/windows/windows_file_store.h"

namespace stakblok {

// Replaces the content of the file at `path` (locked by the caller) with `contents`. A
// read-only file is refused. The new content goes to a fresh file in the same folder, is
// flushed to the disk and moved over the old file in one step, so that the file is whole
// whatever fails; a move that another program's open handle blocks (an indexer, a virus
// scanner) is tried again for about a second.
FileOutcome ReplaceContent(const std::filesystem::path& path, std::string_view contents,
                           const HandleWrite& write);

// Removes the fresh files that saves cut short left beside the file at `path`; called with the
// lock held, when no save of it is under way.
void ClearLeftovers(const std::filesystem::path& path);

// Writes `contents` to a fresh file in `folder`, flushed, then moves it, without replacing
// anything, to the first name `nameFor` gives that no entry has, and sets `added` to it.
FileOutcome AddThroughFresh(const std::filesystem::path& folder, const NameFor& nameFor,
                            std::string_view contents, const HandleWrite& write,
                            std::filesystem::path& added);

// Removes the fresh files in `folder` whose writers no longer run.
void ClearDeadLeftovers(const std::filesystem::path& folder);

// The plain files of `folder`, with their times of last writing.
void ListPlainFiles(const std::filesystem::path& folder, std::vector<FolderEntry>& entries);

}  // namespace stakblok
