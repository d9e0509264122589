#pragma once

#include <cstddef>
#include <deque>
#include <string>

namespace stakblok {

// The keyboard buffer: a bounded queue of keys in ReadKey form. Keys that arrive while it is
// full are dropped, as a hardware keyboard buffer drops them.
class KeyQueue {
 public:
  static constexpr std::size_t kCapacity = 16;

  // Adds a key; returns false (and drops the key) when the queue is full or the key is empty.
  bool Push(std::string key);
  // Removes and returns the oldest key, or "" when none is waiting.
  std::string Pop();
  bool Empty() const { return keys_.empty(); }
  std::size_t Size() const { return keys_.size(); }
  void Clear() { keys_.clear(); }

 private:
  std::deque<std::string> keys_;
};

}  // namespace stakblok
