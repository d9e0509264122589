#pragma once

#include <cstddef>

namespace stakblok {

// Bytes of the heap in use now: what the allocator counts as handed out and not yet freed
// (under AddressSanitizer its own count, which leaves out the freed blocks it holds back).
std::size_t LiveHeapBytes();
// The peak resident memory of the process, in kilobytes, since it started or since the last
// ResetPeakResident (VmHWM of /proc/self/status); -1 when it cannot be read.
long PeakResidentKilobytes();
void ResetPeakResident();

}  // namespace stakblok
