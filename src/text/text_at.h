#pragma once

#include <string>

#include "core/program.h"

namespace stakblok {

// Draws `text` one character at a time on text row `row`, the first character in column
// `column` + 1 (column 0 centres the text), character i in colour `colour` + (i - 1) x `step`,
// pausing `pause` seconds after each character. Leaves the text colour at the last character's
// colour and the cursor at column 1 of the next row; an empty text changes nothing.
void TextAt(Program& program, const std::string& text, float row, float column, float colour,
            float step, float pause);

}  // namespace stakblok
