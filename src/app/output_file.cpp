/*
 * Writes straight into an existing device or pipe, leaves a plain or new file to the file store's
 * rewrite, and answers in the same way for both.
 */
#include "app/output_file.h"

#include <fstream>
#include <system_error>

#include "platform/file_store.h"

namespace stakblok {
namespace {

// A device or a pipe takes the bytes as they come; nothing is renamed over it.
std::string WriteInPlace(const std::filesystem::path& path, std::string_view bytes) {
  std::ofstream out(path, std::ios::binary);
  if (!out) {
    return "cannot open it";
  }
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  // Closed before the state is read, since buffered bytes may fail only when they are flushed
  // here.
  out.close();
  return out.fail() ? "the write failed" : "";
}

}  // namespace

std::string WriteOutputFile(const std::filesystem::path& path, std::string_view bytes) {
  std::error_code error;
  // Links are followed, so a link to a device counts as the device.
  const std::filesystem::file_status status = std::filesystem::status(path, error);
  if (std::filesystem::exists(status) && !std::filesystem::is_regular_file(status)) {
    return WriteInPlace(path, bytes);
  }
  const FileOutcome failure = SystemFileStore().RewriteFile(
      path, bytes.size(), [bytes](const std::string&) { return std::string(bytes); });
  return failure ? failure->detail : "";
}

}  // namespace stakblok
