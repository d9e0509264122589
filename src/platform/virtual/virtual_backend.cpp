#include "platform/virtual/virtual_backend.h"

#include <algorithm>
#include <utility>

namespace stakblok {

VirtualBackend::VirtualBackend(Micros startTimeOfDay) : startTimeOfDay_(startTimeOfDay) {}

void VirtualBackend::ScheduleKey(Micros at, std::string key) {
  events_.emplace(at, Event{std::move(key), {}});
}

void VirtualBackend::ScheduleAction(Micros at, std::function<void()> action) {
  events_.emplace(at, Event{{}, std::move(action)});
}

bool VirtualBackend::DeliverDueEvents(KeyQueue& keys) {
  while (!events_.empty() && events_.begin()->first <= now_) {
    Event event = std::move(events_.begin()->second);
    events_.erase(events_.begin());
    if (event.action) {
      event.action();
      continue;
    }
    keys.Push(std::move(event.key));
    return true;
  }
  return false;
}

void VirtualBackend::WaitForEvents(Micros deadline, KeyQueue& keys) {
  while (!DeliverDueEvents(keys) && deadline > now_) {
    const Micros next = events_.empty() ? kForever : events_.begin()->first;
    const Micros wakeAt = std::min(deadline, next);
    if (wakeAt > endTime_) {
      now_ = endTime_;
      throw StopProgram();
    }
    if (wakeAt == kForever) {
      throw StopProgram();
    }
    now_ = wakeAt;
  }
}

void VirtualBackend::Present(const Screen&) {
  ++presentedFrames_;
}

}  // namespace stakblok
