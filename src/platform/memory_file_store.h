#pragma once

#include <map>

#include "platform/file_store.h"

namespace stakblok {

// Files kept in memory alone, for a program that must leave every file of the machine as it
// is (a replay played back): what it writes is read back by it and lost at its end.
class MemoryFileStore : public FileStore {
 public:
  FileOutcome ReadFile(const std::filesystem::path& path, std::size_t limit,
                       std::string& bytes) override;
  FileOutcome ReadExistingFile(const std::filesystem::path& path, std::size_t limit,
                               std::string& bytes, bool& found) override;
  FileOutcome RewriteFile(const std::filesystem::path& path, std::size_t limit,
                          const FileRewrite& rewrite) override;
  FileOutcome MakeFolder(const std::filesystem::path& folder) override;
  FileOutcome AddFile(const std::filesystem::path& folder, const NameFor& nameFor,
                      const std::string& bytes, std::filesystem::path& added) override;
  FileOutcome ListFolder(const std::filesystem::path& folder,
                         std::vector<FolderEntry>& entries) override;
  FileOutcome RemoveFile(const std::filesystem::path& path) override;
  FileOutcome ClearLeftovers(const std::filesystem::path& folder) override;

 private:
  std::map<std::filesystem::path, std::string> files_;
  std::int64_t writes_ = 0;  // the time of the files: the count of writes
  std::map<std::filesystem::path, std::int64_t> written_;
};

}  // namespace stakblok
