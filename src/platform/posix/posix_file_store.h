#pragma once

#include "platform/file_store.h"
#include "platform/posix/replace_content.h"

namespace stakblok {

// The file operations on a POSIX system, with the system's write call or one a test gives.
class PosixFileStore : public FileStore {
 public:
  explicit PosixFileStore(WriteCall write);

  FileOutcome ReadFile(const std::filesystem::path& path, std::size_t limit,
                       std::string& bytes) override;
  FileOutcome RewriteFile(const std::filesystem::path& path, std::size_t limit,
                          const FileRewrite& rewrite) override;

 private:
  WriteCall write_;
};

}  // namespace stakblok
