#pragma once

#include <cstddef>
#include <memory>
#include <optional>

#include "platform/file_store.h"

namespace stakblok {

// The file store of the system the tests run on; with `room`, its writes go to a disk that
// fills after that many bytes, and fail as a full disk then.
std::unique_ptr<FileStore> StoreUnderTest(std::optional<std::size_t> room = std::nullopt);

}  // namespace stakblok
