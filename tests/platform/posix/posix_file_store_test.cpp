/*
 * Exercises the POSIX file store on real files, links, pipes and devices in temporary folders,
 * checking both the outcome it returns and what is left on disk. Many tests go through the Read
 * and Replace helpers, where std::nullopt means success and anything else carries a fault and a
 * detail text; the lock test drives a store directly so that it can attach a watch. Cases that
 * depend on ownership need root, and those that need a lock holder, a blocked writer or a resource
 * limit use a child process. The umask, environment and working folder belong to the whole
 * process, so tests that change them put them back before asserting.
 */
#include "platform/posix/posix_file_store.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <iostream>
#include <thread>
#include <vector>

#include "contract/store_under_test.h"
#include "support/posix_test_files.h"

namespace stakblok {
namespace {

namespace fs = std::filesystem;

// Uses lstat, so a link is described itself and not its target. The result starts zeroed, so a
// path that cannot be examined gives mode 0 and no error.
struct stat StatusOf(const fs::path& path) {
  struct stat status {};
  ::lstat(path.c_str(), &status);
  return status;
}

// The mask 07777 drops the file type but keeps the set-id and sticky bits, so a test notices when
// one of those survives a save.
mode_t ModeOf(const fs::path& path) {
  return StatusOf(path).st_mode & 07777;
}

bool RunningAsRoot() {
  return ::geteuid() == 0;
}

TEST(PosixFileStoreTest, ALinkPlantedWhereTheFreshFileGoesIsClearedNotFollowed) {
  TemporaryFolder folder;
  WriteBytes(folder.DataFile(), kOldContent);
  const fs::path target = folder.Path() / "target";
  WriteBytes(target, "untouched");
  fs::create_symlink(target,
                     folder.Path() / (".stakblok.dat." + std::to_string(::getpid()) + "-0.tmp"));
  std::string bytes;
  ASSERT_EQ(Read(folder.DataFile(), bytes), std::nullopt);
  // The read alone must already have removed the planted link, and must have removed the link
  // itself: its target is still listed.
  EXPECT_EQ(folder.Names(), (std::set<std::string>{"stakblok.dat", "target"}));
  EXPECT_EQ(Replace(folder.DataFile(), kNewContent), std::nullopt);
  EXPECT_EQ(ReadBytes(target), "untouched");
  EXPECT_EQ(ReadBytes(folder.DataFile()), kNewContent);
}

TEST(PosixFileStoreTest, ALinkIsFollowedAndItsTargetReplacedInItsOwnFolder) {
  TemporaryFolder folder;
  TemporaryFolder elsewhere;
  const fs::path target = elsewhere.Path() / "kept.dat";
  WriteBytes(target, kOldContent);
  // The link holds a relative path, which counts from the folder of the link and not from the
  // working folder.
  fs::create_symlink(fs::relative(target, folder.Path()), folder.DataFile());
  std::string bytes;
  ASSERT_EQ(Read(folder.DataFile(), bytes), std::nullopt);
  EXPECT_EQ(bytes, kOldContent);
  ASSERT_EQ(Replace(folder.DataFile(), kNewContent), std::nullopt);
  EXPECT_TRUE(fs::is_symlink(folder.DataFile()));
  EXPECT_EQ(ReadBytes(target), kNewContent);
  // Neither folder may keep a temporary file, and the link must still be the only entry in its own
  // folder.
  EXPECT_EQ(folder.Names(), std::set<std::string>{"stakblok.dat"});
  EXPECT_EQ(elsewhere.Names(), std::set<std::string>{"kept.dat"});
}

TEST(PosixFileStoreTest, ALinkToNowhereCreatesItsTarget) {
  TemporaryFolder folder;
  TemporaryFolder elsewhere;
  const fs::path target = elsewhere.Path() / "new.dat";
  fs::create_symlink(target, folder.DataFile());
  std::string bytes;
  // A link whose target does not exist yet counts as no error for a read.
  ASSERT_EQ(Read(folder.DataFile(), bytes), std::nullopt);
  ASSERT_EQ(Replace(folder.DataFile(), kNewContent), std::nullopt);
  EXPECT_TRUE(fs::is_symlink(folder.DataFile()));
  EXPECT_EQ(ReadBytes(target), kNewContent);
}

TEST(PosixFileStoreTest, AFileWithSeveralNamesIsRewrittenInPlaceAndNeverExecutable) {
  TemporaryFolder folder;
  // The old content is the longer one, so a rewrite in place that forgot to cut the file would
  // leave a tail behind.
  WriteBytes(folder.DataFile(), kOldContent + "longer than the new content");
  const fs::path other = folder.Path() / "other-name.dat";
  // Renaming a fresh file over one name would leave the other name on the old bytes; both names
  // must show the new content.
  fs::create_hard_link(folder.DataFile(), other);
  ASSERT_EQ(::chmod(other.c_str(), 04764), 0);
  ASSERT_EQ(Replace(folder.DataFile(), kNewContent), std::nullopt);
  // From 04764 the save drops the set-id bit and the owner's execute bit: 04764 & 0666 = 0664.
  EXPECT_EQ(ModeOf(folder.DataFile()), 0664) << "still set-id or executable";
  EXPECT_EQ(ReadBytes(other), kNewContent);
  EXPECT_EQ(ReadBytes(folder.DataFile()), kNewContent);
  EXPECT_EQ(folder.Names(), (std::set<std::string>{"stakblok.dat", "other-name.dat"}));
}

TEST(PosixFileStoreTest, TheFreshFileKeepsTheOldPermissionsToReadAndWriteWhateverTheUmask) {
  struct Case {
    mode_t old;
    mode_t umask;
    // The expected mode is the old one reduced to its read and write bits: 04755 & 0666 = 0644,
    // and 01640 gives 0640. The umask must not cut it further: 0666 stays 0666 under umask 022,
    // where a plainly created file would get 0644.
    mode_t fresh;
  };
  // A group-shared file stays shared: the umask shapes only a file that did not exist.
  for (const Case& c : {Case{04755, 022, 0644}, Case{0666, 022, 0666}, Case{0664, 022, 0664},
                        Case{01640, 0, 0640}, Case{0600, 0, 0600}}) {
    // The trace prints the mode in decimal, so 04755 appears as 2541.
    SCOPED_TRACE(c.old);
    TemporaryFolder folder;
    WriteBytes(folder.DataFile(), kOldContent);
    ASSERT_EQ(::chmod(folder.DataFile().c_str(), c.old), 0);
    const mode_t saved = ::umask(c.umask);
    // The outcome is kept and asserted only after the umask is restored, because a failing ASSERT
    // leaves the function at once.
    const FileOutcome error = Replace(folder.DataFile(), kNewContent);
    ::umask(saved);
    ASSERT_EQ(error, std::nullopt);
    EXPECT_EQ(ModeOf(folder.DataFile()), c.fresh);
  }
}

TEST(PosixFileStoreTest, TheFreshFileKeepsTheOwnerAndGroup) {
  if (!RunningAsRoot()) {
    GTEST_SKIP() << "only root can save a file that belongs to someone else";
  }
  TemporaryFolder folder;
  WriteBytes(folder.DataFile(), kOldContent);
  GiveToUnprivileged(folder.DataFile());
  const struct stat before = StatusOf(folder.DataFile());
  ASSERT_EQ(Replace(folder.DataFile(), kNewContent), std::nullopt);
  const struct stat after = StatusOf(folder.DataFile());
  // A new inode shows that the file was replaced and not rewritten, so the owner and group had to
  // be carried over.
  EXPECT_NE(after.st_ino, before.st_ino);
  EXPECT_EQ(after.st_uid, before.st_uid);
  EXPECT_EQ(after.st_gid, before.st_gid);
}

TEST(PosixFileStoreTest, WhatAnotherUserMayHavePutInTheFolderIsRefused) {
  if (!RunningAsRoot()) {
    GTEST_SKIP() << "making files of another user needs root";
  }
  TemporaryFolder secrets;
  const fs::path secret = secrets.Path() / "secret";
  WriteBytes(secret, "root only");
  fs::permissions(secret, fs::perms(0600));
  struct Case {
    const char* what;
    bool link;
    fs::perms folderMode;
    bool folderOfTheUser;
    const char* sudoUid;
    // Holds for the read and the save alike: both must refuse, or both must succeed.
    bool refused;
  };
  const Case cases[] = {
      {"another's link, folder everyone may write to", true, fs::perms(01777), false, "", true},
      {"another's file, folder everyone may write to", false, fs::perms(0777), false, "", true},
      {"another's file, folder its group may write to", false, fs::perms(0775), false, "", true},
      {"another's link, in that user's folder", true, fs::perms(0755), true, "", true},
      {"another's link, in that user's folder, another user ran sudo", true, fs::perms(0755), true,
       "1000", true},
      {"another's file, folder no one else may write to", false, fs::perms(0755), false, "", false},
      {"the file of the user who ran sudo, in that user's folder", false, fs::perms(0755), true,
       "65534", false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TemporaryFolder folder;
    if (c.link) {
      fs::create_symlink(secret, folder.DataFile());
      // lchown changes the link itself; chown would follow it and give the secret file away.
      ASSERT_EQ(::lchown(folder.DataFile().c_str(), 65534, 65534), 0);
    } else {
      WriteBytes(folder.DataFile(), kOldContent);
      GiveToUnprivileged(folder.DataFile());
    }
    if (c.folderOfTheUser) {
      GiveToUnprivileged(folder.Path());
    }
    fs::permissions(folder.Path(), c.folderMode);
    ::setenv("SUDO_UID", c.sudoUid, 1);
    std::string bytes;
    // Both outcomes are collected before anything is asserted, so SUDO_UID is unset even when a
    // case fails.
    const FileOutcome readError = Read(folder.DataFile(), bytes);
    const FileOutcome saveError = Replace(folder.DataFile(), kNewContent);
    ::unsetenv("SUDO_UID");
    ASSERT_EQ(readError.has_value(), c.refused);
    ASSERT_EQ(saveError.has_value(), c.refused);
    if (c.refused) {
      EXPECT_EQ(readError->fault, FileFault::kAccessDenied);
      EXPECT_NE(readError->detail.find("belongs to another user"), std::string::npos)
          << readError->detail;
      EXPECT_EQ(bytes, "");
    }
    EXPECT_EQ(ReadBytes(secret), "root only");
  }
}

TEST(PosixFileStoreTest, ANamedPipeIsRefusedWithoutOpeningIt) {
  TemporaryFolder folder;
  ASSERT_EQ(::mkfifo(folder.DataFile().c_str(), 0644), 0);
  // A writer waits in its open until someone opens the pipe for reading.
  const pid_t writer = ::fork();
  ASSERT_GE(writer, 0);
  if (writer == 0) {
    ::open(folder.DataFile().c_str(), O_WRONLY);
    ::_exit(0);
  }
  std::string bytes;
  const FileOutcome readError = Read(folder.DataFile(), bytes);
  const FileOutcome saveError = Replace(folder.DataFile(), kNewContent);
  // Had the store opened the pipe, the writer's open would have returned; the pause gives the
  // child time to exit so that the check below can see it.
  std::this_thread::sleep_for(std::chrono::milliseconds(100));
  int status = 0;
  // With WNOHANG, 0 means that the child is still running, thus still blocked in its open.
  EXPECT_EQ(::waitpid(writer, &status, WNOHANG), 0) << "the pipe was opened";
  ::kill(writer, SIGKILL);
  ::waitpid(writer, &status, 0);
  // The outcomes are asserted only after the writer is killed and reaped, so a failure leaves no
  // blocked child behind.
  ASSERT_TRUE(readError.has_value());
  ASSERT_TRUE(saveError.has_value());
  EXPECT_EQ(readError->fault, FileFault::kAccessDenied);
  EXPECT_NE(readError->detail.find("a named pipe, not a plain file"), std::string::npos);
  EXPECT_EQ(saveError->fault, FileFault::kAccessDenied);
}

// Opening or reading these has effects of its own: /dev/ptmx allocates a terminal, /dev/zero never
// ends and /dev/null looks like an empty file. The detail text is checked because the ownership
// refusal has the same fault.
TEST(PosixFileStoreTest, DevicesAreRefusedBeforeTheyAreOpened) {
  for (const fs::path device : {"/dev/ptmx", "/dev/zero", "/dev/null"}) {
    SCOPED_TRACE(device);
    TemporaryFolder folder;
    fs::create_symlink(device, folder.DataFile());
    std::string bytes;
    const FileOutcome error = Read(folder.DataFile(), bytes);
    ASSERT_TRUE(error.has_value());
    EXPECT_EQ(error->fault, FileFault::kAccessDenied);
    EXPECT_NE(error->detail.find("a device, not a plain file"), std::string::npos);
  }
}

// The folder and the file belong to the unprivileged user; `folderMode` and `fileMode` decide
// what it may do. The outcome of the save as the user sees it: "saved", or the kind of error.
std::optional<std::string> ReplaceAsUnprivileged(const TemporaryFolder& folder,
                                                 fs::perms folderMode, fs::perms fileMode) {
  // The content is written before ownership and modes change, since a file mode such as 0444 would
  // stop a later write by an ordinary user.
  WriteBytes(folder.DataFile(), kOldContent);
  GiveToUnprivileged(folder.Path());
  GiveToUnprivileged(folder.DataFile());
  fs::permissions(folder.DataFile(), fileMode);
  fs::permissions(folder.Path(), folderMode);
  return RunUnprivileged([&folder] {
    const FileOutcome error = Replace(folder.DataFile(), kNewContent);
    // The outcome is returned as text: the number of the fault, a space and the detail.
    return !error ? std::string("saved")
                  : std::to_string(static_cast<int>(error->fault)) + " " + error->detail;
  });
}

TEST(PosixFileStoreTest, AReadOnlyFileIsRefused) {
  // In the 0755 folder the user could rename a fresh file over the read-only one, as that needs
  // only write permission on the folder. The refusal must therefore come from respecting the
  // file's own mode.
  for (const fs::perms folderMode : {fs::perms(0755), fs::perms(0555)}) {
    TemporaryFolder folder;
    const auto result = ReplaceAsUnprivileged(folder, folderMode, fs::perms(0444));
    ASSERT_TRUE(result.has_value());
    EXPECT_TRUE(result->starts_with(std::to_string(static_cast<int>(FileFault::kAccessDenied))))
        << *result;
    EXPECT_NE(result->find("Permission denied"), std::string::npos) << *result;
    EXPECT_EQ(ReadBytes(folder.DataFile()), kOldContent);
  }
}

// No temporary file can be created in a 0555 folder, so writing into the existing file is the only
// way to save.
TEST(PosixFileStoreTest, AWritableFileInAReadOnlyFolderIsRewrittenInPlace) {
  TemporaryFolder folder;
  const auto result = ReplaceAsUnprivileged(folder, fs::perms(0555), fs::perms(0644));
  ASSERT_TRUE(result.has_value());
  EXPECT_EQ(*result, "saved");
  EXPECT_EQ(ReadBytes(folder.DataFile()), kNewContent);
  EXPECT_EQ(folder.Names(), std::set<std::string>{"stakblok.dat"});
}

TEST(PosixFileStoreTest, ARemovedWorkingFolderIsNamedAsSuch) {
  TemporaryFolder folder;
  // Taken first, because the current path can no longer be asked for once its folder is removed.
  const fs::path working = fs::current_path();
  const fs::path gone = folder.Path() / "gone";
  fs::create_directory(gone);
  fs::current_path(gone);
  fs::remove(gone);
  std::string bytes;
  // The path has to be relative: an absolute one would not depend on the working folder.
  const FileOutcome error = Read("stakblok.dat", bytes);
  fs::current_path(working);
  ASSERT_TRUE(error.has_value());
  EXPECT_EQ(error->detail, "cannot create stakblok.dat: the working folder was removed");
}

// A watch that lets a wait for a lock last about `moments` tenths of a second, then gives up
// as a request to quit does, and counts the writes it is told of.
class CountingWatch : public FileWatch {
 public:
  struct GaveUp {};
  explicit CountingWatch(int moments) : moments_(moments) {}
  void BeforeWrite() override { ++writes; }
  void WaitForLock() override {
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    // The call that reaches the limit throws, so CountingWatch(15) sleeps 15 times, about 1.5 s,
    // before it gives up.
    if (++waits >= moments_) {
      throw GaveUp{};
    }
  }
  int writes = 0;
  int waits = 0;

 private:
  int moments_;
};

TEST(PosixFileStoreTest, AWaitForAnotherProgramsLockGoesThroughTheWatchAndIsSaidAfterASecond) {
  TemporaryFolder folder;
  WriteBytes(folder.DataFile(), kOldContent);
  // The child sends one byte through this pipe after taking its lock. Without that signal the
  // rewrite could run before the lock exists and never wait.
  int ready[2];
  ASSERT_EQ(::pipe(ready), 0);
  // Anyone who may read the file may hold a lock on it (flock -s).
  const pid_t holder = ::fork();
  ASSERT_GE(holder, 0);
  if (holder == 0) {
    const int fd = ::open(folder.DataFile().c_str(), O_RDONLY);
    ::flock(fd, LOCK_SH);
    (void)!::write(ready[1], "x", 1);
    ::pause();
    ::_exit(0);
  }
  char byte = 0;
  ASSERT_EQ(::read(ready[0], &byte, 1), 1);
  PosixFileStore store(::write);
  CountingWatch watch(15);
  store.Watch(&watch);
  testing::internal::CaptureStderr();
  EXPECT_THROW(
      store.RewriteFile(folder.DataFile(), kLimit, [](const std::string&) { return kNewContent; }),
      CountingWatch::GaveUp);
  const std::string said = testing::internal::GetCapturedStderr();
  // The exact match also shows that the message appears once, although the watch is called 15
  // times.
  EXPECT_EQ(said, "stakblok: waiting for " + folder.DataFile().string() +
                      ", which another program holds locked\n");
  EXPECT_EQ(watch.writes, 0);
  EXPECT_EQ(ReadBytes(folder.DataFile()), kOldContent);
  ::kill(holder, SIGKILL);
  int status = 0;
  ::waitpid(holder, &status, 0);
  ::close(ready[0]);
  ::close(ready[1]);
  // The holder has been reaped, so its lock is gone. The watch has used up its 15 waits and would
  // throw on another, so success also means that the same store got the lock without waiting.
  EXPECT_EQ(
      store.RewriteFile(folder.DataFile(), kLimit, [](const std::string&) { return kNewContent; }),
      std::nullopt);
  EXPECT_EQ(watch.writes, 1) << "what is drawn is shown before the write";
  EXPECT_EQ(ReadBytes(folder.DataFile()), kNewContent);
}

TEST(PosixFileStoreTest, AWriteBeyondTheLargestFileTheProcessMayWriteIsAFullDisk) {
  TemporaryFolder folder;
  WriteBytes(folder.DataFile(), kOldContent);
  // In a child, whose limit (ulimit -f) dies with it; the outcome comes back as its status.
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    // The limit is 16 bytes, so the new content must be longer for the write to fail. Crossing the
    // limit raises SIGXFSZ, which kills a process by default; the store has to survive it to
    // report a fault.
    const struct rlimit limit { 16, 16 };
    ::setrlimit(RLIMIT_FSIZE, &limit);
    const FileOutcome error = Replace(folder.DataFile(), kNewContent);
    ::_exit(error && error->fault == FileFault::kDiskFull ? 7 : 1);
  }
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status)) << "killed by signal " << WTERMSIG(status);
  // The child exits with 7 only for a full disk; a successful save or another fault gives 1.
  EXPECT_EQ(WEXITSTATUS(status), 7);
  EXPECT_EQ(ReadBytes(folder.DataFile()), kOldContent);
  EXPECT_EQ(folder.Names(), std::set<std::string>{"stakblok.dat"});
}

}  // namespace
}  // namespace stakblok
