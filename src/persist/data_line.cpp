#include "persist/data_line.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <utility>

namespace stakblok {

namespace {

constexpr int kBlank = ' ';
constexpr int kTab = '\t';
constexpr int kComma = ',';
constexpr int kCarriageReturn = '\r';
constexpr int kLineFeed = '\n';
constexpr int kQuote = '"';
constexpr int kEnd = ByteReader::kEnd;
// Longer numeric fields are not numbers in any form the program writes.
constexpr std::size_t kLongestNumber = 64;
// A name from a hand-edited file is kept up to this length; the rest of the field is skipped.
constexpr std::size_t kLongestName = 65536;

std::string NumberField(float value) {
  return NumberText(value) + " ";
}

void SkipBlanks(ByteReader& reader) {
  while (reader.Peek() == kBlank) {
    reader.Skip();
  }
}

// Takes the comma, or the carriage return with its line feed, that ends a field.
void SkipFieldEnd(ByteReader& reader) {
  if (reader.Peek() == kComma) {
    reader.Skip();
  } else if (reader.Peek() == kCarriageReturn) {
    reader.Skip();
    if (reader.Peek() == kLineFeed) {
      reader.Skip();
    }
  }
}

// Appends the bytes up to (not including) the first one `ends` accepts, keeping at most `limit`
// of them in `text`; returns false when more were skipped.
template <typename EndTest>
bool ReadRun(ByteReader& reader, EndTest ends, std::size_t limit, std::string& text) {
  bool whole = true;
  for (int byte = reader.Peek(); byte != kEnd && !ends(byte); byte = reader.Peek()) {
    if (text.size() < limit) {
      text.push_back(static_cast<char>(byte));
    } else {
      whole = false;
    }
    reader.Skip();
  }
  return whole;
}

// The value of a numeric field: the number its text starts with, in any of the forms NumberText
// writes (digits, a decimal point, an exponent, "INF", "NAN"); 0 when it starts with none.
float ConvertNumber(const std::string& text) {
  const char* start = text.c_str();
  char* end = nullptr;
  const float value = std::strtof(start, &end);
  return end == start ? 0.0f : value;
}

bool ReadNumber(ByteReader& reader, float& value) {
  SkipBlanks(reader);
  if (reader.Peek() == kEnd) {
    return false;
  }
  std::string text;
  const auto ends = [](int byte) {
    return byte == kBlank || byte == kComma || byte == kCarriageReturn;
  };
  const bool whole = ReadRun(reader, ends, kLongestNumber, text);
  value = whole ? ConvertNumber(text) : 0.0f;
  SkipBlanks(reader);
  SkipFieldEnd(reader);
  return true;
}

void ReadQuotedName(ByteReader& reader, std::string& name) {
  reader.Skip();
  ReadRun(
      reader, [](int byte) { return byte == kQuote; }, kLongestName, name);
  reader.Skip();
  SkipBlanks(reader);
}

void ReadPlainName(ByteReader& reader, std::string& name) {
  for (int byte = reader.Peek(); byte == kBlank || byte == kTab || byte == kLineFeed;
       byte = reader.Peek()) {
    reader.Skip();
  }
  const auto ends = [](int byte) { return byte == kComma || byte == kCarriageReturn; };
  ReadRun(reader, ends, kLongestName, name);
  name.erase(name.find_last_not_of(' ') + 1);
}

bool ReadName(ByteReader& reader, std::string& name) {
  SkipBlanks(reader);
  if (reader.Peek() == kEnd) {
    return false;
  }
  name.clear();
  if (reader.Peek() == kQuote) {
    ReadQuotedName(reader, name);
  } else {
    ReadPlainName(reader, name);
  }
  SkipFieldEnd(reader);
  return true;
}

// A name with a comma (which only a quoted field of a hand-edited file gives) goes between
// double quotes, which keep it whole; only the line breaks, and the double quotes that would end
// it early, are left out.
std::string QuotedLineName(std::string name) {
  std::erase_if(name, [](char c) { return c == kCarriageReturn || c == kLineFeed || c == kQuote; });
  return "\"" + name + "\"";
}

// The name as the line can carry it. Any other name that would not read back (a carriage return
// inside; blanks, tabs, line feeds or a double quote in front; blanks at the end) is written
// without those characters, so that the line always reads back to the same ten fields.
std::string LineName(std::string name) {
  if (name.find(kComma) != std::string::npos) {
    return QuotedLineName(std::move(name));
  }
  std::erase(name, kCarriageReturn);
  name.erase(0, name.find_first_not_of(" \t\n\""));
  name.erase(name.find_last_not_of(' ') + 1);
  return name;
}

float ClampOrDefault(float value, float lowest, float highest, float fallback) {
  return std::isfinite(value) ? std::clamp(value, lowest, highest) : fallback;
}

}  // namespace

Record DefaultRecord() {
  return Record{135090, 191, 18, "Korvash", 1854};
}

std::string FormatDataLine(const Options& options, const Record& record) {
  const std::string fields[] = {NumberField(options.level),      NumberField(options.soundFx),
                                NumberField(options.timeLimit),  NumberField(options.boardWidth),
                                NumberField(record.recordScore), NumberField(record.recordLines),
                                NumberField(record.recordLevel), LineName(record.recordName),
                                NumberField(record.recordTime),  NumberField(options.blockStyle)};
  std::string line = fields[0];
  for (std::size_t i = 1; i < std::size(fields); ++i) {
    line += "," + fields[i];
  }
  return line + "\r\n";
}

bool ReadDataLine(ByteReader& reader, Options& options, Record& record) {
  return ReadNumber(reader, options.level) && ReadNumber(reader, options.soundFx) &&
         ReadNumber(reader, options.timeLimit) && ReadNumber(reader, options.boardWidth) &&
         ReadNumber(reader, record.recordScore) && ReadNumber(reader, record.recordLines) &&
         ReadNumber(reader, record.recordLevel) && ReadName(reader, record.recordName) &&
         ReadNumber(reader, record.recordTime) && ReadNumber(reader, options.blockStyle);
}

void BringOptionsIntoRange(Options& options) {
  options.boardWidth = ClampOrDefault(options.boardWidth, 8, 21, kDefaultOptions.boardWidth);
  options.blockStyle = ClampOrDefault(options.blockStyle, 0, 5, kDefaultOptions.blockStyle);
}

}  // namespace stakblok
