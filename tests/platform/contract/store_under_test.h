#pragma once

#include <cstddef>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include "platform/file_store.h"

namespace stakblok {

// The file store of the system the tests run on; with `room`, its writes go to a disk that
// fills after that many bytes, and fail as a full disk then.
std::unique_ptr<FileStore> StoreUnderTest(std::optional<std::size_t> room = std::nullopt);

// Two settings lines, and the most of a file the tests read.
inline const std::string kOldContent =
    " 0 , 2 , 0 , 10 , 135090 , 191 , 18 ,Korvash, 1854 , 3 \r\n";
inline const std::string kNewContent = " 5 , 1 , 60 , 12 , 200000 , 250 , 19 ,Ada, 2000 , 1 \r\n";
inline constexpr std::size_t kLimit = 64 * 1024;

// Replaces the content of the file at `path` with `contents` through a StoreUnderTest(room).
inline FileOutcome Replace(const std::filesystem::path& path, const std::string& contents,
                           std::optional<std::size_t> room = std::nullopt) {
  return StoreUnderTest(room)->RewriteFile(path, kLimit,
                                           [&contents](const std::string&) { return contents; });
}

// Reads the file at `path` through a StoreUnderTest().
inline FileOutcome Read(const std::filesystem::path& path, std::string& bytes) {
  return StoreUnderTest()->ReadFile(path, kLimit, bytes);
}

}  // namespace stakblok
