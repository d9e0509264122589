/*
 * Reads and writes whole files in binary mode, so that "\r\n" passes through unchanged on every
 * system.
 */
#include "support/test_files.h"

#include <fstream>
#include <iterator>

namespace stakblok {

// A file that cannot be opened gives the same empty string as an empty one.
std::string ReadBytes(const std::filesystem::path& path) {
  std::ifstream file(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(file), {});
}

void WriteBytes(const std::filesystem::path& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary) << bytes;
}

}  // namespace stakblok
