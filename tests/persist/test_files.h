#pragma once

#include <filesystem>
#include <functional>
#include <optional>
#include <set>
#include <string>

#include "platform/posix/replace_content.h"

namespace stakblok {

// A fresh empty folder in the system's temporary folder, removed with its content at the end.
class TestFolder {
 public:
  TestFolder();
  TestFolder(const TestFolder&) = delete;
  TestFolder& operator=(const TestFolder&) = delete;
  ~TestFolder();

  const std::filesystem::path& Path() const { return path_; }
  std::filesystem::path DataFile() const { return path_ / "stakblok.dat"; }
  // The names of the entries in the folder.
  std::set<std::string> Names() const;

 private:
  std::filesystem::path path_;
};

std::string ReadBytes(const std::filesystem::path& path);
void WriteBytes(const std::filesystem::path& path, const std::string& bytes);

// A write call for a disk that fills after `room` bytes: it writes what still fits, then fails
// with ENOSPC.
WriteCall FillingDisk(std::size_t room);

// Permission bits do not stop root. When the tests run as root, these run the routine in a
// child process as the unprivileged user "nobody", after handing it the given paths, so that a
// read-only file or folder is read-only to the routine; otherwise they run it here. Returns
// what the routine returns, or nothing when the child could not drop its privileges or died.
std::optional<std::string> RunUnprivileged(const std::function<std::string()>& routine);
void GiveToUnprivileged(const std::filesystem::path& path);

}  // namespace stakblok
