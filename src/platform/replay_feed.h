#pragma once

#include <cstddef>
#include <cstdint>

#include "platform/key_queue.h"
#include "platform/observation.h"

namespace stakblok {

// Gives a replayed program its recorded observations poll by poll, checks that it follows the
// recording, and keeps the pace: a recorded moment comes `Speed()` times faster than it was
// played. The keys of the person watching go to a queue of their own: "+" (or "=") and "-"
// double and halve the speed between 1 and 8, Escape ends the replay.
class ReplayFeed {
 public:
  static constexpr int kFastest = 8;

  explicit ReplayFeed(Recording recording);

  // The recording's start comes at program time `now`.
  void Begin(Micros now);
  // Before poll `poll` answers: throws ReplayDiverged when an observation of an earlier poll was
  // left untaken or the run goes past the end of the recording, and ReplayEnded when the
  // recorded program was stopped before this poll.
  void EnterPoll(std::uint64_t poll) const;
  // The next observation, when it is of `kind` and belongs to poll `poll`; otherwise null.
  const Observation* Next(Observation::Kind kind, std::uint64_t poll) const;
  void Take() { ++next_; }
  // Compares a value the program computed before poll `poll` with the recorded one.
  void Check(float value, std::uint64_t poll);
  // The program starts its main flow again after `polls` polls: ReplayEnded when the recording
  // ended there, ReplayDiverged otherwise.
  [[noreturn]] void ReachRestart(std::uint64_t polls) const;

  // The program time at which the recorded moment `at` is due.
  Micros DueTime(Micros at) const;
  // Acts on the keys of the person watching, at program time `now`; false after Escape.
  bool TakeViewerKeys(Micros now);
  KeyQueue& ViewerKeys() { return viewerKeys_; }
  int Speed() const { return speed_; }

 private:
  bool Finished() const { return next_ == recording_.observations.size(); }
  void ChangeSpeed(int speed, Micros now);

  Recording recording_;
  std::size_t next_ = 0;
  KeyQueue viewerKeys_;
  int speed_ = 1;
  // The recorded moment due at program time anchorNow_.
  Micros anchorAt_ = 0;
  Micros anchorNow_ = 0;
};

}  // namespace stakblok
