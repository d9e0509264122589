#include "persist/data_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

#include "persist/byte_reader.h"
#include "persist/data_file_writer.h"
#include "persist/data_line.h"
#include "persist/file_descriptor.h"
#include "persist/file_errors.h"

namespace stakblok {

namespace {

#ifdef _WIN32
// Binary, so that CR LF reads as it is; the path is UTF-16.
constexpr int kReadFlags = O_RDONLY | O_BINARY | O_NOINHERIT;
constexpr int kNewFileMode = S_IREAD | S_IWRITE;

int OpenFile(const std::filesystem::path& path, int flags, int mode = 0) {
  return ::_wopen(path.c_str(), flags, mode);
}

int ReadFrom(int fd, char* buffer, std::size_t size) {
  return ::_read(fd, buffer, static_cast<unsigned int>(std::min<std::size_t>(size, 1 << 30)));
}
#else
constexpr int kReadFlags = O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC;
constexpr mode_t kNewFileMode = 0644;

int OpenFile(const std::filesystem::path& path, int flags, mode_t mode = 0) {
  return ::open(path.c_str(), flags, mode);
}

ssize_t ReadFrom(int fd, char* buffer, std::size_t size) {
  return ::read(fd, buffer, size);
}
#endif

[[noreturn]] void ReportFileError(Program& program, int error) {
  program.platform.FatalError(FileErrorMessage(error));
}

// Opens the file for reading, creating it empty when it is missing (an existing file is left as
// it is). Only a plain file is read: a folder or a device of that name is refused. A link to
// nowhere gives -1 and counts as an empty file: nothing is created where it points, and the
// first save puts a file of its own in place of the link.
int OpenForReading(Program& program) {
  const std::filesystem::path& path = program.dataFile;
  int fd = OpenFile(path, kReadFlags);
  if (fd < 0 && errno == ENOENT) {
    fd = OpenFile(path, kReadFlags | O_CREAT | O_EXCL, kNewFileMode);
    if (fd < 0 && errno == EEXIST) {
      return -1;
    }
  }
  if (fd < 0) {
    ReportFileError(program, errno);
  }
  struct stat status {};
  if (::fstat(fd, &status) != 0 || !S_ISREG(status.st_mode)) {
    ::close(fd);
    ReportFileError(program, EACCES);
  }
  return fd;
}

std::size_t ReadChunk(Program& program, int fd, char* buffer, std::size_t size) {
  for (;;) {
    const auto count = ReadFrom(fd, buffer, size);
    if (count >= 0) {
      return static_cast<std::size_t>(count);
    }
    if (errno != EINTR) {
      ReportFileError(program, errno);
    }
  }
}

}  // namespace

void LoadDataFile(Program& program) {
  const FileDescriptor file(OpenForReading(program));
  ByteReader reader([&program, &file](char* buffer, std::size_t size) {
    return ReadChunk(program, file.Get(), buffer, size);
  });
  if (!file.IsOpen() || reader.Peek() == ByteReader::kEnd) {
    DefaultOptions(program);
    program.record = DefaultRecord();
    return;
  }
  if (!ReadDataLine(reader, program.options, program.record)) {
    program.platform.FatalError(kPastEndOfFile);
  }
  BringOptionsIntoRange(program.options);
}

void SaveDataFile(Program& program) {
  SaveDataFileWith(program, WriteToSystem);
}

void SaveDataFileWith(Program& program, const WriteCall& write) {
  const std::string line = FormatDataLine(program.options, program.record);
  if (const int error = ReplaceFile(program.dataFile, line, write); error != 0) {
    ReportFileError(program, error);
  }
}

void DefaultOptions(Program& program) {
  program.options = kDefaultOptions;
}

}  // namespace stakblok
