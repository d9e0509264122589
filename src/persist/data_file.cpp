#include "persist/data_file.h"

#include <string_view>

#include "persist/byte_reader.h"
#include "persist/data_line.h"
#include "persist/file_errors.h"
#include "platform/program_system.h"

namespace stakblok {

namespace {

// A settings line is a few dozen bytes; a file is read no further than this. A line that goes
// on beyond it is a file that ends too early.
constexpr std::size_t kLongestFile = 64 * 1024;
// What some editors put at the start of a UTF-8 file; skipped, never written.
constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

[[noreturn]] void ReportFileError(Program& program, const FileError& error) {
  program.platform.FatalError(FileFaultMessage(error.fault), error.detail);
}

std::string_view WithoutByteOrderMark(std::string_view bytes) {
  if (bytes.starts_with(kByteOrderMark)) {
    bytes.remove_prefix(kByteOrderMark.size());
  }
  return bytes;
}

ByteReader ReaderOf(std::string_view bytes) {
  return ByteReader([bytes](char* buffer, std::size_t size) mutable {
    const std::size_t count = bytes.copy(buffer, size);
    bytes.remove_prefix(count);
    return count;
  });
}

// Takes the record of the stored line instead of the program's when it is at least as good: a
// higher score, or the same one (the stored holder keeps it).
void KeepBetterStoredRecord(Record& record, std::string_view stored) {
  ByteReader reader = ReaderOf(WithoutByteOrderMark(stored));
  Options storedOptions;
  Record storedRecord;
  if (ReadDataLine(reader, storedOptions, storedRecord) &&
      storedRecord.recordScore >= record.recordScore) {
    record = storedRecord;
  }
}

}  // namespace

FileStore& FilesOf(Program& program) {
  return program.files != nullptr ? *program.files : SystemFileStore();
}

void LoadDataFile(Program& program) {
  LoadDataFileWith(program, FilesOf(program));
}

void SaveDataFile(Program& program) {
  SaveDataFileWith(program, FilesOf(program));
}

FileOutcome WithStoredRecord(Program& program, const std::function<void(const Record&)>& use) {
  return FilesOf(program).RewriteFile(program.dataFile, kLongestFile,
                                      [&use](const std::string& stored) {
                                        ByteReader reader = ReaderOf(WithoutByteOrderMark(stored));
                                        Options options;
                                        Record record = DefaultRecord();
                                        if (!stored.empty()) {
                                          ReadDataLine(reader, options, record);
                                        }
                                        use(record);
                                        return stored;
                                      });
}

void LoadDataFileWith(Program& program, FileStore& files) {
  std::string bytes;
  if (FileOutcome error = files.ReadFile(program.dataFile, kLongestFile, bytes)) {
    ReportFileError(program, *error);
  }
  const std::string_view line = WithoutByteOrderMark(bytes);
  if (line.empty()) {
    DefaultOptions(program);
    program.record = DefaultRecord();
    return;
  }
  ByteReader reader = ReaderOf(line);
  if (!ReadDataLine(reader, program.options, program.record)) {
    program.platform.FatalError(
        kPastEndOfFile, Utf8FromPath(program.dataFile) + ": the line ends before its tenth field");
  }
  BringOptionsIntoRange(program.options);
}

void SaveDataFileWith(Program& program, FileStore& files) {
  const auto rewrite = [&program](const std::string& stored) {
    KeepBetterStoredRecord(program.record, stored);
    return FormatDataLine(program.options, program.record);
  };
  if (FileOutcome error = files.RewriteFile(program.dataFile, kLongestFile, rewrite)) {
    ReportFileError(program, *error);
  }
}

void DefaultOptions(Program& program) {
  program.options = kDefaultOptions;
}

}  // namespace stakblok
