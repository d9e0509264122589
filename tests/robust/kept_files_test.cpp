// The replays folder under the rules of the settings file: another user's links in a folder
// others may write to, and a run through sudo.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <set>
#include <string>

#include "platform/file_store.h"
#include "platform/posix/posix_file_store.h"
#include "recording/replay_shelf.h"
#include "support/posix_test_files.h"

namespace stakblok {
namespace {

namespace fs = std::filesystem;

// The sudo test passes this same number as text in SUDO_UID and SUDO_GID, so the three must change
// together.
constexpr uid_t kNobody = 65534;

bool RunningAsRoot() {
  return ::geteuid() == 0;
}

// Lists every entry, hidden ones included. A folder that does not exist makes the iterator throw,
// so an empty set means a folder that is there and holds nothing.
std::set<std::string> TemporaryFolderNames(const fs::path& folder) {
  std::set<std::string> names;
  for (const auto& entry : fs::directory_iterator(folder)) {
    names.insert(entry.path().filename().string());
  }
  return names;
}

// lstat reports on a link itself, not on its target. If the path is missing, the zeroed status
// stays and the answer is 0, which is root, so a file that was never made fails a comparison with
// kNobody.
uid_t OwnerOf(const fs::path& path) {
  struct stat status {};
  ::lstat(path.c_str(), &status);
  return status.st_uid;
}

// A folder only root may enter, with a record's replay and two games' replays in it.
struct RootsFolder {
  RootsFolder() {
    WriteBytes(folder.Path() / "record.replay", "root's record");
    WriteBytes(folder.Path() / "2026-01-01-000000.replay", "root's game");
    WriteBytes(folder.Path() / "2026-01-01-000001.replay", "root's game");
    fs::permissions(folder.Path(), fs::perms(0700));
  }
  std::set<std::string> Names() const { return folder.Names(); }
  TemporaryFolder folder;
};

TEST(KeptFilesTest, AReplaysLinkOfAnotherUserInAFolderOthersMayWriteIsRefusedAndSaysWhy) {
  if (!RunningAsRoot()) {
    GTEST_SKIP() << "making links of another user needs root";
  }
  const RootsFolder roots;
  const TemporaryFolder shared;
  const fs::path replays = shared.Path() / "replays";
  PlantAnothersLink(replays, roots.folder.Path());
  const FileOutcome game = ShelveReplay(SystemFileStore(), replays, "2026-12-22-210000", "game");
  const FileOutcome record = ShelveRecordReplay(SystemFileStore(), replays, "game");
  for (const FileOutcome& outcome : {game, record}) {
    // The loop body reads through the optional, so an outcome without a fault has to end the test
    // here.
    ASSERT_NE(outcome, std::nullopt);
    EXPECT_EQ(outcome->fault, FileFault::kAccessDenied);
    EXPECT_NE(outcome->detail.find("belongs to another user"), std::string::npos)
        << outcome->detail;
  }
  // The same three names show that no replay was added through the link and no older one was
  // removed.
  EXPECT_EQ(roots.Names(), (std::set<std::string>{"record.replay", "2026-01-01-000000.replay",
                                                  "2026-01-01-000001.replay"}));
  // A record written through the link would keep this name, so only the bytes can reveal it.
  EXPECT_EQ(ReadBytes(roots.folder.Path() / "record.replay"), "root's record");
}

TEST(KeptFilesTest, WhatRootMakesThroughSudoIsGivenToThePlayer) {
  if (!RunningAsRoot()) {
    GTEST_SKIP() << "only root can give files away";
  }
  const TemporaryFolder folder;
  ::setenv("SUDO_UID", "65534", 1);
  ::setenv("SUDO_GID", "65534", 1);
  const fs::path replays = folder.Path() / "replays";
  const FileOutcome game = ShelveReplay(SystemFileStore(), replays, "2026-12-22-210000", "game");
  const FileOutcome record = ShelveRecordReplay(SystemFileStore(), replays, "game");
  std::string bytes;
  // The test never writes the data file itself, yet its owner is checked below, so this read has
  // to leave one behind.
  const FileOutcome settings = SystemFileStore().ReadFile(folder.DataFile(), 100, bytes);
  ::unsetenv("SUDO_UID");
  ::unsetenv("SUDO_GID");
  // The checks wait until both variables are unset: a failing ASSERT returns at once and would
  // leave them set for later tests in the process.
  ASSERT_EQ(game, std::nullopt);
  ASSERT_EQ(record, std::nullopt);
  ASSERT_EQ(settings, std::nullopt);
  for (const fs::path& made : {replays, replays / "2026-12-22-210000.replay",
                               replays / "record.replay", folder.DataFile()}) {
    EXPECT_EQ(OwnerOf(made), kNobody) << made;
  }
}

TEST(KeptFilesTest, ACopyKilledWhileItKeepsAReplayLeavesNothingTheNextStartDoesNotClear) {
  const TemporaryFolder folder;
  const fs::path replays = folder.Path() / "replays";
  for (const bool record : {false, true}) {
    // The copy is killed in the middle of its write.
    const pid_t copy = ::fork();
    ASSERT_GE(copy, 0);
    if (copy == 0) {
      // For the four bytes of "game" handed over in one call, two reach the file. _exit then runs
      // no destructors, so the store cannot clean up after itself.
      PosixFileStore killed([](int fd, const char* data, std::size_t size) -> ssize_t {
        (void)!::write(fd, data, size / 2);
        ::_exit(0);
      });
      record ? ShelveRecordReplay(killed, replays, "game")
             : ShelveReplay(killed, replays, "2026-12-22-210000", "game");
      ::_exit(1);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(copy, &status, 0), copy);
    // Status 0 comes from the write hook; 1 means the shelving returned without reaching it.
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  }
  // One tidy follows both passes, so it must clear what the game's copy and the record's copy
  // left.
  TidyShelf(SystemFileStore(), replays);
  EXPECT_EQ(TemporaryFolderNames(replays), std::set<std::string>{});
}

}  // namespace
}  // namespace stakblok
