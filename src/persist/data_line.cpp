#include "persist/data_line.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdlib>
#include <string_view>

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

std::size_t SkipDigits(std::string_view text, std::size_t at) {
  while (at < text.size() && std::isdigit(static_cast<unsigned char>(text[at]))) {
    ++at;
  }
  return at;
}

std::size_t SkipSign(std::string_view text, std::size_t at) {
  return at < text.size() && (text[at] == '+' || text[at] == '-') ? at + 1 : at;
}

// The length of the number at the start of `text`: a sign, digits with an optional decimal
// point, and an optional exponent; 0 when it does not start with one.
std::size_t MeasureNumber(std::string_view text) {
  const std::size_t start = SkipSign(text, 0);
  std::size_t at = SkipDigits(text, start);
  const bool wholeDigits = at > start;
  if (at < text.size() && text[at] == '.') {
    const std::size_t fraction = at + 1;
    at = SkipDigits(text, fraction);
    if (!wholeDigits && at == fraction) {
      return 0;
    }
  } else if (!wholeDigits) {
    return 0;
  }
  if (at < text.size() && (text[at] == 'e' || text[at] == 'E')) {
    const std::size_t digits = SkipSign(text, at + 1);
    const std::size_t end = SkipDigits(text, digits);
    at = end > digits ? end : at;
  }
  return at;
}

// The value of a numeric field: the number its text starts with, 0 when it starts with none.
float ConvertNumber(const std::string& text) {
  const std::string number = text.substr(0, MeasureNumber(text));
  return number.empty() ? 0.0f : std::strtof(number.c_str(), nullptr);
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
                                NumberField(record.recordLevel), record.recordName,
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
