/*
 * Checks and repairs loaded option values by the rules in kOptionTable; a kKept option passes
 * through both functions as it is, even out of range.
 */
#include "core/option_table.h"

#include <algorithm>
#include <cmath>

namespace stakblok {

bool IsInLoadRange(const OptionSpec& option, float value) {
  return option.onLoad == LoadRule::kKept ||
         (std::isfinite(value) && value >= option.lowest && value <= option.highest);
}

void BringOptionsIntoRange(Options& options) {
  for (const OptionSpec& option : kOptionTable) {
    float& value = options.*option.value;
    if (option.onLoad == LoadRule::kClamped) {
      // std::clamp cannot bring a NaN into range, hence the default; a width of 30 becomes 21.
      value = std::isfinite(value) ? std::clamp(value, option.lowest, option.highest)
                                   : option.defaultValue;
    }
  }
}

}  // namespace stakblok
