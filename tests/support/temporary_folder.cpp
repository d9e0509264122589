#include "support/temporary_folder.h"

#include <random>
#include <string>
#include <system_error>

namespace stakblok {

// A folder of a fresh random name, made by this process alone (create_directory fails on one
// that exists), on every system.
TemporaryFolder::TemporaryFolder() {
  std::random_device random;
  const std::filesystem::path parent = std::filesystem::temp_directory_path();
  for (int attempt = 0; attempt < 100; ++attempt) {
    const std::filesystem::path path = parent / ("stakblok-" + std::to_string(random()));
    if (std::filesystem::create_directory(path)) {
      path_ = path;
      return;
    }
  }
  throw std::system_error(std::make_error_code(std::errc::file_exists),
                          "cannot make a temporary folder");
}

TemporaryFolder::~TemporaryFolder() {
  std::error_code ignored;
  std::filesystem::remove_all(path_, ignored);
}

}  // namespace stakblok
