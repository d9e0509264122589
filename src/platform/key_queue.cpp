/*
 * Keys join at the back and leave from the front; a seventeenth is refused rather than pushing out
 * the oldest.
 */
#include "platform/key_queue.h"

#include <utility>

namespace stakblok {

bool KeyQueue::Push(std::string key) {
  if (key.empty() || keys_.size() >= kCapacity) {
    return false;
  }
  keys_.push_back(std::move(key));
  return true;
}

std::string KeyQueue::Pop() {
  if (keys_.empty()) {
    return "";
  }
  std::string key = std::move(keys_.front());
  keys_.pop_front();
  return key;
}

}  // namespace stakblok
