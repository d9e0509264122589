/*
 * Checks each listed row's complete text first and its colours second, with the row number
 * attached to every failure message inside the loop.
 */
#include "screen_lines.h"

#include <gtest/gtest.h>

#include "support/text_colours.h"

namespace stakblok {

void ExpectLines(const Scenario& scenario, const std::vector<ScreenLine>& lines) {
  for (const ScreenLine& line : lines) {
    SCOPED_TRACE("row " + std::to_string(line.row));
    EXPECT_EQ(scenario.Row(line.row), std::string(line.column - 1, ' ') + line.text);
    ExpectTextColours(scenario, line.row, line.column, line.text, line.colour, line.step);
  }
}

}  // namespace stakblok
