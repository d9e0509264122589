/*
 * Files finished games' replays in a real temporary folder and checks what the folder then holds,
 * by names and by contents. A call that succeeds returns std::nullopt; otherwise the outcome
 * carries a detail text. The cases cover the limit of a hundred games, clashing names, games
 * ending on several threads at once, leftover temporary files and paths that cannot be written.
 * The helpers make the dated names, fill a shelf with aged files and list a folder.
 */
#include "recording/replay_shelf.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "platform/file_store.h"
#include "support/file_identity.h"
#include "support/temporary_folder.h"
#include "support/test_files.h"

namespace stakblok {
namespace {

namespace fs = std::filesystem;

// The hour is fixed at 21 and both numbers are padded to two digits, so Stamp(1, 2) gives
// "2026-12-22-210102" and names of one day sort in order of time.
std::string Stamp(int minute, int second, const char* day = "2026-12-22") {
  char stamp[32];
  std::snprintf(stamp, sizeof stamp, "%s-21%02d%02d", day, minute, second);
  return stamp;
}

// Folders and dot files are listed too, so a comparison with the whole set also catches a
// temporary file left behind.
std::set<std::string> NamesIn(const fs::path& folder) {
  std::set<std::string> names;
  for (const auto& entry : fs::directory_iterator(folder)) {
    names.insert(entry.path().filename().string());
  }
  return names;
}

// `count` games' replays written `age` seconds ago and before, the first the oldest.
void ShelveOld(const fs::path& shelf, int count, const char* day, std::chrono::seconds age) {
  fs::create_directories(shelf);
  const auto now = fs::file_time_type::clock::now();
  for (int game = 0; game < count; ++game) {
    const fs::path file = shelf / (Stamp(game / 60, game % 60, day) + ".replay");
    WriteBytes(file, "old");
    // Set after the write, which would otherwise leave the present time. With 100 games and an age
    // of 60 s, game 0 dates from 160 s ago and game 99 from 61 s ago.
    fs::last_write_time(file, now - age - std::chrono::seconds(count - game));
  }
}

TEST(ReplayShelf, KeepsTheHundredGamesPlayedLastAndLeavesOtherFilesAlone) {
  // Named as played on the day or, by a clock that once ran ahead, in 2099: the time the files
  // were written decides, and the game just kept is never removed.
  for (const char* day : {"2026-12-22", "2099-01-01"}) {
    SCOPED_TRACE(day);
    const TemporaryFolder folder;
    const fs::path shelf = folder.Path() / "replays";
    ShelveOld(shelf, 100, day, std::chrono::seconds(60));
    WriteBytes(shelf / "notes.txt", "mine");
    // It ends in .replay but has no dated name, so it must neither be removed nor count as a game.
    WriteBytes(shelf / "0000-old.replay", "mine");
    ASSERT_EQ(ShelveReplay(SystemFileStore(), shelf, Stamp(59, 0), "new"), std::nullopt);
    const std::set<std::string> names = NamesIn(shelf);
    // The 100 old games and the new one make 101, of which the oldest goes; the 100 left and the
    // two other files make 102.
    EXPECT_EQ(names.size(), 102u);
    EXPECT_EQ(names.count(Stamp(0, 0, day) + ".replay"), 0u);
    EXPECT_EQ(names.count(Stamp(0, 1, day) + ".replay"), 1u);
    EXPECT_EQ(ReadBytes(shelf / (Stamp(59, 0) + ".replay")), "new");
    EXPECT_EQ(names.count("notes.txt") + names.count("0000-old.replay"), 2u);
    EXPECT_EQ(names.count("record.replay"), 0u);
  }
}

TEST(ReplayShelf, GamesOfOneSecondTakeNumberedNamesAndTheRecordItsOwn) {
  const TemporaryFolder folder;
  const fs::path shelf = folder.Path() / "replays";
  for (const char* game : {"first", "second", "third"}) {
    ASSERT_EQ(ShelveReplay(SystemFileStore(), shelf, Stamp(1, 2), game), std::nullopt);
  }
  // The shelf was not created beforehand: the first ShelveReplay made it. The record is a further
  // copy under a fixed name, so the third game is there twice.
  ASSERT_EQ(ShelveRecordReplay(SystemFileStore(), shelf, "third"), std::nullopt);
  EXPECT_EQ(NamesIn(shelf),
            (std::set<std::string>{Stamp(1, 2) + ".replay", Stamp(1, 2) + "-2.replay",
                                   Stamp(1, 2) + "-3.replay", "record.replay"}));
  EXPECT_EQ(ReadBytes(shelf / (Stamp(1, 2) + "-2.replay")), "second");
  EXPECT_EQ(ReadBytes(shelf / "record.replay"), "third");
}

TEST(ReplayShelf, GamesThatEndAtOnceAreEachKeptUnderANameOfTheirOwn) {
  constexpr int kCopies = 30;
  const TemporaryFolder folder;
  const fs::path shelf = folder.Path() / "replays";
  std::vector<std::thread> copies;
  // Sized before the threads start, so each writes its own element without a lock and nothing is
  // reallocated under them.
  std::vector<FileOutcome> outcomes(kCopies);
  for (int copy = 0; copy < kCopies; ++copy) {
    // The index is captured by value because the loop goes on changing it; what is captured by
    // reference outlives the joins below.
    copies.emplace_back([&, copy] {
      outcomes[copy] = ShelveReplay(SystemFileStore(), shelf, Stamp(3, 4), std::to_string(copy));
    });
  }
  for (std::thread& copy : copies) {
    copy.join();
  }
  // Which thread gets which numbered name is left to chance, so the games are told apart by their
  // contents.
  std::set<std::string> kept;
  for (const std::string& name : NamesIn(shelf)) {
    kept.insert(ReadBytes(shelf / name));
  }
  for (int copy = 0; copy < kCopies; ++copy) {
    EXPECT_EQ(outcomes[copy], std::nullopt) << outcomes[copy]->detail;
    EXPECT_EQ(kept.count(std::to_string(copy)), 1u) << copy;
  }
  EXPECT_EQ(NamesIn(shelf).size(), std::size_t{kCopies});
}

TEST(ReplayShelf, WhatKilledCopiesLeftIsClearedAndWhatARunningOneWritesIsNot) {
  const TemporaryFolder folder;
  const fs::path shelf = folder.Path() / "replays";
  TidyShelf(SystemFileStore(), shelf);
  EXPECT_FALSE(fs::exists(shelf)) << "tidying makes no folder";
  fs::create_directory(shelf);
  // No process has a number this high.
  WriteBytes(shelf / ("." + Stamp(5, 6) + ".replay.2147483600-0.tmp"), "cut");
  WriteBytes(shelf / ".record.replay.2147483600-3.tmp", "cut");
  // A hidden .tmp file without a replay's name and a process number is not the shelf's to delete.
  WriteBytes(shelf / ".notes.tmp", "the player's");
  // This test's own process is running, so its number marks a file still being written.
  WriteBytes(shelf / ("." + Stamp(5, 6) + ".replay." + std::to_string(CurrentProcess()) + "-0.tmp"),
             "being written");
  TidyShelf(SystemFileStore(), shelf);
  EXPECT_EQ(NamesIn(shelf),
            (std::set<std::string>{".notes.tmp", "." + Stamp(5, 6) + ".replay." +
                                                     std::to_string(CurrentProcess()) + "-0.tmp"}));
}

TEST(ReplayShelf, ANameTakenByAFolderOrAShelfThatIsAFileFailsWithoutThrowing) {
  const TemporaryFolder folder;
  WriteBytes(folder.Path() / "replays", "a file");
  const FileOutcome notAFolder =
      ShelveReplay(SystemFileStore(), folder.Path() / "replays", Stamp(0, 0), "game");
  // An assertion that ends the test, since the next line reads the detail of an outcome that must
  // exist.
  ASSERT_NE(notAFolder, std::nullopt);
  EXPECT_NE(notAFolder->detail.find(folder.Path().string()), std::string::npos);
  EXPECT_EQ(ReadBytes(folder.Path() / "replays"), "a file");
  const fs::path shelf = folder.Path() / "shelf";
  fs::create_directories(shelf / "record.replay");
  EXPECT_EQ(ShelveReplay(SystemFileStore(), shelf, Stamp(0, 0), "game"), std::nullopt);
  EXPECT_NE(ShelveRecordReplay(SystemFileStore(), shelf, "game"), std::nullopt);
  EXPECT_EQ(ReadBytes(shelf / (Stamp(0, 0) + ".replay")), "game");
  // The failed record leaves no temporary file behind, and the folder in its way stays.
  EXPECT_EQ(NamesIn(shelf), (std::set<std::string>{Stamp(0, 0) + ".replay", "record.replay"}));
}

TEST(ReplayShelf, IsBesideTheSettingsFile) {
  // A bare file name has no parent folder, so the result is relative.
  EXPECT_EQ(ReplayFolder("stakblok.dat"), fs::path("replays"));
  EXPECT_EQ(ReplayFolder("/home/ann/games/stakblok.dat"), fs::path("/home/ann/games/replays"));
}

}  // namespace
}  // namespace stakblok
