/*
 * Serves bytes from a buffer refilled only when used up; an empty fill ends the stream for good.
 */
#include "persist/byte_reader.h"

namespace stakblok {

int ByteReader::Peek() {
  if (position_ == filled_ && !ended_) {
    position_ = 0;
    filled_ = fill_(buffer_.data(), buffer_.size());
    ended_ = filled_ == 0;
  }
  if (position_ == filled_) {
    return kEnd;
  }
  // Without the cast, a signed char 0xFF would equal kEnd.
  return static_cast<unsigned char>(buffer_[position_]);
}

void ByteReader::Skip() {
  if (Peek() != kEnd) {
    ++position_;
  }
}

}  // namespace stakblok
