/*
 * Gives the contract tests a POSIX store that writes through FillingDisk when `room` is set, else
 * through ::write.
 */
#include "contract/store_under_test.h"
#include "platform/posix/posix_file_store.h"
#include "support/posix_test_files.h"

namespace stakblok {

std::unique_ptr<FileStore> StoreUnderTest(std::optional<std::size_t> room) {
  return std::make_unique<PosixFileStore>(room ? FillingDisk(*room) : WriteCall(::write));
}

}  // namespace stakblok
