/*
 * Picks the message for a file fault, with the device error also covering values outside the
 * enumeration.
 */
#include "persist/file_errors.h"

namespace stakblok {

const std::string& FileFaultMessage(FileFault fault) {
  switch (fault) {
    case FileFault::kAccessDenied:
      return kAccessDenied;
    case FileFault::kDiskFull:
      return kDiskFull;
    case FileFault::kDeviceError:
      break;
  }
  return kDeviceError;
}

}  // namespace stakblok
