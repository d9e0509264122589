#include "memory_use.h"

#include <fstream>
#include <string>

#if defined(__SANITIZE_ADDRESS__)
#define STAKBLOK_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define STAKBLOK_ASAN 1
#endif
#endif

#ifdef STAKBLOK_ASAN
// From the sanitizer runtime (g++ ships no header for it).
extern "C" std::size_t __sanitizer_get_current_allocated_bytes();
#else
#include <malloc.h>
#endif

namespace stakblok {

std::size_t LiveHeapBytes() {
#ifdef STAKBLOK_ASAN
  return __sanitizer_get_current_allocated_bytes();
#else
  const struct mallinfo2 counts = mallinfo2();
  return counts.uordblks + counts.hblkhd;
#endif
}

long PeakResidentKilobytes() {
  std::ifstream status("/proc/self/status");
  std::string word;
  while (status >> word) {
    if (word == "VmHWM:") {
      long kilobytes = -1;
      status >> kilobytes;
      return kilobytes;
    }
  }
  return -1;
}

// Writing 5 to clear_refs sets the peak back to the memory resident now.
void ResetPeakResident() {
  std::ofstream("/proc/self/clear_refs") << "5";
}

}  // namespace stakblok
