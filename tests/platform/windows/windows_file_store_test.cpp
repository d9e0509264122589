// What only Windows' own file system has (the rest is the contract every store keeps,
// contract/): UTF-16 paths, read-only files, and a file that another program (an indexer, a
// virus scanner) holds open.
#include "platform/windows/windows_file_store.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <chrono>
#include <set>
#include <string>
#include <thread>

#include "contract/store_under_test.h"
#include "support/file_identity.h"
#include "support/test_files.h"

namespace stakblok {
namespace {

namespace fs = std::filesystem;

// Only the last path component is turned into a narrow string, so a folder with letters beyond the
// ANSI code page can be listed as long as the names in it are plain.
std::set<std::string> NamesIn(const fs::path& folder) {
  std::set<std::string> names;
  for (const auto& entry : fs::directory_iterator(folder)) {
    names.insert(entry.path().filename().string());
  }
  return names;
}

// Holds `path` open as an indexer does, sharing reading and writing but not deleting or
// renaming, until Release (or the end).
class OtherProgramsHandle {
 public:
  // Without FILE_SHARE_DELETE, Windows refuses to delete or rename the file until the handle is
  // closed. OPEN_EXISTING creates nothing: for a missing file the handle is INVALID_HANDLE_VALUE,
  // which is why the tests assert IsOpen() first.
  explicit OtherProgramsHandle(const fs::path& path)
      : handle_(CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                            OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr)) {}
  ~OtherProgramsHandle() { Release(); }
  OtherProgramsHandle(const OtherProgramsHandle&) = delete;
  OtherProgramsHandle& operator=(const OtherProgramsHandle&) = delete;

  bool IsOpen() const { return handle_ != INVALID_HANDLE_VALUE; }
  // Closing resets the handle, so a second call, such as the destructor's after an early release,
  // does nothing. handle_ has no lock: a thread that calls this must be joined before the object
  // is used or destroyed elsewhere.
  void Release() {
    if (IsOpen()) {
      CloseHandle(handle_);
      handle_ = INVALID_HANDLE_VALUE;
    }
  }

 private:
  HANDLE handle_;
};

TEST(WindowsFileStoreTest, AFolderWithLettersBeyondAsciiHoldsTheFileWithItsCrLf) {
  TemporaryFolder temporary;
  const fs::path folder = temporary.Path() / fs::path(L"Jeux d\u00e9j\u00e0 \u4e2d\u6587");
  ASSERT_TRUE(fs::create_directory(folder));
  const fs::path file = folder / "stakblok.dat";
  // Starts non-empty to show that Read replaces the string's old content even when the file is new
  // and empty.
  std::string bytes = "stale";
  ASSERT_EQ(Read(file, bytes), std::nullopt);
  EXPECT_EQ(bytes, "");
  EXPECT_TRUE(fs::is_regular_file(file)) << "a read creates the missing file";
  ASSERT_EQ(Replace(file, kOldContent), std::nullopt);
  ASSERT_EQ(Read(file, bytes), std::nullopt);
  EXPECT_EQ(bytes, kOldContent);
  EXPECT_EQ(ReadBytes(file), kOldContent);
  EXPECT_EQ(NamesIn(folder), std::set<std::string>{"stakblok.dat"});
}

TEST(WindowsFileStoreTest, AReadOnlyFileIsRefusedAndLeftAsItIs) {
  TemporaryFolder folder;
  WriteBytes(folder.DataFile(), kOldContent);
  ASSERT_TRUE(SetFileAttributesW(folder.DataFile().c_str(), FILE_ATTRIBUTE_READONLY));
  const FileOutcome readOnly = Replace(folder.DataFile(), kNewContent);
  // The attribute goes before the first ASSERT, which would leave the test at once: Windows does
  // not delete a read-only file, so the temporary folder could not be cleared.
  SetFileAttributesW(folder.DataFile().c_str(), FILE_ATTRIBUTE_NORMAL);
  ASSERT_NE(readOnly, std::nullopt);
  EXPECT_EQ(readOnly->fault, FileFault::kAccessDenied) << readOnly->detail;
  EXPECT_EQ(ReadBytes(folder.DataFile()), kOldContent);
  EXPECT_EQ(folder.Names(), std::set<std::string>{"stakblok.dat"});
}

TEST(WindowsFileStoreTest, ASaveWaitsForAnotherProgramThatHoldsTheFileForAMoment) {
  TemporaryFolder folder;
  WriteBytes(folder.DataFile(), kOldContent);
  OtherProgramsHandle other(folder.DataFile());
  ASSERT_TRUE(other.IsOpen());
  // Replace is called without waiting for this thread, so while the file is held for these 300 ms
  // the save succeeds only if it keeps trying.
  std::thread release([&other] {
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    other.Release();
  });
  const FileOutcome outcome = Replace(folder.DataFile(), kNewContent);
  release.join();
  // The message after << is evaluated only when the check fails, which is when outcome holds a
  // value to dereference.
  EXPECT_EQ(outcome, std::nullopt) << outcome->detail;
  EXPECT_EQ(ReadBytes(folder.DataFile()), kNewContent);
  EXPECT_EQ(folder.Names(), std::set<std::string>{"stakblok.dat"});
}

TEST(WindowsFileStoreTest, AFileHeldOpenThroughoutIsRefusedAndKeptWhole) {
  TemporaryFolder folder;
  WriteBytes(folder.DataFile(), kOldContent);
  FileOutcome outcome;
  {
    OtherProgramsHandle other(folder.DataFile());
    ASSERT_TRUE(other.IsOpen());
    // Nobody lets go of the file during this call, so Replace has to give up after a bounded wait
    // for the test to end.
    outcome = Replace(folder.DataFile(), kNewContent);
  }
  ASSERT_NE(outcome, std::nullopt);
  EXPECT_EQ(outcome->fault, FileFault::kAccessDenied) << outcome->detail;
  EXPECT_EQ(ReadBytes(folder.DataFile()), kOldContent);
  EXPECT_EQ(folder.Names(), std::set<std::string>{"stakblok.dat"});
}

}  // namespace
}  // namespace stakblok
