/*
 * Keeps whole files as strings in a map from path to bytes, with no folder objects: a folder
 * exists only as the parent of stored paths. Each rewrite or added file takes the next value of a
 * write counter as its time, so listed times give the order of writes.
 */
#include "platform/memory_file_store.h"

namespace stakblok {

FileOutcome MemoryFileStore::ReadFile(const std::filesystem::path& path, std::size_t limit,
                                      std::string& bytes) {
  // Indexing creates an empty file for an unknown path, which ReadExistingFile then finds.
  bytes = files_[path].substr(0, limit);
  return {};
}

FileOutcome MemoryFileStore::ReadExistingFile(const std::filesystem::path& path, std::size_t limit,
                                              std::string& bytes, bool& found) {
  const auto file = files_.find(path);
  found = file != files_.end();
  bytes = found ? file->second.substr(0, limit) : "";
  return {};
}

FileOutcome MemoryFileStore::RewriteFile(const std::filesystem::path& path, std::size_t limit,
                                         const FileRewrite& rewrite) {
  const auto file = files_.find(path);
  const std::string stored = file == files_.end() ? "" : file->second.substr(0, limit);
  // The result replaces the whole file, including bytes past the limit that the callback never
  // saw.
  files_[path] = rewrite(stored);
  written_[path] = ++writes_;
  return {};
}

FileOutcome MemoryFileStore::MakeFolder(const std::filesystem::path&) {
  return {};
}

FileOutcome MemoryFileStore::AddFile(const std::filesystem::path& folder, const NameFor& nameFor,
                                     const std::string& bytes, std::filesystem::path& added) {
  // An empty name ends the attempts; nameFor runs twice per attempt, so it must answer the same
  // both times.
  for (int attempt = 0; !nameFor(attempt).empty(); ++attempt) {
    const std::filesystem::path path = folder / nameFor(attempt);
    // emplace leaves an existing file untouched and reports false, which moves on to the next
    // name.
    if (files_.emplace(path, bytes).second) {
      written_[path] = ++writes_;
      added = path;
      return {};
    }
  }
  return FileError{FileFault::kDeviceError, "no free name in " + folder.string()};
}

FileOutcome MemoryFileStore::ListFolder(const std::filesystem::path& folder,
                                        std::vector<FolderEntry>& entries) {
  entries.clear();
  for (const auto& [path, bytes] : files_) {
    if (path.parent_path() == folder) {
      // A file created by ReadFile alone has no write yet and gets time 0.
      entries.push_back(FolderEntry{path.filename().string(), written_[path]});
    }
  }
  return {};
}

FileOutcome MemoryFileStore::RemoveFile(const std::filesystem::path& path) {
  files_.erase(path);
  written_.erase(path);
  return {};
}

FileOutcome MemoryFileStore::ClearLeftovers(const std::filesystem::path&) {
  return {};
}

}  // namespace stakblok
