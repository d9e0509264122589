/*
 * Checks that ReplaceFile swaps a file's content as a whole or leaves the old file as it was. It
 * returns 0 or an errno value, and it works through a fresh file beside the target that is renamed
 * into place. That is why the tests look at the folder's entries as well as the content: a
 * leftover fresh file is a failure too. The permission tests go through a helper that runs the
 * call as an unprivileged user.
 */
#include "persist/replace_file.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cerrno>
#include <iterator>
#include <vector>

#include "support/test_files.h"

namespace stakblok {
namespace {

namespace fs = std::filesystem;

const std::string kOldContent = " 0 , 2 , 0 , 10 , 135090 , 191 , 18 ,Korvash, 1854 , 3 \r\n";
// Three bytes shorter than kOldContent, so old bytes left at the end would show in a comparison.
const std::string kNewContent = " 5 , 1 , 60 , 12 , 200000 , 250 , 19 ,Ada, 2000 , 1 \r\n";

mode_t ModeOf(const fs::path& path) {
  struct stat status {};
  ::stat(path.c_str(), &status);
  // Keeps the permission bits and drops the file type, which st_mode also holds.
  return status.st_mode & 07777;
}

TEST(ReplaceFileTest, CreatesAMissingFileAndLeavesNothingElse) {
  TemporaryFolder folder;
  ASSERT_EQ(ReplaceFile(folder.DataFile(), kNewContent, WriteToSystem), 0);
  EXPECT_EQ(ReadBytes(folder.DataFile()), kNewContent);
  EXPECT_EQ(folder.Names(), std::set<std::string>{"stakblok.dat"});
}

TEST(ReplaceFileTest, ReplacesTheContentAndKeepsTheMode) {
  TemporaryFolder folder;
  WriteBytes(folder.DataFile(), kOldContent + "and more old bytes than the new line has");
  // The rename puts a new file in place of the old one, so the mode has to be carried over. 0600
  // is narrower than the mode files usually get on creation.
  fs::permissions(folder.DataFile(), fs::perms(0600));
  ASSERT_EQ(ReplaceFile(folder.DataFile(), kNewContent, WriteToSystem), 0);
  EXPECT_EQ(ReadBytes(folder.DataFile()), kNewContent);
  EXPECT_EQ(ModeOf(folder.DataFile()), 0600u);
  EXPECT_EQ(folder.Names(), std::set<std::string>{"stakblok.dat"});
}

TEST(ReplaceFileTest, FullDiskLeavesTheOldFileWhole) {
  // The disk fills before the first byte, after one byte, and one byte short of the end.
  for (const std::size_t room : {std::size_t{0}, std::size_t{1}, kNewContent.size() - 1}) {
    SCOPED_TRACE(room);
    TemporaryFolder folder;
    WriteBytes(folder.DataFile(), kOldContent);
    EXPECT_EQ(ReplaceFile(folder.DataFile(), kNewContent, FillingDisk(room)), ENOSPC);
    EXPECT_EQ(ReadBytes(folder.DataFile()), kOldContent);
    EXPECT_EQ(folder.Names(), std::set<std::string>{"stakblok.dat"});
  }
}

TEST(ReplaceFileTest, DoesNotWriteThroughALinkLeftWhereTheFreshFileGoes) {
  TemporaryFolder folder;
  WriteBytes(folder.DataFile(), kOldContent);
  const fs::path target = folder.Path() / "target";
  WriteBytes(target, "untouched");
  // Links at every name the fresh file could take: creating it must not follow any of them.
  std::vector<fs::path> links;
  // The fresh file's name holds the process id and an attempt number, so links are laid for
  // attempts 0 to 99 of this very process.
  for (int attempt = 0; attempt < 100; ++attempt) {
    links.push_back(folder.Path() / (".stakblok.dat." + std::to_string(::getpid()) + "-" +
                                     std::to_string(attempt) + ".tmp"));
    fs::create_symlink(target, links.back());
  }
  EXPECT_EQ(ReplaceFile(folder.DataFile(), kNewContent, WriteToSystem), 0);
  EXPECT_EQ(ReadBytes(target), "untouched");
  EXPECT_EQ(ReadBytes(folder.DataFile()), kNewContent);
  // The first name was freed and no link stands there afterwards, while the link's target keeps
  // its content.
  EXPECT_FALSE(fs::is_symlink(links.front()));
}

TEST(ReplaceFileTest, ClearsAFreshFileLeftByAnEarlierProcessWithTheSameId) {
  TemporaryFolder folder;
  WriteBytes(folder.DataFile(), kOldContent);
  // What a save cut short between creating its fresh file and the rename leaves behind.
  WriteBytes(folder.Path() / (".stakblok.dat." + std::to_string(::getpid()) + "-0.tmp"), "cut");
  ASSERT_EQ(ReplaceFile(folder.DataFile(), kNewContent, WriteToSystem), 0);
  EXPECT_EQ(ReadBytes(folder.DataFile()), kNewContent);
  // One entry remains, the data file, so the leftover with attempt number 0 is gone.
  EXPECT_EQ(std::distance(fs::directory_iterator(folder.Path()), fs::directory_iterator()), 1);
}

// The folder and the file belong to the unprivileged user; `folderMode` and `fileMode` decide
// what it may do.
std::optional<std::string> ReplaceAsUnprivileged(const TemporaryFolder& folder,
                                                 fs::perms folderMode, fs::perms fileMode) {
  // The content is written while access is still open, and the modes are set last because they may
  // forbid the steps before them.
  WriteBytes(folder.DataFile(), kOldContent);
  GiveToUnprivileged(folder.Path());
  GiveToUnprivileged(folder.DataFile());
  fs::permissions(folder.DataFile(), fileMode);
  fs::permissions(folder.Path(), folderMode);
  return RunUnprivileged([&folder] {
    // The error number goes back as text because the call may run in another process.
    return std::to_string(ReplaceFile(folder.DataFile(), kNewContent, WriteToSystem));
  });
}

// Renaming needs write permission on the folder and not on the file, so the system would allow
// this replacement. ReplaceFile has to refuse it itself.
TEST(ReplaceFileTest, RefusesAReadOnlyFileInAWritableFolder) {
  TemporaryFolder folder;
  const auto result = ReplaceAsUnprivileged(folder, fs::perms(0755), fs::perms(0444));
  // Without a value the routine did not run to its end, which says nothing about ReplaceFile.
  ASSERT_TRUE(result.has_value());
  EXPECT_EQ(*result, std::to_string(EACCES));
  EXPECT_EQ(ReadBytes(folder.DataFile()), kOldContent);
}

// The file is writable, but its folder takes no fresh file. ReplaceFile reports that instead of
// writing in place.
TEST(ReplaceFileTest, RefusesAReadOnlyFolder) {
  TemporaryFolder folder;
  const auto result = ReplaceAsUnprivileged(folder, fs::perms(0555), fs::perms(0644));
  ASSERT_TRUE(result.has_value());
  EXPECT_EQ(*result, std::to_string(EACCES));
  EXPECT_EQ(ReadBytes(folder.DataFile()), kOldContent);
  EXPECT_EQ(folder.Names(), std::set<std::string>{"stakblok.dat"});
}

}  // namespace
}  // namespace stakblok
