/*
 * Keeps replays as files in one folder. ShelveReplay adds a game's replay under a name made from
 * its starting time, then thins out the older ones; ShelveRecordReplay keeps a single file beside
 * them under a fixed name. Both make the folder first and turn exceptions into a FileOutcome, so
 * callers have one kind of failure to handle.
 */
#include "recording/replay_shelf.h"

#include "platform/program_system.h"

#include <algorithm>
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

// Whether `name` is that of a game's replay, STAMP[-N].replay.
bool IsGameReplay(const std::string& name) {
  // The fixed-name record.replay is no game's replay by this test, since its stem "record" is
  // shorter than a stamp; that spares it from RemoveOldest.
  const fs::path path(name);
  const std::string stem = path.stem().string();
  if (path.extension() != kExtension || stem.size() < kStampLength) {
    return false;
  }
  for (std::size_t i = 0; i < kStampLength; ++i) {
    const bool dash = i == 4 || i == 7 || i == 10;
    if (dash ? stem[i] != '-' : !IsDigit(stem[i])) {
      return false;
    }
  }
  const std::string suffix = stem.substr(kStampLength);
  // A dash and at most seven digits may follow the stamp: "-2" passes, a lone "-" does not.
  return suffix.empty() || (suffix[0] == '-' && AllDigits(suffix.substr(1)) && suffix.size() <= 8);
}

// Removes the games' replays beyond kReplaysKept written longest ago, sparing `kept`.
FileOutcome RemoveOldest(FileStore& files, const fs::path& folder, const fs::path& kept) {
  std::vector<FolderEntry> entries;
  if (FileOutcome error = files.ListFolder(folder, entries)) {
    return error;
  }
  std::erase_if(entries, [&kept](const FolderEntry& entry) {
    return !IsGameReplay(entry.name) || entry.name == kept.filename().string();
  });
  // Newest first; files of the same time are ordered by name, so that the choice of what goes does
  // not vary.
  std::sort(entries.begin(), entries.end(), [](const FolderEntry& a, const FolderEntry& b) {
    return std::tie(a.modified, a.name) > std::tie(b.modified, b.name);
  });
  FileOutcome outcome;
  // The kept replay is not in the list but counts towards the 100: with 100 others, only index 99
  // goes, leaving 99 and the kept one.
  for (std::size_t i = kReplaysKept - 1; i < entries.size(); ++i) {
    // A file that cannot be removed does not stop the others; the first error is the one given.
    if (FileOutcome error = files.RemoveFile(folder / entries[i].name); error && !outcome) {
      outcome = error;
    }
  }
  return outcome;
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

FileOutcome ShelveReplay(FileStore& files, const fs::path& folder, const std::string& stamp,
                         const std::string& text) {
  try {
    if (FileOutcome error = files.MakeFolder(folder)) {
      return error;
    }
    // Attempt 0 gives STAMP.replay, attempt 1 gives STAMP-2.replay.
    const NameFor nameFor = [&stamp](int attempt) -> std::string {
      if (attempt >= kMostNamesTried) {
        return "";
      }
      return stamp + (attempt == 0 ? "" : "-" + std::to_string(attempt + 1)) + kExtension;
    };
    fs::path added;
    if (FileOutcome error = files.AddFile(folder, nameFor, text, added)) {
      return error;
    }
    // The new replay is already in the folder here, so an error from this step does not mean that
    // it was lost.
    return RemoveOldest(files, folder, added);
  } catch (const std::exception& problem) {
    // Out of memory, or a name the system cannot take: the game goes on without its replay.
    return FileError{FileFault::kDeviceError, problem.what()};
  }
}

FileOutcome ShelveRecordReplay(FileStore& files, const fs::path& folder, const std::string& text) {
  try {
    if (FileOutcome error = files.MakeFolder(folder)) {
      return error;
    }
    std::string nothing;
    bool found = false;
    if (FileOutcome error = files.ReadExistingFile(folder / kRecordName, 0, nothing, found)) {
      return error;
    }
    if (!found) {
      // Added whole, so that a copy killed meanwhile leaves no empty record.replay behind.
      fs::path added;
      const NameFor once = [](int attempt) { return attempt == 0 ? kRecordName : ""; };
      return files.AddFile(folder, once, text, added);
    }
    // The old content is ignored and replaced as a whole.
    return files.RewriteFile(folder / kRecordName, 0, [&text](const std::string&) { return text; });
  } catch (const std::exception& problem) {
    return FileError{FileFault::kDeviceError, problem.what()};
  }
}

void TidyShelf(FileStore& files, const fs::path& folder) {
  try {
    files.ClearLeftovers(folder);
  } catch (const std::exception&) {
    // What is left is cleared at another start.
  }
}

}  // namespace stakblok
