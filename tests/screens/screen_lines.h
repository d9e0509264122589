#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/case_name.h"
#include "support/scenario.h"

namespace stakblok {

// A text as it should stand on a screen row: its characters from `column` on (leading blanks
// included, trailing ones left out), the first one in `colour` and each later one `step` colours
// further.
struct ScreenLine {
  int row;
  int column;
  std::string text;
  int colour;
  int step;
};

// Expects every line on its row, alone there, each character in its colour; a line of no text
// expects an empty row.
void ExpectLines(const Scenario& scenario, const std::vector<ScreenLine>& lines);

}  // namespace stakblok
