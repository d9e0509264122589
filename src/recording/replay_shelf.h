#pragma once

#include <cstddef>
#include <ctime>
#include <filesystem>
#include <string>

#include "platform/file_store.h"

namespace stakblok {

// The replays of the last kReplaysKept games are kept, the oldest removed.
inline constexpr std::size_t kReplaysKept = 100;

// The folder of the replays: replays/ beside the settings-and-record file.
std::filesystem::path ReplayFolder(const std::filesystem::path& dataFile);

// The time a game began, as its replay is named: "YYYY-MM-DD-HHMMSS".
std::string ReplayStamp(const std::tm& began);

// Keeps a game's replay in `folder` (made when missing): a new file STAMP.replay, or
// STAMP-2.replay and so on when that name is taken (by another copy's game of the same second),
// then removes the games' replays beyond kReplaysKept that were written longest ago, never the
// one just kept. Gives what failed, if anything; never throws, and touches nothing outside the
// folder.
FileOutcome ShelveReplay(FileStore& files, const std::filesystem::path& folder,
                         const std::string& stamp, const std::string& text);

// Keeps `text` as record.replay in `folder` (made when missing), whole or not at all: a new
// file added whole, or the old one rewritten as the settings file is. Callers hold the settings
// file's lock, so that no other copy writes it meanwhile.
FileOutcome ShelveRecordReplay(FileStore& files, const std::filesystem::path& folder,
                               const std::string& text);

// Clears from `folder` what the copies of the program killed while they kept a replay left.
void TidyShelf(FileStore& files, const std::filesystem::path& folder);

}  // namespace stakblok
