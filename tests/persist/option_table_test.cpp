/*
 * Keeps the option table of the file formats page equal to kOptionTable. Each option is formatted
 * as the Markdown row it should have and compared with the page's row at the same position, so
 * order and spacing count too.
 */
#include "core/option_table.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "support/test_files.h"

namespace stakblok {
namespace {

std::string RuleName(ScreenRule rule) {
  switch (rule) {
    case ScreenRule::kWrap:
      return "wrap";
    case ScreenRule::kFlip:
      return "flip";
    case ScreenRule::kLevelWrap:
      return "level wrap";
  }
  return "";
}

std::string Number(float value) {
  std::ostringstream text;
  // Stream output drops trailing zeros, giving 21 where std::to_string would give 21.000000. From
  // a million up it would switch to exponent form.
  text << value;
  return text.str();
}

// The row the formats page must show for an option.
std::string RowOf(const OptionSpec& option) {
  const std::vector<std::string> cells = {std::string(option.name),
                                          Number(option.lowest),
                                          Number(option.highest),
                                          Number(option.step),
                                          RuleName(option.onScreen),
                                          option.onLoad == LoadRule::kKept ? "kept" : "clamped",
                                          Number(option.defaultValue),
                                          std::to_string(option.settingsField),
                                          std::to_string(option.replayField),
                                          std::to_string(option.screenEntry)};
  std::string row = "|";
  for (const std::string& cell : cells) {
    row += " " + cell + " |";
  }
  return row;
}

TEST(OptionTable, TheFormatsPageShowsTheTable) {
  const std::string page = ReadBytes(std::filesystem::path(STAKBLOK_TEST_DATA) / ".." / ".." /
                                     "docs" / "file-formats.md");
  std::size_t at = page.find("| Option |");
  ASSERT_NE(at, std::string::npos);
  at = page.find("\n|---", at);
  for (std::size_t i = 0; i < kOptionTable.size(); ++i) {
    at = page.find('\n', at + 1);
    // Here at is the line break before the row. With breaks at 100 and 140 the row is the 39
    // characters from 101 on.
    const std::string row = page.substr(at + 1, page.find('\n', at + 1) - at - 1);
    EXPECT_EQ(row, RowOf(kOptionTable[i]));
  }
  // After the last option the next line must be empty, or the page has a row without an option.
  EXPECT_EQ(page.substr(page.find('\n', at + 1) + 1, 1), "\n") << "the page has more rows";
}

}  // namespace
}  // namespace stakblok
