/*
 * Checks a line of text character by character against a colour that moves by a fixed step, naming
 * the row and column of a mismatch.
 */
#include "support/text_colours.h"

#include <gtest/gtest.h>

namespace stakblok {

void ExpectTextColours(const Scenario& scenario, int row, int firstColumn, const std::string& text,
                       int colour, int step) {
  for (std::size_t i = 0; i < text.size(); ++i) {
    const int letter = static_cast<int>(i);
    // A blank still takes up its step: "a b" from 40 by 2 expects 40, -1, 44.
    const int expected = text[i] == ' ' ? -1 : colour + step * letter;
    EXPECT_EQ(scenario.ColourAt(row, firstColumn + letter), expected)
        << "row " << row << " column " << firstColumn + letter;
  }
}

}  // namespace stakblok
