/*
 * Collects what a program observed between Start and Finish into a Recording. Every entry passes
 * through Keep, which drops it unless recording is on and stores its time relative to the start.
 * Clock and queue answers go through KeepChange first, which passes on only changes.
 */
#include "platform/observation_log.h"

#include <utility>

namespace stakblok {

void ObservationLog::Start(Micros now) {
  *this = ObservationLog{};
  recording_ = true;
  start_ = now;
}

void ObservationLog::Key(std::uint64_t poll, Micros now, const std::string& key) {
  Keep(Observation::Kind::kKey, poll, now, key, 0);
}

void ObservationLog::Tick(std::uint64_t poll, Micros now) {
  Keep(Observation::Kind::kTick, poll, now, {}, 0);
}

void ObservationLog::Check(std::uint64_t poll, Micros now, float value) {
  Keep(Observation::Kind::kCheck, poll, now, {}, value);
}

void ObservationLog::ClockAnswer(std::uint64_t poll, Micros now, float reading) {
  KeepChange(Observation::Kind::kClock, poll, now, reading, clock_, clockAnswered_);
}

void ObservationLog::QueueAnswer(std::uint64_t poll, Micros now, float count) {
  KeepChange(Observation::Kind::kQueue, poll, now, count, queue_, queueAnswered_);
}

Recording ObservationLog::Finish(std::uint64_t polls, Micros now, RecordingEnd end) {
  // Moved out first, because the assignment below replaces the whole log.
  Recording finished = std::move(kept_);
  finished.polls = polls;
  finished.length = now - start_;
  finished.end = end;
  *this = ObservationLog{};
  return finished;
}

void ObservationLog::Keep(Observation::Kind kind, std::uint64_t poll, Micros now, std::string key,
                          float value) {
  if (recording_) {
    kept_.observations.push_back(Observation{kind, poll, now - start_, std::move(key), value});
  }
}

void ObservationLog::KeepChange(Observation::Kind kind, std::uint64_t poll, Micros now, float value,
                                float& previous, bool& answered) {
  // The first answer is kept whatever its value; readings 5, 5, 6 leave two entries, 5 and 6.
  if (answered && value == previous) {
    return;
  }
  // Both are set even while Keep drops entries; the reset in Start replaces them.
  previous = value;
  answered = true;
  Keep(kind, poll, now, {}, value);
}

}  // namespace stakblok
