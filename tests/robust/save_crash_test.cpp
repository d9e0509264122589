// The save under the worst: the process killed at random moments while it saves, and a disk
// that fills during a save. After each, the file holds the old line or the new one, whole, and
// the program starts from it.
#include <gtest/gtest.h>
#include <sched.h>
#include <signal.h>
#include <sys/mount.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <random>
#include <set>
#include <string>

#include "persist/data_file.h"
#include "persist/data_line.h"
#include "platform/rounding.h"
#include "platform/text_encoding.h"
#include "support/scenario.h"
#include "support/test_files.h"

namespace stakblok {
namespace {

namespace fs = std::filesystem;

// The record of save number n: its name grows and shrinks with n, so that the line of one save
// differs in length from the next and a mix of two would show.
Record RecordOf(int n) {
  const std::size_t nameLength = 1 + static_cast<std::size_t>(n % 29);
  return Record{static_cast<float>(n), static_cast<float>(n % 1000), 19,
                std::string(nameLength, static_cast<char>('a' + n % 26)), static_cast<float>(n)};
}

std::string LineOf(int n) {
  return FormatDataLine(kDefaultOptions, RecordOf(n));
}

// Starts the program's file work as a start of the main flow does; the record score read, or
// -1 when the file could not be read.
int LoadedSave(const fs::path& file) {
  Scenario scenario;
  scenario.GetProgram().dataFile = file;
  if (scenario.Run(LoadDataFile, 10) != Scenario::Ending::kReturned) {
    return -1;
  }
  return RoundToInt(scenario.GetProgram().record.recordScore);
}

// Saves the lines from number `first` on, one after the other, until the process is killed.
[[noreturn]] void SaveForever(const fs::path& file, int first) {
  VirtualBackend backend;
  Platform platform(backend);
  Program program(platform);
  program.dataFile = file;
  program.options = kDefaultOptions;
  try {
    for (int n = first;; ++n) {
      program.record = RecordOf(n);
      SaveDataFile(program);
    }
  } catch (...) {
    ::_exit(3);
  }
}

TEST(SaveCrashTest, AKillAtAnyMomentOfASaveLeavesTheOldLineOrTheNewOneWhole) {
  constexpr int kKills = 300;
  TemporaryFolder folder;
  WriteBytes(folder.DataFile(), LineOf(0));
  std::mt19937 random(8);
  int last = 0;
  for (int kill = 0; kill < kKills; ++kill) {
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      SaveForever(folder.DataFile(), last + 1);
    }
    ::usleep(static_cast<useconds_t>(random() % 4000));
    ::kill(child, SIGKILL);
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << "the saves stopped";
    const int saved = LoadedSave(folder.DataFile());
    ASSERT_GE(saved, last) << "after kill " << kill;
    ASSERT_EQ(ReadBytes(folder.DataFile()), LineOf(saved)) << "after kill " << kill;
    // A kill between the creation of the fresh file and its rename leaves that file behind,
    // until the next start clears it.
    ASSERT_EQ(folder.Names(), std::set<std::string>{"stakblok.dat"}) << "after kill " << kill;
    last = saved;
  }
  std::cout << kKills << " kills during " << last << " saves\n";
}

// What the child on the small disk found wrong, one line each; "skip: ..." when it could not
// mount one.
class Findings {
 public:
  void Expect(bool condition, const std::string& what) {
    if (!condition) {
      text_ += what + "\n";
    }
  }
  const std::string& Text() const { return text_; }

 private:
  std::string text_;
};

// Fills the disk holding `folder` with one file, as far as it goes.
void FillDisk(const fs::path& folder) {
  std::ofstream filler(folder / "filler", std::ios::binary);
  const std::string block(4096, 'f');
  while (filler.write(block.data(), static_cast<std::streamsize>(block.size()))) {
  }
}

// Takes the last free inodes of the disk holding `folder`.
void TakeEveryInode(const fs::path& folder) {
  for (int i = 0;; ++i) {
    std::ofstream file(folder / ("inode-" + std::to_string(i)));
    if (!file) {
      return;
    }
  }
}

// Runs a start and a save of the record of save number `n` on the file; the fatal message, or
// empty.
std::string SaveRecord(const fs::path& file, int n) {
  Scenario scenario;
  scenario.GetProgram().dataFile = file;
  const Scenario::Ending ending = scenario.Run(
      [n](Program& program) {
        LoadDataFile(program);
        program.record = RecordOf(n);
        SaveDataFile(program);
      },
      10);
  return ending == Scenario::Ending::kFatal ? scenario.FatalMessage() : "";
}

std::string SaveNewRecord(const fs::path& file) {
  return SaveRecord(file, 2);
}

void CheckFullDisk(const fs::path& disk, Findings& findings) {
  const fs::path file = disk / "stakblok.dat";
  const std::string diskFull = Cp437FromUtf8("Disque saturé");
  WriteBytes(file, LineOf(1));
  FillDisk(disk);
  findings.Expect(SaveRecord(file, 1).empty(), "a save of the line in the file needed room");
  findings.Expect(SaveNewRecord(file) == diskFull, "a full disk did not stop the save");
  findings.Expect(ReadBytes(file) == LineOf(1), "a full disk changed the file");
  findings.Expect(LoadedSave(file) == 1, "the program did not start from the old line");
  fs::remove(disk / "filler");
  TakeEveryInode(disk);
  findings.Expect(SaveNewRecord(file) == diskFull, "a disk without inodes did not stop the save");
  findings.Expect(ReadBytes(file) == LineOf(1), "a disk without inodes changed the file");
  for (const auto& entry : fs::directory_iterator(disk)) {
    findings.Expect(!entry.path().filename().string().starts_with("."),
                    "a fresh file was left: " + entry.path().filename().string());
  }
  for (const auto& entry : fs::directory_iterator(disk)) {
    if (entry.path().filename().string().starts_with("inode-")) {
      fs::remove(entry.path());
    }
  }
  findings.Expect(SaveNewRecord(file).empty(), "the save failed once there was room");
  findings.Expect(ReadBytes(file) == LineOf(2), "the new line is not in the file");
  findings.Expect(LoadedSave(file) == 2, "the program did not start from the new line");
}

// In a mount namespace of its own (the mount goes with the child), a 16 kB tmpfs on `disk`.
std::string CheckOnSmallDisk(const fs::path& disk) {
  if (::unshare(CLONE_NEWNS) != 0 ||
      ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0) {
    return std::string("skip: no mount namespace of its own: ") + std::strerror(errno);
  }
  if (::mount("tmpfs", disk.c_str(), "tmpfs", 0, "size=16k,nr_inodes=64") != 0) {
    return std::string("skip: cannot mount a small tmpfs: ") + std::strerror(errno);
  }
  Findings findings;
  CheckFullDisk(disk, findings);
  return findings.Text();
}

TEST(SaveCrashTest, ADiskThatFillsDuringASaveLeavesTheOldLineWhole) {
  TemporaryFolder folder;
  int report[2];
  ASSERT_EQ(::pipe(report), 0);
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    ::close(report[0]);
    const std::string findings = CheckOnSmallDisk(folder.Path());
    const ssize_t written = ::write(report[1], findings.data(), findings.size());
    ::_exit(written == static_cast<ssize_t>(findings.size()) ? 0 : 1);
  }
  ::close(report[1]);
  std::string findings;
  char buffer[512];
  for (ssize_t count; (count = ::read(report[0], buffer, sizeof buffer)) > 0;) {
    findings.append(buffer, static_cast<std::size_t>(count));
  }
  ::close(report[0]);
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "the child died: " << status;
  if (findings.starts_with("skip: ")) {
    GTEST_SKIP() << findings.substr(6);
  }
  EXPECT_EQ(findings, "");
}

}  // namespace
}  // namespace stakblok
