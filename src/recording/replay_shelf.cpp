#include "recording/replay_shelf.h"

#include "platform/file_store.h"
#include "platform/program_system.h"

#include <algorithm>
#include <system_error>
#include <tuple>
#include <utility>
#include <vector>

namespace stakblok {

namespace {

namespace fs = std::filesystem;

constexpr const char* kExtension = ".replay";
constexpr const char* kRecordName = "record.replay";
constexpr std::size_t kStampLength = 17;  // YYYY-MM-DD-HHMMSS
constexpr int kMostNamesTried = 1000;

bool IsDigit(char c) {
  return c >= '0' && c <= '9';
}

bool AllDigits(const std::string& text) {
  return !text.empty() && std::all_of(text.begin(), text.end(), IsDigit);
}

// The stamp and the number (1 for none) of a game's replay named STAMP[-N].replay.
struct ShelfName {
  std::string stamp;
  unsigned long number = 1;
  fs::path path;
};

bool ReadShelfName(const fs::path& path, ShelfName& name) {
  const std::string stem = Utf8FromPath(path.stem());
  if (path.extension() != kExtension || stem.size() < kStampLength) {
    return false;
  }
  const std::string stamp = stem.substr(0, kStampLength);
  for (std::size_t i = 0; i < kStampLength; ++i) {
    const bool dash = i == 4 || i == 7 || i == 10;
    if (dash ? stamp[i] != '-' : !IsDigit(stamp[i])) {
      return false;
    }
  }
  const std::string suffix = stem.substr(kStampLength);
  if (!suffix.empty() && (suffix[0] != '-' || !AllDigits(suffix.substr(1)) || suffix.size() > 8)) {
    return false;
  }
  name = ShelfName{stamp, suffix.empty() ? 1 : std::stoul(suffix.substr(1)), path};
  return true;
}

// Removes the oldest games' replays beyond kReplaysKept.
bool RemoveOldest(const fs::path& folder) {
  std::error_code error;
  std::vector<ShelfName> names;
  for (fs::directory_iterator entry(folder, error), end; !error && entry != end;
       entry.increment(error)) {
    if (ShelfName name; ReadShelfName(entry->path(), name)) {
      names.push_back(std::move(name));
    }
  }
  if (error) {
    return false;
  }
  std::sort(names.begin(), names.end(), [](const ShelfName& a, const ShelfName& b) {
    return std::tie(a.stamp, a.number) < std::tie(b.stamp, b.number);
  });
  bool removed = true;
  for (std::size_t i = 0; i + kReplaysKept < names.size(); ++i) {
    removed = fs::remove(names[i].path, error) && removed;
  }
  return removed;
}

// A name in `folder` no file has yet: STAMP.replay, else STAMP-2.replay, STAMP-3.replay, ...
fs::path FreeName(const fs::path& folder, const std::string& stamp) {
  for (int number = 1; number <= kMostNamesTried; ++number) {
    const std::string suffix = number == 1 ? "" : "-" + std::to_string(number);
    const fs::path path = folder / (stamp + suffix + kExtension);
    std::error_code error;
    if (fs::symlink_status(path, error).type() == fs::file_type::not_found) {
      return path;
    }
  }
  return {};
}

}  // namespace

fs::path ReplayFolder(const fs::path& dataFile) {
  return dataFile.parent_path() / "replays";
}

std::string ReplayStamp(const std::tm& began) {
  char stamp[32];
  std::strftime(stamp, sizeof stamp, "%Y-%m-%d-%H%M%S", &began);
  return stamp;
}

bool WriteWholeFile(const fs::path& file, const std::string& text) {
  return !SystemFileStore().RewriteFile(file, 0, [&text](const std::string&) { return text; });
}

bool ShelveReplay(const fs::path& folder, const std::string& stamp, const std::string& text,
                  bool setRecord) {
  try {
    std::error_code error;
    fs::create_directories(folder, error);
    const fs::path name = FreeName(folder, stamp);
    bool kept = !error && !name.empty() && WriteWholeFile(name, text);
    kept = RemoveOldest(folder) && kept;
    if (setRecord) {
      kept = WriteWholeFile(folder / kRecordName, text) && kept;
    }
    return kept;
  } catch (const std::exception&) {
    // Out of memory, or a name the system cannot take: the game goes on without its replay.
    return false;
  }
}

}  // namespace stakblok
