#pragma once

#include "platform/file_store.h"
#include "platform/posix/locked_file.h"
#include "platform/posix/replace_content.h"

namespace stakblok {

// The file operations on a POSIX system, with the system's write call or one a test gives.
class PosixFileStore : public FileStore {
 public:
  explicit PosixFileStore(WriteCall write);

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
  // How to open and lock `path`, waiting through the watch.
  LockRequest Request(const std::filesystem::path& path, bool exclusive, bool create);

  WriteCall write_;
};

}  // namespace stakblok
