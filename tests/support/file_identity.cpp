/*
 * Asks the system for the number it gives a file and for that of this process, through Win32 calls
 * on Windows, through stat and getpid elsewhere.
 */
#include "support/file_identity.h"

#ifdef _WIN32
#include <windows.h>
#else
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace stakblok {

#ifdef _WIN32
std::uint64_t FileIdentity(const std::filesystem::path& path) {
  // Access 0 is enough to query the file without reading it, and the full sharing flags let others
  // read, write, rename or delete it meanwhile.
  const HANDLE file =
      CreateFileW(path.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                  OPEN_EXISTING, 0, nullptr);
  if (file == INVALID_HANDLE_VALUE) {
    return 0;
  }
  BY_HANDLE_FILE_INFORMATION information{};
  const bool known = GetFileInformationByHandle(file, &information) != 0;
  CloseHandle(file);
  return known ? (std::uint64_t{information.nFileIndexHigh} << 32) | information.nFileIndexLow : 0;
}

unsigned long CurrentProcess() {
  return GetCurrentProcessId();
}
#else
std::uint64_t FileIdentity(const std::filesystem::path& path) {
  struct stat status {};
  return ::stat(path.c_str(), &status) == 0 ? status.st_ino : 0;
}

unsigned long CurrentProcess() {
  return static_cast<unsigned long>(::getpid());
}
#endif

}  // namespace stakblok
