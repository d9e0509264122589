#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace stakblok {

// Writes `bytes` as the whole content of the file at `path`: into a fresh file beside it,
// renamed over it only once complete, so that a write that fails (a full disk) leaves what was
// there and removes nothing but the fresh file. This is the settings file's rewrite of the
// platform's FileStore, with its rules: a link is followed and its target replaced, a file with
// several names is rewritten in place, equal bytes write nothing. Anything but a plain file (a
// device, a pipe) is written into as it is, never replaced. Returns "" once written, else what
// failed on which path and why.
std::string WriteOutputFile(const std::filesystem::path& path, std::string_view bytes);

}  // namespace stakblok
