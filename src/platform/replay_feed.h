#pragma once

#include <cstddef>
#include <string>

#include "platform/key_queue.h"
#include "platform/observation.h"

namespace stakblok {

// Gives a replayed program its recorded observations, poll by poll, and keeps the pace: a
// recorded moment is shown `speed` times faster than it was played. The keys of the person
// watching go to a queue of their own: "+" and "-" change the speed, Escape ends the replay.
class ReplayFeed {
 public:
  static constexpr int kFastest = 8;

  ReplayFeed(Observations observations, Micros startedAt);

  // The next observation, when it is of `kind` and belongs to poll `poll`; otherwise null.
  const Observation* Take(Observation::Kind kind, std::uint64_t poll);
  // Throws ReplayDiverged when an observation belonging to a poll before `poll` was not taken.
  void CheckReached(std::uint64_t poll) const;
  bool Finished() const { return next_ == observations_.size(); }

  // The program time at which the recorded moment `at` is due.
  Micros DueTime(Micros at) const;
  // Acts on the keys of the person watching, at program time `now`; false after Escape.
  bool TakeViewerKeys(Micros now);
  KeyQueue& ViewerKeys() { return viewerKeys_; }
  int Speed() const { return speed_; }

 private:
  void ChangeSpeed(int speed, Micros now);

  Observations observations_;
  std::size_t next_ = 0;
  KeyQueue viewerKeys_;
  int speed_ = 1;
  // The recorded moment shown at program time anchorNow_.
  Micros anchorAt_ = 0;
  Micros anchorNow_;
};

}  // namespace stakblok
