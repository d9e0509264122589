/*
 * Draws text with one Locate and one PrintText per character, keeping position and colour as
 * floats and rounding them only as they are passed to the platform.
 */
#include "text/text_at.h"

#include "platform/rounding.h"
#include "text/wait_seconds.h"

namespace stakblok {

namespace {

float RoundToWhole(float value) {
  return static_cast<float>(RoundToInt(value));
}

}  // namespace

void TextAt(Program& program, const std::string& text, float row, float column, float colour,
            float step, float pause) {
  Platform& platform = program.platform;
  const float length = static_cast<float>(text.size());
  if (column == 0) {
    // Ten characters give 20 - 5 = 15 and fill columns 16 to 25; 40 characters give 0 and fill the
    // whole row.
    column = RoundToWhole(20 - length / 2);
  }
  float currentColour = colour;
  float position = column;
  for (const char character : text) {
    position += 1;
    platform.SetTextColour(RoundToWhole(currentColour));
    platform.Locate(RoundToWhole(row), RoundToWhole(position));
    platform.PrintText(std::string(1, character), true);
    currentColour += step;
    WaitSeconds(program, pause);
  }
}

}  // namespace stakblok
