#pragma once

#include <filesystem>
#include <set>
#include <string>

namespace stakblok {

// A fresh, empty folder under the system's temporary folder, open to every user (so that a test
// may hand it to an unprivileged process), removed with everything in it when the object goes,
// even after a test made it read-only.
class TemporaryFolder {
 public:
  TemporaryFolder();
  ~TemporaryFolder();
  TemporaryFolder(const TemporaryFolder&) = delete;
  TemporaryFolder& operator=(const TemporaryFolder&) = delete;

  const std::filesystem::path& Path() const { return path_; }
  std::filesystem::path DataFile() const { return path_ / "stakblok.dat"; }
  // The names of the entries in the folder.
  std::set<std::string> Names() const;

 private:
  std::filesystem::path path_;
};

}  // namespace stakblok
