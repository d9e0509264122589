/*
 * Turns a typed line into a record name and asks again until a line is accepted. The first
 * character after the leading blanks picks the quoted or the plain reading, and the comma rule
 * then applies to either result. An empty optional means refused, while an empty string is an
 * accepted answer, on which the record keeps the holder's name.
 */
#include "game/name_entry.h"

namespace stakblok {

namespace {

constexpr char kBlanks[] = " \t";
constexpr char kQuote = '"';
constexpr char kRefusal[] =
    "Recommencer depuis le d\x82"
    "but";

std::optional<std::string> QuotedName(const std::string& line, std::size_t start) {
  const std::size_t close = line.find(kQuote, start);
  if (close == std::string::npos) {
    return line.substr(start);
  }
  // Text after the closing quote refuses the line: "AB" followed by blanks gives AB, but "AB"
  // followed by x gives nothing.
  if (line.find_first_not_of(kBlanks, close + 1) != std::string::npos) {
    return std::nullopt;
  }
  return line.substr(start, close - start);
}

std::string PlainName(const std::string& line, std::size_t start) {
  const std::size_t last = line.find_last_not_of(' ');
  return last == std::string::npos || last < start ? "" : line.substr(start, last + 1 - start);
}

}  // namespace

std::optional<std::string> NameFromLine(const std::string& line) {
  const std::size_t start = line.find_first_not_of(kBlanks);
  if (start == std::string::npos) {
    return "";
  }
  std::optional<std::string> name =
      line[start] == kQuote ? QuotedName(line, start + 1) : PlainName(line, start);
  if (name && name->find(',') != std::string::npos) {
    return std::nullopt;
  }
  return name;
}

std::string AskRecordName(Program& program) {
  Platform& platform = program.platform;
  for (;;) {
    if (std::optional<std::string> name = NameFromLine(platform.InputLine(">>"))) {
      return *name;
    }
    platform.PrintText(kRefusal, true);
  }
}

}  // namespace stakblok
