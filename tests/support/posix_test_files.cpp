/*
 * Gives tests a disk that fills up and files their code may not touch, even when they run as root.
 * RunUnprivileged forks a child that gives up root, runs the routine and sends its text back
 * through a pipe; the parent takes that text only if the child exited with 0.
 */
#include "support/posix_test_files.h"

#include <grp.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <stdexcept>

namespace stakblok {

namespace {

constexpr uid_t kNobody = 65534;

bool RunningAsRoot() {
  return ::geteuid() == 0;
}

// The user goes last: once setuid has given up root, the process may no longer change its groups.
bool DropPrivileges() {
  return ::setgroups(0, nullptr) == 0 && ::setgid(kNobody) == 0 && ::setuid(kNobody) == 0;
}

void WriteAllTo(int fd, const std::string& text) {
  std::size_t done = 0;
  while (done < text.size()) {
    const ssize_t count = ::write(fd, text.data() + done, text.size() - done);
    if (count <= 0) {
      return;
    }
    done += static_cast<std::size_t>(count);
  }
}

std::string ReadAllFrom(int fd) {
  std::string text;
  char buffer[4096];
  ssize_t count = 0;
  while ((count = ::read(fd, buffer, sizeof buffer)) > 0) {
    text.append(buffer, static_cast<std::size_t>(count));
  }
  return text;
}

}  // namespace

WriteCall FillingDisk(std::size_t room) {
  // The lambda is mutable because `room` shrinks from call to call: with 10 bytes of room, two
  // writes of 8 give 8 and 2, and a third fails.
  return [room](int fd, const char* data, std::size_t size) mutable -> ssize_t {
    if (room == 0) {
      errno = ENOSPC;
      return -1;
    }
    const ssize_t written = ::write(fd, data, std::min(size, room));
    if (written > 0) {
      room -= static_cast<std::size_t>(written);
    }
    return written;
  };
}

void GiveToUnprivileged(const std::filesystem::path& path) {
  if (RunningAsRoot() && ::chown(path.c_str(), kNobody, kNobody) != 0) {
    throw std::runtime_error("cannot hand " + path.string() + " to nobody");
  }
}

void PlantAnothersLink(const std::filesystem::path& link, const std::filesystem::path& target) {
  std::filesystem::permissions(link.parent_path(), std::filesystem::perms(01777));
  std::filesystem::create_symlink(target, link);
  if (::lchown(link.c_str(), kNobody, kNobody) != 0) {
    throw std::runtime_error("cannot hand " + link.string() + " to nobody");
  }
}

std::optional<std::string> RunUnprivileged(const std::function<std::string()>& routine) {
  if (!RunningAsRoot()) {
    return routine();
  }
  int pipeEnds[2];
  if (::pipe(pipeEnds) != 0) {
    return std::nullopt;
  }
  const pid_t child = ::fork();
  if (child == 0) {
    ::close(pipeEnds[0]);
    if (!DropPrivileges()) {
      ::_exit(2);
    }
    WriteAllTo(pipeEnds[1], routine());
    ::_exit(0);
  }
  ::close(pipeEnds[1]);
  // Read before waiting: a child whose text overfills the pipe blocks until someone reads. The
  // read ends only when no write end is open, hence the parent closes its own first.
  const std::string output = ReadAllFrom(pipeEnds[0]);
  ::close(pipeEnds[0]);
  int status = 0;
  if (child < 0 || ::waitpid(child, &status, 0) != child || !WIFEXITED(status) ||
      WEXITSTATUS(status) != 0) {
    return std::nullopt;
  }
  return output;
}

}  // namespace stakblok
