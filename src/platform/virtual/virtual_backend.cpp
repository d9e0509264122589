/*
 * Events sit in a map ordered by machine time. WaitForEvents alternates between handing out what
 * is due and moving now_ to the next moment, so only WaitOutside takes real time. PauseClock
 * derives program time from now_ and decides which keys get through.
 */
#include "platform/virtual/virtual_backend.h"

#include <algorithm>
#include <chrono>
#include <thread>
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
    // Taken out of the map before it runs, so an action may schedule more events, even for this
    // same moment.
    Event event = std::move(events_.begin()->second);
    events_.erase(events_.begin());
    if (event.action) {
      event.action();
      continue;
    }
    if (pause_.Take(pause_.InputOfKey(event.key), now_)) {
      keys.Push(std::move(event.key));
      return true;
    }
  }
  return false;
}

void VirtualBackend::WaitOutside(Micros duration, KeyQueue&) {
  std::this_thread::sleep_for(std::chrono::microseconds(duration));
}

void VirtualBackend::WaitForEvents(Micros deadline, KeyQueue& keys) {
  while (!DeliverDueEvents(keys) && (pause_.Paused() || deadline > Now())) {
    const Micros next = events_.empty() ? kForever : events_.begin()->first;
    // Events are in machine time, so the deadline is converted before the two are compared.
    const Micros wakeAt = pause_.Paused() ? next : std::min(pause_.MachineTime(deadline), next);
    if (wakeAt > endTime_) {
      now_ = endTime_;
      throw StopProgram();
    }
    // With endTime_ at kForever the test above never holds.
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
