/*
 * Drives ShelveReplay against real temporary folders and judges it by the names and bytes left on
 * disk and by the bool it returns. Stamp builds the time part of a file name, and NamesIn reads
 * the folder back as a set, so directory order does not matter. The tests that write use a
 * temporary folder of their own, so none depends on another's files.
 */
#include "recording/replay_shelf.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <set>
#include <string>

#include "support/temporary_folder.h"
#include "support/test_files.h"

namespace stakblok {
namespace {

namespace fs = std::filesystem;

// Minute and second are padded to two digits, so names sort in time order: Stamp(1, 2) ends in
// 210102.
std::string Stamp(int minute, int second) {
  char stamp[32];
  std::snprintf(stamp, sizeof stamp, "2026-12-22-21%02d%02d", minute, second);
  return stamp;
}

std::set<std::string> NamesIn(const fs::path& folder) {
  std::set<std::string> names;
  for (const auto& entry : fs::directory_iterator(folder)) {
    names.insert(entry.path().filename().string());
  }
  return names;
}

TEST(ReplayShelf, KeepsTheNewestHundredGamesAndLeavesOtherFilesAlone) {
  const TemporaryFolder folder;
  const fs::path shelf = folder.Path() / "replays";
  fs::create_directory(shelf);
  for (int game = 0; game < 100; ++game) {
    WriteBytes(shelf / (Stamp(game / 60, game % 60) + ".replay"), "old");
  }
  WriteBytes(shelf / "notes.txt", "mine");
  // Sorts before every stamp, so pruning by extension and name order alone would delete it first.
  WriteBytes(shelf / "0000-old.replay", "mine");
  ASSERT_TRUE(ShelveReplay(shelf, Stamp(59, 0), "new", false));
  const std::set<std::string> names = NamesIn(shelf);
  // 100 old games and the new one make 101, the oldest goes, and the two foreign files stay: 102.
  EXPECT_EQ(names.size(), 102u);
  EXPECT_EQ(names.count(Stamp(0, 0) + ".replay"), 0u);
  EXPECT_EQ(names.count(Stamp(0, 1) + ".replay"), 1u);
  EXPECT_EQ(ReadBytes(shelf / (Stamp(59, 0) + ".replay")), "new");
  EXPECT_EQ(names.count("notes.txt") + names.count("0000-old.replay"), 2u);
  EXPECT_EQ(names.count("record.replay"), 0u);
}

TEST(ReplayShelf, GamesOfOneSecondTakeNumberedNamesAndTheRecordItsOwn) {
  const TemporaryFolder folder;
  const fs::path shelf = folder.Path() / "replays";
  // The shelf folder does not exist yet; the first call has to create it.
  ASSERT_TRUE(ShelveReplay(shelf, Stamp(1, 2), "first", true));
  ASSERT_TRUE(ShelveReplay(shelf, Stamp(1, 2), "second", false));
  ASSERT_TRUE(ShelveReplay(shelf, Stamp(1, 2), "third", true));
  EXPECT_EQ(NamesIn(shelf),
            (std::set<std::string>{Stamp(1, 2) + ".replay", Stamp(1, 2) + "-2.replay",
                                   Stamp(1, 2) + "-3.replay", "record.replay"}));
  EXPECT_EQ(ReadBytes(shelf / (Stamp(1, 2) + "-2.replay")), "second");
  EXPECT_EQ(ReadBytes(shelf / "record.replay"), "third");
}

TEST(ReplayShelf, ANameTakenByAFolderOrAShelfThatIsAFileFailsWithoutThrowing) {
  const TemporaryFolder folder;
  WriteBytes(folder.Path() / "replays", "a file");
  EXPECT_FALSE(ShelveReplay(folder.Path() / "replays", Stamp(0, 0), "game", true));
  EXPECT_EQ(ReadBytes(folder.Path() / "replays"), "a file");
  const fs::path shelf = folder.Path() / "shelf";
  fs::create_directories(shelf / "record.replay");
  EXPECT_FALSE(ShelveReplay(shelf, Stamp(0, 0), "game", true));
  // The game's own file is written even though the record's name is blocked, so false does not
  // mean that nothing was kept.
  EXPECT_EQ(ReadBytes(shelf / (Stamp(0, 0) + ".replay")), "game");
  EXPECT_EQ(NamesIn(shelf), (std::set<std::string>{Stamp(0, 0) + ".replay", "record.replay"}));
}

TEST(ReplayShelf, IsBesideTheSettingsFile) {
  EXPECT_EQ(ReplayFolder("stakblok.dat"), fs::path("replays"));
  EXPECT_EQ(ReplayFolder("/home/ann/games/stakblok.dat"), fs::path("/home/ann/games/replays"));
}

}  // namespace
}  // namespace stakblok
