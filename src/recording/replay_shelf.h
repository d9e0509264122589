#pragma once

#include <cstddef>
#include <ctime>
#include <filesystem>
#include <string>

namespace stakblok {

// The replays of the last kReplaysKept games are kept, the oldest removed.
inline constexpr std::size_t kReplaysKept = 100;

// The folder of the replays: replays/ beside the settings-and-record file.
std::filesystem::path ReplayFolder(const std::filesystem::path& dataFile);

// The time a game began, as its replay is named: "YYYY-MM-DD-HHMMSS".
std::string ReplayStamp(const std::tm& began);

// Keeps a game's replay in `folder` (made when missing) as STAMP.replay, or STAMP-2.replay and
// so on when that name is taken, removes the oldest beyond kReplaysKept, and keeps it also as
// record.replay when the game set the record. Returns false when any of that failed; never
// throws, and touches nothing outside the folder.
bool ShelveReplay(const std::filesystem::path& folder, const std::string& stamp,
                  const std::string& text, bool setRecord);

// Writes `text` as the file whole or not at all, through the system's file store. False when
// that failed.
bool WriteWholeFile(const std::filesystem::path& file, const std::string& text);

}  // namespace stakblok
