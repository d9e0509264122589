#include "platform/windows/windows_lock.h"

#include <chrono>
#include <cstdint>
#include <string>

#include "platform/windows/windows_error.h"

namespace stakblok {

namespace {

// The full path in capitals, as Windows compares names; the name as given when it has none.
std::wstring FoldedFullPath(const std::filesystem::path& path) {
  std::wstring full(GetFullPathNameW(path.c_str(), 0, nullptr, nullptr), L'\0');
  const DWORD length =
      GetFullPathNameW(path.c_str(), static_cast<DWORD>(full.size()), full.data(), nullptr);
  full.resize(length < full.size() ? length : 0);
  if (full.empty()) {
    full = path.wstring();
  }
  CharUpperBuffW(full.data(), static_cast<DWORD>(full.size()));
  return full;
}

// A mutex name may not hold a backslash and is bounded: the path goes in as its FNV-1a hash.
std::wstring MutexName(const std::filesystem::path& path) {
  std::uint64_t hash = 14695981039346656037ull;
  for (const wchar_t letter : FoldedFullPath(path)) {
    hash = (hash ^ static_cast<std::uint16_t>(letter)) * 1099511628211ull;
  }
  return L"Local\\stakblok-file-" + std::to_wstring(hash);
}

}  // namespace

FileLock::~FileLock() {
  if (mutex_ != nullptr) {
    ReleaseMutex(mutex_);
    CloseHandle(mutex_);
  }
}

FileOutcome FileLock::Take(const std::filesystem::path& path,
                           const std::function<void(double)>& wait) {
  constexpr DWORD kMomentMillis = 10;
  mutex_ = CreateMutexW(nullptr, FALSE, MutexName(path).c_str());
  if (mutex_ == nullptr) {
    return LastWindowsError("cannot lock", path);
  }
  const auto start = std::chrono::steady_clock::now();
  DWORD result = WAIT_TIMEOUT;
  while ((result = WaitForSingleObject(mutex_, kMomentMillis)) == WAIT_TIMEOUT) {
    wait(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
  }
  if (result != WAIT_OBJECT_0 && result != WAIT_ABANDONED) {
    const FileError error = LastWindowsError("cannot lock", path);
    CloseHandle(mutex_);
    mutex_ = nullptr;
    return error;
  }
  return {};
}

}  // namespace stakblok
