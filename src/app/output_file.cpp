#include "app/output_file.h"

#include <cstring>
#include <fstream>
#include <system_error>

#include "persist/replace_file.h"

namespace stakblok {
namespace {

// A device or a pipe takes the bytes as they come; nothing is renamed over it.
std::string WriteInPlace(const std::filesystem::path& path, std::string_view bytes) {
  std::ofstream out(path, std::ios::binary);
  if (!out) {
    return "cannot open it";
  }
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  out.close();
  return out.fail() ? "the write failed" : "";
}

}  // namespace

std::string WriteOutputFile(const std::filesystem::path& path, std::string_view bytes) {
  std::error_code error;
  std::filesystem::path target = path;
  if (std::filesystem::is_symlink(path, error)) {
    target = std::filesystem::canonical(path, error);
    if (error) {
      return error.message();
    }
  }
  const std::filesystem::file_status status = std::filesystem::status(target, error);
  if (std::filesystem::exists(status) && !std::filesystem::is_regular_file(status)) {
    return WriteInPlace(target, bytes);
  }
  const int failure = ReplaceFile(target, bytes, WriteToSystem);
  return failure == 0 ? "" : std::strerror(failure);
}

}  // namespace stakblok
