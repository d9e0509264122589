#pragma once

#include <filesystem>
#include <functional>
#include <optional>
#include <string>

#include "platform/posix/replace_content.h"
#include "support/test_files.h"

namespace stakblok {

// A write call for a disk that fills after `room` bytes: it writes what still fits, then fails
// with ENOSPC.
WriteCall FillingDisk(std::size_t room);

// Permission bits do not stop root. When the tests run as root, these run the routine in a
// child process as the unprivileged user "nobody", after handing it the given paths, so that a
// read-only file or folder is read-only to the routine; otherwise they run it here. Returns
// what the routine returns, or nothing when the child could not drop its privileges or died.
std::optional<std::string> RunUnprivileged(const std::function<std::string()>& routine);
void GiveToUnprivileged(const std::filesystem::path& path);

// As another user (nobody) would, in a folder everyone may write to (as /tmp; the folder of
// `link` is made one): a link to `target`. Needs root.
void PlantAnothersLink(const std::filesystem::path& link, const std::filesystem::path& target);

}  // namespace stakblok
