#include "persist/file_errors.h"

#include <cerrno>

namespace stakblok {

std::string FileErrorMessage(int error) {
  switch (error) {
    case EACCES:
    case EPERM:
    case EROFS:
    case EISDIR:
      return kAccessDenied;
    case ENOSPC:
#ifdef EDQUOT
    case EDQUOT:
#endif
      return kDiskFull;
    default:
      return kDeviceError;
  }
}

}  // namespace stakblok
