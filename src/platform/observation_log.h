#pragma once

#include <string>

#include "platform/observation.h"

namespace stakblok {

// Records what the program observes, poll by poll, while a recording runs: the keys taken, the
// ticks, the checks, and the clock readings and queue counts that differ from the previous ones.
class ObservationLog {
 public:
  // Starts a new recording at program time `now`; until then, and after Finish, nothing is kept.
  void Start(Micros now);
  bool Active() const { return recording_; }

  void Key(std::uint64_t poll, Micros now, const std::string& key);
  void Tick(std::uint64_t poll, Micros now);
  void Check(std::uint64_t poll, Micros now, float value);
  // Kept only when the answer differs from the previous one of its kind.
  void ClockAnswer(std::uint64_t poll, Micros now, float reading);
  void QueueAnswer(std::uint64_t poll, Micros now, float count);

  // Ends the recording after `polls` polls at program time `now`, and gives it.
  Recording Finish(std::uint64_t polls, Micros now, RecordingEnd end);

 private:
  void Keep(Observation::Kind kind, std::uint64_t poll, Micros now, std::string key, float value);
  void KeepChange(Observation::Kind kind, std::uint64_t poll, Micros now, float value,
                  float& previous, bool& answered);

  bool recording_ = false;
  Micros start_ = 0;
  Recording kept_;
  float clock_ = 0;
  float queue_ = 0;
  bool clockAnswered_ = false;
  bool queueAnswered_ = false;
};

}  // namespace stakblok
