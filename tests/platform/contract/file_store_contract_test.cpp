// What every system's file store does alike, run against the store of the system the tests are
// built for (posix/ and windows/ hold what only one system has: links, owners and permissions;
// names beyond ASCII and other programs' handles).
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <thread>
#include <vector>

#include "contract/store_under_test.h"
#include "support/file_identity.h"
#include "support/test_files.h"

namespace stakblok {
namespace {

namespace fs = std::filesystem;

NameFor Names(const std::string& stem) {
  return [stem](int attempt) {
    return attempt < 3 ? stem + (attempt == 0 ? "" : "-" + std::to_string(attempt + 1)) + ".replay"
                       : "";
  };
}

TEST(FileStoreContract, AMissingFileIsCreatedEmptyByAReadAndLeftMissingByAReadOfOneThatExists) {
  TemporaryFolder folder;
  // Both start with the wrong value, so the results below must have been written by the store and
  // not left over.
  std::string bytes = "stale";
  bool found = true;
  ASSERT_EQ(StoreUnderTest()->ReadExistingFile(folder.DataFile(), kLimit, bytes, found),
            std::nullopt);
  EXPECT_FALSE(found);
  EXPECT_EQ(folder.Names(), std::set<std::string>{});
  // The plain read creates the missing file, while the read of an existing one above reported it
  // through found and left the folder empty.
  ASSERT_EQ(Read(folder.DataFile(), bytes), std::nullopt);
  EXPECT_EQ(bytes, "");
  EXPECT_EQ(folder.Names(), std::set<std::string>{"stakblok.dat"});
  WriteBytes(folder.DataFile(), kOldContent);
  ASSERT_EQ(StoreUnderTest()->ReadExistingFile(folder.DataFile(), kLimit, bytes, found),
            std::nullopt);
  EXPECT_TRUE(found);
  EXPECT_EQ(bytes, kOldContent);
}

TEST(FileStoreContract, ARewriteSeesTheStoredBytesAndPutsAFreshFileInPlace) {
  TemporaryFolder folder;
  // The old content is longer than the new, so old bytes left behind by an overwrite without
  // truncation would show up in the comparison.
  WriteBytes(folder.DataFile(), kOldContent + "and more old bytes than the new line has");
  const auto identity = FileIdentity(folder.DataFile());
  std::string seen;
  ASSERT_EQ(StoreUnderTest()->RewriteFile(folder.DataFile(), kLimit,
                                          [&seen](const std::string& stored) {
                                            seen = stored;
                                            return kNewContent;
                                          }),
            std::nullopt);
  EXPECT_EQ(seen, kOldContent + "and more old bytes than the new line has");
  EXPECT_EQ(ReadBytes(folder.DataFile()), kNewContent);
  // A new identity means the content went to another file that then took the name, so the old file
  // was not overwritten in place.
  EXPECT_NE(FileIdentity(folder.DataFile()), identity) << "not a fresh file put in place";
  EXPECT_EQ(folder.Names(), std::set<std::string>{"stakblok.dat"});
}

TEST(FileStoreContract, ContentEqualToTheFileWritesNothingEvenOnAFullDisk) {
  TemporaryFolder folder;
  WriteBytes(folder.DataFile(), kOldContent);
  const auto identity = FileIdentity(folder.DataFile());
  // The disk has room for 0 bytes, so this can succeed only if nothing is written. The unchanged
  // identity shows that no fresh file took the name either.
  EXPECT_EQ(Replace(folder.DataFile(), kOldContent, 0), std::nullopt);
  EXPECT_EQ(FileIdentity(folder.DataFile()), identity);
  EXPECT_EQ(ReadBytes(folder.DataFile()), kOldContent);
}

TEST(FileStoreContract, AReadStopsAtTheLimit) {
  TemporaryFolder folder;
  WriteBytes(folder.DataFile(), "head");
  // Growing the file fills it with zero bytes, to four times the limit.
  fs::resize_file(folder.DataFile(), 4 * kLimit);
  std::string bytes;
  ASSERT_EQ(Read(folder.DataFile(), bytes), std::nullopt);
  EXPECT_EQ(bytes.size(), kLimit);
  // The length is given because a string built from the literal alone would stop at the zero byte.
  EXPECT_EQ(bytes.substr(0, 5), std::string("head\0", 5));
}

TEST(FileStoreContract, AFullDiskLeavesTheOldFileWholeAndSaysSo) {
  // The disk fills at once, after the first byte, and one byte short of the full content. The last
  // case catches a short write that is taken for a complete one.
  for (const std::size_t room : {std::size_t{0}, std::size_t{1}, kNewContent.size() - 1}) {
    SCOPED_TRACE(room);
    TemporaryFolder folder;
    WriteBytes(folder.DataFile(), kOldContent);
    const FileOutcome error = Replace(folder.DataFile(), kNewContent, room);
    ASSERT_TRUE(error.has_value());
    EXPECT_EQ(error->fault, FileFault::kDiskFull) << error->detail;
    // The detail has to name the place of the failure, so it is searched for the name of the
    // test's folder.
    EXPECT_NE(error->detail.find(folder.Path().filename().string()), std::string::npos)
        << error->detail;
    EXPECT_EQ(ReadBytes(folder.DataFile()), kOldContent);
    EXPECT_EQ(folder.Names(), std::set<std::string>{"stakblok.dat"});
  }
}

TEST(FileStoreContract, AFailedFirstWriteLeavesNoFileButOneAnotherCopyCreated) {
  TemporaryFolder folder;
  EXPECT_TRUE(Replace(folder.DataFile(), kNewContent, 1).has_value());
  EXPECT_EQ(folder.Names(), std::set<std::string>{});
  // An empty file may have been created by another copy of the program, so a failed write must not
  // remove it, although it removes what it made itself.
  WriteBytes(folder.DataFile(), "");
  EXPECT_TRUE(Replace(folder.DataFile(), kNewContent, 1).has_value());
  EXPECT_EQ(folder.Names(), std::set<std::string>{"stakblok.dat"});
}

TEST(FileStoreContract, FreshFilesLeftByCutShortSavesAreClearedByTheNextRead) {
  TemporaryFolder folder;
  WriteBytes(folder.DataFile(), kOldContent);
  WriteBytes(folder.Path() / ".stakblok.dat.99999-0.tmp", "cut");
  WriteBytes(folder.Path() / ".stakblok.dat.1-7.tmp", "half a li");
  // Shares the beginning of the name with the leftovers but lacks the numbers and the .tmp ending,
  // so the clearing must pass it by.
  WriteBytes(folder.Path() / ".stakblok.dat.notes", "the player's own");
  std::string bytes;
  ASSERT_EQ(Read(folder.DataFile(), bytes), std::nullopt);
  EXPECT_EQ(bytes, kOldContent);
  EXPECT_EQ(folder.Names(), (std::set<std::string>{"stakblok.dat", ".stakblok.dat.notes"}));
}

TEST(FileStoreContract, AFolderWhereAFileIsMeantIsRefusedAndLeftAsItIs) {
  TemporaryFolder folder;
  fs::create_directory(folder.DataFile());
  std::string bytes;
  for (const FileOutcome& outcome :
       {Read(folder.DataFile(), bytes), Replace(folder.DataFile(), kNewContent)}) {
    ASSERT_NE(outcome, std::nullopt);
    EXPECT_EQ(outcome->fault, FileFault::kAccessDenied) << outcome->detail;
  }
  // Neither call may put a file of its own inside the folder.
  EXPECT_TRUE(fs::is_empty(folder.DataFile()));
}

TEST(FileStoreContract, RewritesAtOnceTakeTurnsAndSeeEachOthersResults) {
  constexpr int kCopies = 3;
  constexpr int kRounds = 40;
  TemporaryFolder folder;
  WriteBytes(folder.DataFile(), "0");
  std::vector<std::thread> copies;
  for (int copy = 0; copy < kCopies; ++copy) {
    copies.emplace_back([&folder] {
      // Each thread has its own store, so the turns must not depend on sharing one store object.
      const auto store = StoreUnderTest();
      for (int round = 0; round < kRounds; ++round) {
        const FileOutcome outcome = store->RewriteFile(
            folder.DataFile(), kLimit,
            [](const std::string& stored) { return std::to_string(std::stoi(stored) + 1); });
        // The detail is read only when the check fails, and then the outcome holds an error.
        EXPECT_EQ(outcome, std::nullopt) << outcome->detail;
      }
    });
  }
  for (std::thread& copy : copies) {
    copy.join();
  }
  EXPECT_EQ(ReadBytes(folder.DataFile()), std::to_string(kCopies * kRounds));
  EXPECT_EQ(folder.Names(), std::set<std::string>{"stakblok.dat"});
}

TEST(FileStoreContract, FoldersAreMadeWithThoseAboveThemAndAFileInTheWayIsRefused) {
  TemporaryFolder folder;
  const auto store = StoreUnderTest();
  ASSERT_EQ(store->MakeFolder(folder.Path() / "config" / "stakblok"), std::nullopt);
  EXPECT_TRUE(fs::is_directory(folder.Path() / "config" / "stakblok"));
  // Asking for a folder that is already there is no error, so callers need not look first.
  EXPECT_EQ(store->MakeFolder(folder.Path() / "config" / "stakblok"), std::nullopt);
  WriteBytes(folder.Path() / "plain", "a file");
  const FileOutcome inTheWay = store->MakeFolder(folder.Path() / "plain");
  ASSERT_NE(inTheWay, std::nullopt);
  // A plain file higher up in the path is refused too, and the file keeps its content.
  EXPECT_NE(store->MakeFolder(folder.Path() / "plain" / "below"), std::nullopt);
  EXPECT_EQ(ReadBytes(folder.Path() / "plain"), "a file");
}

TEST(FileStoreContract, AnAddedFileTakesTheFirstFreeNameAndNeverReplacesOne) {
  TemporaryFolder folder;
  const auto store = StoreUnderTest();
  WriteBytes(folder.Path() / "game.replay", "another copy's");
  fs::path added;
  // The name game.replay is taken, so the file goes to game-2.replay and added reports where it
  // went.
  ASSERT_EQ(store->AddFile(folder.Path(), Names("game"), "mine", added), std::nullopt);
  EXPECT_EQ(added, folder.Path() / "game-2.replay");
  ASSERT_EQ(store->AddFile(folder.Path(), Names("game"), "mine too", added), std::nullopt);
  EXPECT_EQ(ReadBytes(folder.Path() / "game-3.replay"), "mine too");
  // The three names are taken by now and the fourth attempt gives an empty one, so the call fails
  // instead of replacing a file.
  EXPECT_NE(store->AddFile(folder.Path(), Names("game"), "no name left", added), std::nullopt);
  EXPECT_EQ(ReadBytes(folder.Path() / "game.replay"), "another copy's");
  EXPECT_EQ(folder.Names(),
            (std::set<std::string>{"game.replay", "game-2.replay", "game-3.replay"}));
  // A store whose disk has no room: the name full.replay is free, but the failed write must not
  // leave it behind.
  EXPECT_NE(StoreUnderTest(0)->AddFile(folder.Path(), Names("full"), "disk", added), std::nullopt);
  EXPECT_EQ(folder.Names().size(), 3u) << "a failed write leaves nothing";
}

TEST(FileStoreContract, AFolderListsItsPlainFilesWithTheirTimesAndLosesTheOnesRemoved) {
  TemporaryFolder folder;
  const auto store = StoreUnderTest();
  WriteBytes(folder.Path() / "older", "1");
  // Set back by an hour so that the order of the times does not depend on how finely the file
  // system records them.
  fs::last_write_time(folder.Path() / "older",
                      fs::last_write_time(folder.Path() / "older") - std::chrono::hours(1));
  WriteBytes(folder.Path() / "newer", "2");
  fs::create_directory(folder.Path() / "a folder");
  std::vector<FolderEntry> entries;
  ASSERT_EQ(store->ListFolder(folder.Path(), entries), std::nullopt);
  // The folder inside is not listed, which leaves the two plain files.
  ASSERT_EQ(entries.size(), 2u);
  // The listing promises no order, so the entries are sorted by time before they are checked.
  std::sort(entries.begin(), entries.end(),
            [](const FolderEntry& a, const FolderEntry& b) { return a.modified < b.modified; });
  EXPECT_EQ(entries[0].name, "older");
  EXPECT_EQ(entries[1].name, "newer");
  EXPECT_EQ(store->RemoveFile(folder.Path() / "older"), std::nullopt);
  EXPECT_EQ(store->RemoveFile(folder.Path() / "older"), std::nullopt) << "gone is no error";
  EXPECT_EQ(folder.Names(), (std::set<std::string>{"newer", "a folder"}));
  // Listing a missing folder is an error, whereas clearing leftovers in one, in the next test, is
  // not.
  EXPECT_NE(store->ListFolder(folder.Path() / "none", entries), std::nullopt);
}

TEST(FileStoreContract, LeftoversOfWritersThatNoLongerRunAreClearedAndThoseOfLivingOnesKept) {
  TemporaryFolder folder;
  const auto store = StoreUnderTest();
  EXPECT_EQ(store->ClearLeftovers(folder.Path() / "none"), std::nullopt);
  // The number in a leftover's name is that of the process that wrote it. The test's own process
  // is running, so this file must count as still being written and stay.
  const std::string living = ".game.replay." + std::to_string(CurrentProcess()) + "-0.tmp";
  // The test relies on no running process having this number.
  WriteBytes(folder.Path() / ".game.replay.2147483600-0.tmp", "cut");
  WriteBytes(folder.Path() / living, "being written");
  WriteBytes(folder.Path() / "game.replay", "kept");
  ASSERT_EQ(store->ClearLeftovers(folder.Path()), std::nullopt);
  EXPECT_EQ(folder.Names(), (std::set<std::string>{living, "game.replay"}));
}

}  // namespace
}  // namespace stakblok
