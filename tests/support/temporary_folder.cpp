#include "support/temporary_folder.h"

#include <random>
#include <string>
#include <system_error>

namespace stakblok {

// A folder of a fresh random name, made by this process alone (create_directory fails on one
// that exists), on every system; open to other users' reading, as tests without root's
// privileges need.
TemporaryFolder::TemporaryFolder() {
  std::random_device random;
  const std::filesystem::path parent = std::filesystem::temp_directory_path();
  for (int attempt = 0; attempt < 100; ++attempt) {
    const std::filesystem::path path = parent / ("stakblok-" + std::to_string(random()));
    if (std::filesystem::create_directory(path)) {
      path_ = path;
      std::filesystem::permissions(path_, std::filesystem::perms(0755));
      return;
    }
  }
  throw std::system_error(std::make_error_code(std::errc::file_exists),
                          "cannot make a temporary folder");
}

TemporaryFolder::~TemporaryFolder() {
  std::error_code ignored;
  std::filesystem::permissions(path_, std::filesystem::perms(0755), ignored);
  std::filesystem::remove_all(path_, ignored);
}

std::set<std::string> TemporaryFolder::Names() const {
  std::set<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(path_)) {
    names.insert(entry.path().filename().string());
  }
  return names;
}

}  // namespace stakblok
