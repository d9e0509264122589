#pragma once

#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include "platform/backend.h"

namespace stakblok {

// A backend whose time moves only when the platform waits: it jumps to the deadline or to the
// next scripted key, whichever comes first, and remembers the deadline of every wait. A wait
// that finds keys already pressed takes them and returns at once, as the real backends do.
class FakeBackend : public Backend {
 public:
  explicit FakeBackend(Micros startTimeOfDay = 0) : startTimeOfDay_(startTimeOfDay) {}

  void PressKeyAt(Micros at, std::string key) { pending_.emplace(at, std::move(key)); }
  // Lets program time pass outside any wait, as a long piece of work would.
  void Advance(Micros micros) { now_ += micros; }

  Micros Now() override { return now_; }
  Micros StartTimeOfDay() override { return startTimeOfDay_; }
  void WaitForEvents(Micros deadline, KeyQueue& keys) override {
    ++looks;
    if (DeliverDueKeys(keys) || deadline <= now_) {
      return;
    }
    waits.push_back(deadline);
    const Micros nextKey = pending_.empty() ? kForever : pending_.begin()->first;
    const Micros wakeAt = std::min(deadline, nextKey);
    if (wakeAt == kForever) {
      throw StopProgram();
    }
    now_ = std::max(now_, wakeAt);
    DeliverDueKeys(keys);
  }
  void Present(const Screen&) override { ++presents; }
  AudioSink& Audio() override { return audio_; }

  std::vector<Micros> waits;  // the deadline of every wait that could sleep
  int looks = 0;              // calls of WaitForEvents, each one a look at the input
  int presents = 0;

 private:
  // Moves the keys pressed by now into the queue; true when there were any.
  bool DeliverDueKeys(KeyQueue& keys) {
    bool delivered = false;
    while (!pending_.empty() && pending_.begin()->first <= now_) {
      keys.Push(pending_.begin()->second);
      pending_.erase(pending_.begin());
      delivered = true;
    }
    return delivered;
  }

  Micros startTimeOfDay_;
  Micros now_ = 0;
  std::multimap<Micros, std::string> pending_;
  SilentAudioSink audio_;
};

}  // namespace stakblok
