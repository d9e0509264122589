#include "screen_lines.h"

#include <gtest/gtest.h>

namespace stakblok {

void ExpectLines(const Scenario& scenario, const std::vector<ScreenLine>& lines) {
  for (const ScreenLine& line : lines) {
    SCOPED_TRACE("row " + std::to_string(line.row));
    EXPECT_EQ(scenario.Row(line.row), std::string(line.column - 1, ' ') + line.text);
    if (line.text.find_first_not_of(' ') == std::string::npos) {
      continue;
    }
    const auto first = static_cast<int>(line.text.find_first_not_of(' '));
    const auto last = static_cast<int>(line.text.size()) - 1;
    EXPECT_EQ(scenario.ColourAt(line.row, line.column + first), line.colour + first * line.step);
    EXPECT_EQ(scenario.ColourAt(line.row, line.column + last), line.colour + last * line.step);
  }
}

}  // namespace stakblok
