// The settings file on Windows' own file system: UTF-16 paths, read-only files, and a file that
// another program (an indexer, a virus scanner) holds open while the game saves.
#include <windows.h>

#include <gtest/gtest.h>

#include <cerrno>
#include <chrono>
#include <fstream>
#include <iterator>
#include <thread>

#include "persist/data_file.h"
#include "persist/data_file_writer.h"
#include "platform/text_encoding.h"
#include "support/scenario.h"

namespace stakblok {
namespace {

namespace fs = std::filesystem;

const std::string kLine = " 4 , 1 , 120 , 12 , 5000 , 40 , 6 ,Bo Ek, 300 , 2 \r\n";
// What LoadAndSave must leave of kLine: the level goes from 4 to 7 and the other fields stay.
const std::string kSavedLine = " 7 , 1 , 120 , 12 , 5000 , 40 , 6 ,Bo Ek, 300 , 2 \r\n";

std::string ReadAll(const fs::path& path) {
  // Binary mode keeps CR LF as two bytes. In text mode Windows would turn it into a single LF and
  // hide a wrong line end.
  std::ifstream file(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(file), {});
}

void WriteAll(const fs::path& path, const std::string& bytes) {
  // The temporary stream closes at the end of the statement, so the bytes are written and the file
  // is free before the caller goes on. Binary mode keeps "\r\n" from becoming "\r\r\n".
  std::ofstream(path, std::ios::binary) << bytes;
}

// Loads the file, changes the level to 7 and saves it.
void LoadAndSave(Program& program) {
  LoadDataFile(program);
  program.options.level = 7;
  SaveDataFile(program);
}

// The names in the file's folder, which holds the file alone when no fresh file is left over.
std::vector<std::string> NamesBeside(const fs::path& file) {
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(file.parent_path())) {
    names.push_back(entry.path().filename().string());
  }
  return names;
}

// Holds `path` open as an indexer does, sharing reading and writing but not deleting or
// renaming, until Release (or the end).
class OtherProgramsHandle {
 public:
  explicit OtherProgramsHandle(const fs::path& path)
      : handle_(CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                            OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr)) {}
  ~OtherProgramsHandle() { Release(); }
  // A copy would close the same handle a second time.
  OtherProgramsHandle(const OtherProgramsHandle&) = delete;
  OtherProgramsHandle& operator=(const OtherProgramsHandle&) = delete;

  bool IsOpen() const { return handle_ != INVALID_HANDLE_VALUE; }
  void Release() {
    if (IsOpen()) {
      CloseHandle(handle_);
      // Marks the handle as closed, so the destructor does nothing after an earlier Release.
      handle_ = INVALID_HANDLE_VALUE;
    }
  }

 private:
  HANDLE handle_;
};

TEST(WindowsFilesTest, FolderWithLettersBeyondAsciiIsReadAndWrittenWithItsCrLf) {
  Scenario scenario;
  const fs::path folder =
      scenario.DataFile().parent_path() / fs::path(L"Jeux d\u00e9j\u00e0 \u4e2d\u6587");
  ASSERT_TRUE(fs::create_directory(folder));
  const fs::path file = folder / "stakblok.dat";
  WriteAll(file, kLine);
  ASSERT_EQ(scenario.Run(
                [&file](Program& program) {
                  // Must be set before the load, so that both load and save use the file in the
                  // new folder and not the scenario's own.
                  program.dataFile = file;
                  LoadAndSave(program);
                },
                10),
            Scenario::Ending::kReturned);
  EXPECT_EQ(ReadAll(file), kSavedLine);
  EXPECT_EQ(NamesBeside(file), std::vector<std::string>{"stakblok.dat"});
}

TEST(WindowsFilesTest, MissingFileIsCreatedEmptyThenWrittenWhole) {
  Scenario scenario;
  ASSERT_EQ(scenario.Run(LoadAndSave, 10), Scenario::Ending::kReturned);
  // The load creates an empty file and sets the defaults, then the save writes them with the level
  // changed to 7.
  EXPECT_EQ(scenario.FileBytes(), " 7 , 2 , 0 , 10 , 135090 , 191 , 18 ,Korvash, 1854 , 3 \r\n");
}

TEST(WindowsFilesTest, ReadOnlyFileIsRefusedAndKept) {
  Scenario scenario;
  scenario.WriteFile(kLine);
  ASSERT_TRUE(SetFileAttributesW(scenario.DataFile().c_str(), FILE_ATTRIBUTE_READONLY));
  // Not an ASSERT, because a failure would leave the test before the attribute is cleared.
  EXPECT_EQ(scenario.Run(LoadAndSave, 10), Scenario::Ending::kFatal);
  EXPECT_EQ(scenario.FatalMessage(), Cp437FromUtf8("Accès refusé"));
  // Windows does not delete a read-only file, so the attribute has to go before the scenario
  // cleans up.
  SetFileAttributesW(scenario.DataFile().c_str(), FILE_ATTRIBUTE_NORMAL);
  EXPECT_EQ(scenario.FileBytes(), kLine);
  EXPECT_EQ(NamesBeside(scenario.DataFile()), std::vector<std::string>{"stakblok.dat"});
}

TEST(WindowsFilesTest, FolderInPlaceOfTheFileIsRefused) {
  Scenario scenario;
  ASSERT_TRUE(fs::create_directory(scenario.DataFile()));
  EXPECT_EQ(scenario.Run(LoadAndSave, 10), Scenario::Ending::kFatal);
  EXPECT_EQ(scenario.FatalMessage(), Cp437FromUtf8("Accès refusé"));
}

// The other handle shares reading, so the load goes through at once. It does not share deleting,
// so the file cannot be replaced until the handle closes after 300 milliseconds, and the save has
// to keep trying until then.
TEST(WindowsFilesTest, SaveWaitsForAnotherProgramThatHoldsTheFileForAMoment) {
  Scenario scenario;
  scenario.WriteFile(kLine);
  OtherProgramsHandle other(scenario.DataFile());
  ASSERT_TRUE(other.IsOpen());
  std::thread release([&other] {
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    other.Release();
  });
  const auto ending = scenario.Run(LoadAndSave, 10);
  // Joins before anything is checked: the thread refers to `other`, and destroying a std::thread
  // that was not joined ends the process.
  release.join();
  EXPECT_EQ(ending, Scenario::Ending::kReturned) << scenario.FatalMessage();
  EXPECT_EQ(scenario.FileBytes(), kSavedLine);
  EXPECT_EQ(NamesBeside(scenario.DataFile()), std::vector<std::string>{"stakblok.dat"});
}

TEST(WindowsFilesTest, FileHeldOpenThroughoutIsRefusedAndKeptWhole) {
  Scenario scenario;
  scenario.WriteFile(kLine);
  {
    // The handle lives until the end of this block, longer than the whole run, so waiting does not
    // help and the save must give up.
    OtherProgramsHandle other(scenario.DataFile());
    ASSERT_TRUE(other.IsOpen());
    EXPECT_EQ(scenario.Run(LoadAndSave, 10), Scenario::Ending::kFatal);
  }
  EXPECT_EQ(scenario.FatalMessage(), Cp437FromUtf8("Accès refusé"));
  EXPECT_EQ(scenario.FileBytes(), kLine);
  EXPECT_EQ(NamesBeside(scenario.DataFile()), std::vector<std::string>{"stakblok.dat"});
}

TEST(WindowsFilesTest, FullDiskStopsTheProgramAndKeepsTheOldFile) {
  Scenario scenario;
  scenario.WriteFile(kLine);
  // Accepts 10 bytes per call and fails once 10 or fewer are left. The line has 52 bytes, so a
  // caller that goes on with the rest gets five short writes and then ENOSPC with 2 bytes to go.
  // That covers both continuing after a short write and failing with part of the fresh file
  // written.
  const WriteCall fillingDisk = [](int fd, const char* data, std::size_t size) -> ssize_t {
    if (size <= 10) {
      errno = ENOSPC;
      return -1;
    }
    return WriteToSystem(fd, data, 10);
  };
  const auto ending = scenario.Run(
      [&fillingDisk](Program& program) {
        LoadDataFile(program);
        SaveDataFileWith(program, fillingDisk);
      },
      10);
  EXPECT_EQ(ending, Scenario::Ending::kFatal);
  EXPECT_EQ(scenario.FatalMessage(), Cp437FromUtf8("Disque saturé"));
  EXPECT_EQ(scenario.FileBytes(), kLine);
  // The partly written fresh file must be removed as well.
  EXPECT_EQ(NamesBeside(scenario.DataFile()), std::vector<std::string>{"stakblok.dat"});
}

}  // namespace
}  // namespace stakblok
