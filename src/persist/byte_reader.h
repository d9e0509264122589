#pragma once

#include <array>
#include <cstddef>
#include <functional>
#include <utility>

namespace stakblok {

// Reads a stream of bytes one at a time through a small buffer, so that a file of any size is
// read with the same little memory.
class ByteReader {
 public:
  static constexpr int kEnd = -1;
  // Fills `buffer` with up to `size` bytes and returns how many; 0 at the end.
  using Fill = std::function<std::size_t(char* buffer, std::size_t size)>;

  explicit ByteReader(Fill fill) : fill_(std::move(fill)) {}

  // The next byte (0 to 255) without taking it, or kEnd.
  int Peek();
  // Takes the next byte.
  void Skip();

 private:
  Fill fill_;
  std::array<char, 4096> buffer_{};
  std::size_t position_ = 0;
  std::size_t filled_ = 0;
  bool ended_ = false;
};

}  // namespace stakblok
