#include "persist/data_line.h"

#include <algorithm>
#include <cstdlib>
#include <iterator>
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

// The ten fields of the line: the options' fields come from kOptionTable, the record's are these.
constexpr int kFieldCount = 10;
constexpr int kNameField = 8;
struct RecordField {
  int field;
  float Record::*value;
};
constexpr RecordField kRecordFields[] = {{5, &Record::recordScore},
                                         {6, &Record::recordLines},
                                         {7, &Record::recordLevel},
                                         {9, &Record::recordTime}};

// The number that field `field` (1 to 10, not the name's) keeps.
template <typename OptionsType, typename RecordType>
auto& NumberOfField(int field, OptionsType& options, RecordType& record) {
  for (const OptionSpec& option : kOptionTable) {
    if (option.settingsField == field) {
      return options.*option.value;
    }
  }
  const auto* found = std::find_if(std::begin(kRecordFields), std::end(kRecordFields),
                                   [field](const RecordField& f) { return f.field == field; });
  return record.*found->value;
}

}  // namespace

Record DefaultRecord() {
  return Record{135090, 191, 18, "Korvash", 1854};
}

std::string FormatDataLine(const Options& options, const Record& record) {
  std::string line;
  for (int field = 1; field <= kFieldCount; ++field) {
    line += field == 1 ? "" : ",";
    line += field == kNameField ? LineName(record.recordName)
                                : NumberField(NumberOfField(field, options, record));
  }
  return line + "\r\n";
}

bool ReadDataLine(ByteReader& reader, Options& options, Record& record) {
  for (int field = 1; field <= kFieldCount; ++field) {
    const bool read = field == kNameField
                          ? ReadName(reader, record.recordName)
                          : ReadNumber(reader, NumberOfField(field, options, record));
    if (!read) {
      return false;
    }
  }
  return true;
}

}  // namespace stakblok
