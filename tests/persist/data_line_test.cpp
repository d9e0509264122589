/*
 * Checks the text form of the settings line in both directions: FormatDataLine turns Options and a
 * Record into one line, and ReadDataLine takes them back from a ByteReader. The readers here hand
 * out bytes from memory, mostly one per call, so parsing cannot depend on a field arriving whole.
 * Reading and limiting are separate steps, and the table of inputs is compared after
 * BringOptionsIntoRange has run on the result.
 */
#include "persist/data_line.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <tuple>
#include <vector>

#include "support/test_files.h"

namespace stakblok {
namespace {

// Puts the fields into a tuple, so one EXPECT_EQ compares them together. A field added to Options
// or Record goes unchecked until it is added here too.
auto Tie(const Options& o) {
  return std::tuple(o.level, o.soundFx, o.timeLimit, o.boardWidth, o.blockStyle);
}
auto Tie(const Record& r) {
  return std::tuple(r.recordScore, r.recordLines, r.recordLevel, r.recordName, r.recordTime);
}

// A reader that hands out one byte per fill, so every field crosses a refill.
ByteReader ReaderOf(std::string bytes) {
  return ByteReader(
      [bytes = std::move(bytes), at = std::size_t{0}](char* buffer, std::size_t size) mutable {
        // Returning 0 tells the reader that the data has ended.
        if (at == bytes.size() || size == 0) {
          return std::size_t{0};
        }
        buffer[0] = bytes[at++];
        return std::size_t{1};
      });
}

TEST(DataLineTest, DefaultsMakeTheFiftySevenByteLine) {
  const std::string line = FormatDataLine(kDefaultOptions, DefaultRecord());
  EXPECT_EQ(line, kDefaultLine);
  // The seven numbers before the name take 37 bytes with their blanks and commas, the name and its
  // comma 8, the time 7, the style 3 and the line end 2.
  EXPECT_EQ(line.size(), 57u);
}

TEST(DataLineTest, WrittenLineReadsBackToTheSameValues) {
  const Options options{15, 1, 3540, 21, 0};
  // The two blanks inside the name must survive the trip, since just the outer ones are trimmed.
  const Record record{987654, 1234, 19, "Ada  Lovelace", 3599};
  ByteReader reader = ReaderOf(FormatDataLine(options, record));
  Options readOptions;
  Record readRecord;
  ASSERT_TRUE(ReadDataLine(reader, readOptions, readRecord));
  EXPECT_EQ(Tie(readOptions), Tie(options));
  EXPECT_EQ(Tie(readRecord), Tie(record));
}

TEST(DataLineTest, ANameWithACommaIsWrittenBetweenQuotesAndEveryOtherAsItIs) {
  struct Case {
    std::string name;
    std::string field;  // as written between its two commas
    std::string readBack;
  };
  // The explicit length keeps the bytes after the NUL, where a plain literal would end the string
  // at "Ko".
  const std::string nul("Ko\0r\x82", 5);
  const Case cases[] = {
      {"Doe, John", "\"Doe, John\"", "Doe, John"},
      {"  Smith, J.  ", "\"  Smith, J.  \"", "  Smith, J.  "},
      {"Ek,\r\nBo", "\"Ek,Bo\"", "Ek,Bo"},
      {",", "\",\"", ","},
      {"Ada  Lovelace", "Ada  Lovelace", "Ada  Lovelace"},
      {nul, nul, nul},
      {"Bo\nEk", "Bo\nEk", "Bo\nEk"},
      {"  Bo  ", "Bo", "Bo"},
  };
  // Quotes protect outer blanks, which an unquoted name loses, and a quoted name is written
  // without its line breaks. An unquoted name keeps an inner line feed.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Record record = DefaultRecord();
    record.recordName = c.name;
    const std::string line = FormatDataLine(kDefaultOptions, record);
    EXPECT_EQ(line, " 0 , 2 , 0 , 10 , 135090 , 191 , 18 ," + c.field + ", 1854 , 3 \r\n");
    ByteReader reader = ReaderOf(line);
    Options options;
    Record readRecord;
    ASSERT_TRUE(ReadDataLine(reader, options, readRecord));
    EXPECT_EQ(readRecord.recordName, c.readBack);
    // The time and the style stand after the name, so a comma that split the name would shift
    // them. Unquoted, "Doe, John" would put " John" in the place of the time, which reads as 0.
    EXPECT_EQ(readRecord.recordTime, 1854);
    EXPECT_EQ(options.blockStyle, 3);
  }
}

struct ReadCase {
  const char* what;
  std::string bytes;
  Options options;
  Record record;
};

const Options kDefaults = kDefaultOptions;
// kReadCases copies these values at start-up. Objects in one source file are initialized in the
// order of their definitions, so both must stay above the table.
const Record kRecord = DefaultRecord();

Record RecordNamed(std::string name) {
  Record record = kRecord;
  record.recordName = std::move(name);
  return record;
}

// Takes the width and style expected after limiting, not the ones in the input.
Options OptionsWith(float boardWidth, float blockStyle) {
  Options options = kDefaults;
  options.boardWidth = boardWidth;
  options.blockStyle = blockStyle;
  return options;
}

const std::string kNameWithNul = std::string("Ko\0r", 4) + "\x82";

// Width is limited to 8 through 21 and style to 0 through 5, so 30 becomes 21 and -4 becomes 0.
// Values that are not finite get the default instead of a limit: 1e30 fits a float and gives 21,
// but 1e39 exceeds the float range and gives 10.
const std::vector<ReadCase> kReadCases = {
    {"extra blanks", "  0  ,   2 ,0,  10   ,135090,191,18,Korvash,1854,   3   \r\n", kDefaults,
     kRecord},
    {"no final line end", " 0 , 2 , 0 , 10 , 135090 , 191 , 18 ,Korvash, 1854 , 3", kDefaults,
     kRecord},
    {"quoted name with a comma inside",
     " 0 , 2 , 0 , 10 , 135090 , 191 , 18 , \"Smith, J.\"  , 1854 , 3 \r\n", kDefaults,
     RecordNamed("Smith, J.")},
    {"inner blanks kept, outer blanks and tabs dropped",
     " 0 , 2 , 0 , 10 , 135090 , 191 , 18 ,  \t Ada  Lovelace  , 1854 , 3 \r\n", kDefaults,
     RecordNamed("Ada  Lovelace")},
    {"text after the tenth field ignored", kDefaultLine + "junk, 99 \r\n 1 , 2 ", kDefaults,
     kRecord},
    {"level out of range kept as loaded", " 15 , 1 , 600 , 10 , 5 , 1 , 0 ,Bo, 60 , 3 \r\n",
     Options{15, 1, 600, 10, 3}, Record{5, 1, 0, "Bo", 60}},
    {"numbers in the other forms NumberText writes",
     "-1.5 , 2 , 1E+07 , 10 , 135090 , 191 , 18 ,Korvash, 1854 , 3 ",
     Options{-1.5f, 2, 1e7f, 10, 3}, kRecord},
    {"a field that is not a number reads as 0",
     "abc , 2 , 0 , 10 , 135090 , 191 , 18 ,Korvash, 1854 , 3 ", kDefaults, kRecord},
    {"bytes of the name kept as they are",
     " 0 , 2 , 0 , 10 , 135090 , 191 , 18 ," + kNameWithNul + ", 1854 , 3 ", kDefaults,
     RecordNamed(kNameWithNul)},
    {"width and style above their ranges",
     " 0 , 2 , 0 , 30 , 135090 , 191 , 18 ,Korvash, 1854 , 9 ", OptionsWith(21, 5), kRecord},
    {"width and style below their ranges",
     " 0 , 2 , 0 , 3 , 135090 , 191 , 18 ,Korvash, 1854 , -4 ", OptionsWith(8, 0), kRecord},
    {"huge width", " 0 , 2 , 0 , 1e30 , 135090 , 191 , 18 ,Korvash, 1854 , 3 ", OptionsWith(21, 3),
     kRecord},
    {"width and style that are not finite",
     " 0 , 2 , 0 , 1e39 , 135090 , 191 , 18 ,Korvash, 1854 , nan ", kDefaults, kRecord},
};

TEST(DataLineTest, ReadsFieldsByTheReaderRules) {
  for (const ReadCase& c : kReadCases) {
    SCOPED_TRACE(c.what);
    ByteReader reader = ReaderOf(c.bytes);
    Options options;
    Record record;
    ASSERT_TRUE(ReadDataLine(reader, options, record));
    BringOptionsIntoRange(options);
    EXPECT_EQ(Tie(options), Tie(c.options));
    EXPECT_EQ(Tie(record), Tie(c.record));
  }
}

// A tenth field must begin before the bytes end. In the third input the quote is never closed, so
// the commas and numbers behind it belong to the name and no further field is found.
TEST(DataLineTest, BytesEndingBeforeTheTenthFieldFail) {
  const std::vector<std::string> truncated = {
      " 0 , 2 , 0 ",
      " 0 , 2 , 0 , 10 , 135090 , 191 , 18 ,Korvash, 1854 ,",
      " 0 , 2 , 0 , 10 , 135090 , 191 , 18 ,\"Korvash, 1854 , 3 \r\n",
      "   ",
  };
  for (const std::string& bytes : truncated) {
    SCOPED_TRACE(bytes);
    ByteReader reader = ReaderOf(bytes);
    Options options;
    Record record;
    EXPECT_FALSE(ReadDataLine(reader, options, record));
  }
}

TEST(DataLineTest, HugeNameIsCutAndTheLineStillReads) {
  constexpr std::size_t kNameBytes = 10'000'000;
  const std::string head = " 0 , 2 , 0 , 10 , 135090 , 191 , 18 ,";
  const std::string tail = ", 1854 , 5 \r\n";
  const std::size_t total = head.size() + kNameBytes + tail.size();
  // The bytes are made as they are read, so the test itself holds no copy of them.
  std::size_t at = 0;
  ByteReader reader([&](char* buffer, std::size_t size) {
    std::size_t count = 0;
    for (; count < size && at < total; ++count, ++at) {
      // The head is 37 bytes long, so positions 37 to 10,000,036 give 'a' and the tail starts at
      // 10,000,037.
      const bool inName = at >= head.size() && at < head.size() + kNameBytes;
      buffer[count] = at < head.size() ? head[at]
                      : inName         ? 'a'
                                       : tail[at - head.size() - kNameBytes];
    }
    return count;
  });
  Options options;
  Record record;
  ASSERT_TRUE(ReadDataLine(reader, options, record));
  // The name is cut to 65536 bytes, but the rest of it must still be skipped up to its comma, or
  // the time and style below would not be found.
  EXPECT_EQ(record.recordName, std::string(65536, 'a'));
  EXPECT_EQ(record.recordTime, 1854);
  EXPECT_EQ(options.blockStyle, 5);
}

}  // namespace
}  // namespace stakblok
