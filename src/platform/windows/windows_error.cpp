/*
 * Turns Windows error codes into FileError values and closes file handles. WindowsError pairs the
 * kind chosen by FaultOf with a message built from ReasonOf's text. The code travels by value, so
 * system calls made while building the message cannot change which error is reported.
 */
#include "platform/windows/windows_error.h"

namespace stakblok {

namespace {

FileFault FaultOf(DWORD error) {
  switch (error) {
    case ERROR_ACCESS_DENIED:
    case ERROR_SHARING_VIOLATION:
    case ERROR_LOCK_VIOLATION:
    case ERROR_WRITE_PROTECT:
    case ERROR_FILE_READ_ONLY:
    case ERROR_DIRECTORY:
    case ERROR_CANNOT_MAKE:
      return FileFault::kAccessDenied;
    case ERROR_DISK_FULL:
    case ERROR_HANDLE_DISK_FULL:
      return FileFault::kDiskFull;
    default:
      return FileFault::kDeviceError;
  }
}

std::string Utf8Of(const std::wstring& text) {
  // The first call only measures. The length is passed explicitly, so no terminating zero is
  // counted, and empty text or a failed conversion ends as an empty string.
  const int size = WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()),
                                       nullptr, 0, nullptr, nullptr);
  std::string utf8(static_cast<std::size_t>(size > 0 ? size : 0), '\0');
  WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), utf8.data(), size,
                      nullptr, nullptr);
  return utf8;
}

// Windows' own words for the error, without the line break it ends them with.
std::string ReasonOf(DWORD error) {
  wchar_t* text = nullptr;
  // Windows allocates the buffer and stores its address in `text`, hence the cast and the
  // LocalFree below. On failure `text` stays null, which LocalFree accepts.
  const DWORD length = FormatMessageW(
      FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
      nullptr, error, 0, reinterpret_cast<wchar_t*>(&text), 0, nullptr);
  std::wstring reason = length > 0 ? std::wstring(text, length) : L"";
  LocalFree(text);
  while (!reason.empty() && (reason.back() == L'\n' || reason.back() == L'\r')) {
    reason.pop_back();
  }
  // A code without a system message, say 12345, reads "error 12345".
  return reason.empty() ? "error " + std::to_string(error) : Utf8Of(reason);
}

}  // namespace

FileError WindowsError(DWORD error, const std::string& what, const std::filesystem::path& path) {
  return FileError{FaultOf(error), what + " " + Utf8Of(path.wstring()) + ": " + ReasonOf(error)};
}

FileError LastWindowsError(const std::string& what, const std::filesystem::path& path) {
  return WindowsError(GetLastError(), what, path);
}

bool FileHandle::Close() {
  if (!IsOpen()) {
    return true;
  }
  const bool closed = CloseHandle(handle_) != 0;
  // Forgotten even when closing failed, so the destructor does not close the same handle again.
  handle_ = INVALID_HANDLE_VALUE;
  return closed;
}

}  // namespace stakblok
