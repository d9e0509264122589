#include <cmath>
#include <cstdio>
#include <string>

#include "platform/platform.h"

namespace stakblok {

namespace {

constexpr float kWholeLimit = 10'000'000.0f;

}  // namespace

// Whole values below ten million come out as their digits; any other value as up to seven
// significant digits, with an exponent when needed ("1.5", "1E+07", "INF", "NAN").
std::string NumberText(float x) {
  const std::string sign = x < 0 ? "-" : " ";
  const float magnitude = std::fabs(x);
  if (magnitude < kWholeLimit && magnitude == std::trunc(magnitude)) {
    return sign + std::to_string(static_cast<long>(magnitude));
  }
  char digits[32];
  std::snprintf(digits, sizeof digits, "%.7G", static_cast<double>(magnitude));
  return sign + digits;
}

}  // namespace stakblok
