#pragma once

#include <ctime>

namespace stakblok {

// The local calendar time of `time`, on every system (each has its own thread-safe call).
std::tm LocalCalendarTime(std::time_t time);

}  // namespace stakblok
