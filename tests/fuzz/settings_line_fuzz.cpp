// Any bytes as the line of the settings-and-record file. The reader must end, keep the board
// width and block style the game indexes with in range, and the line written from what it read
// must read back to the same values.
#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <utility>

#include "persist/byte_reader.h"
#include "persist/data_line.h"

namespace stakblok {
namespace {

// Hands out `bytes` in pieces of at most `chunk`, so that fields straddle the reader's refills.
ByteReader ChunkedReader(std::string_view& bytes, std::size_t chunk) {
  return ByteReader([&bytes, chunk](char* buffer, std::size_t size) {
    const std::size_t count = std::min({size, chunk, bytes.size()});
    bytes.copy(buffer, count);
    bytes.remove_prefix(count);
    return count;
  });
}

void Require(bool condition) {
  if (!condition) {
    std::abort();
  }
}

// A number comes back exactly when NumberText writes all its digits (whole values below ten
// million, infinities, NaN) and to seven significant digits otherwise.
void RequireSameNumber(float read, float again) {
  if (std::isnan(read)) {
    Require(std::isnan(again));
    return;
  }
  const bool exact = std::isinf(read) || (std::fabs(read) < 1e7f && read == std::trunc(read));
  if (exact) {
    Require(again == read);
  } else {
    Require(std::fabs(again - read) <= 1e-6f * std::fabs(read));
  }
}

// The names that the line carries unchanged: a name with a comma when it holds no line break or
// double quote; any other with no carriage return inside, no blank, tab, line feed or double
// quote in front, no blank at the end.
bool LineCarriesName(const std::string& name) {
  if (name.find(',') != std::string::npos) {
    return name.find_first_of("\r\n\"") == std::string::npos;
  }
  if (name.find('\r') != std::string::npos) {
    return false;
  }
  if (name.empty()) {
    return true;
  }
  return std::string_view(" \t\n\"").find(name.front()) == std::string_view::npos &&
         name.back() != ' ';
}

// The line written from the values reads back to the same ten fields: every number, and a name
// that writes the same line again (the very name, when the line can carry it).
void RequireSameValues(const Options& options, const Record& record) {
  const std::string line = FormatDataLine(options, record);
  std::string_view bytes = line;
  ByteReader reader = ChunkedReader(bytes, line.size());
  Options again;
  Record recordAgain;
  Require(ReadDataLine(reader, again, recordAgain));
  const std::pair<float, float> numbers[] = {{options.level, again.level},
                                             {options.soundFx, again.soundFx},
                                             {options.timeLimit, again.timeLimit},
                                             {options.boardWidth, again.boardWidth},
                                             {record.recordScore, recordAgain.recordScore},
                                             {record.recordLines, recordAgain.recordLines},
                                             {record.recordLevel, recordAgain.recordLevel},
                                             {record.recordTime, recordAgain.recordTime},
                                             {options.blockStyle, again.blockStyle}};
  for (const auto& [read, readAgain] : numbers) {
    RequireSameNumber(read, readAgain);
  }
  Record renamed = record;
  renamed.recordName = recordAgain.recordName;
  Require(FormatDataLine(options, renamed) == line);
  if (LineCarriesName(record.recordName)) {
    Require(recordAgain.recordName == record.recordName);
  }
}

}  // namespace
}  // namespace stakblok

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace stakblok;
  if (size == 0) {
    return 0;
  }
  const std::size_t chunk = data[0] % 16 + 1;
  std::string_view bytes(reinterpret_cast<const char*>(data) + 1, size - 1);
  ByteReader reader = ChunkedReader(bytes, chunk);
  Options options;
  Record record;
  if (!ReadDataLine(reader, options, record)) {
    return 0;
  }
  BringOptionsIntoRange(options);
  Require(options.boardWidth >= 8 && options.boardWidth <= 21);
  Require(options.blockStyle >= 0 && options.blockStyle <= 5);
  RequireSameValues(options, record);
  return 0;
}
