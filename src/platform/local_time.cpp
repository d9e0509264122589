/*
 * Converts a time through the system's reentrant call; the argument orders differ.
 */
#include "platform/local_time.h"

namespace stakblok {

std::tm LocalCalendarTime(std::time_t time) {
  std::tm local{};
#ifdef _WIN32
  localtime_s(&local, &time);
#else
  localtime_r(&time, &local);
#endif
  return local;
}

}  // namespace stakblok
