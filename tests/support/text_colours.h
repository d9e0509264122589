#pragma once

#include <string>

#include "support/scenario.h"

namespace stakblok {

// Expects `text` on text row `row` from `firstColumn` on with character i in colour
// `colour` + i x `step`, and every blank of it unlit.
void ExpectTextColours(const Scenario& scenario, int row, int firstColumn, const std::string& text,
                       int colour, int step);

}  // namespace stakblok
