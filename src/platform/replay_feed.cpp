/*
 * Walks through a recording in step with the game and throws as soon as the two part. Only the
 * observation at the cursor is ever compared, so observations must be asked for in recorded order.
 * Recorded times map to the present through an anchor, a pair of matching moments, which moves at
 * each change of speed.
 */
#include "platform/replay_feed.h"

#include <cmath>
#include <cstdio>
#include <string>
#include <utility>

#include "platform/keys.h"

namespace stakblok {

namespace {

std::string PollText(std::uint64_t poll) {
  return "poll " + std::to_string(poll);
}

// Nine significant digits tell any two different floats apart, so a reported mismatch never shows
// the same number twice.
std::string ValueText(float value) {
  char text[32];
  std::snprintf(text, sizeof text, "%.9g", static_cast<double>(value));
  return text;
}

}  // namespace

ReplayFeed::ReplayFeed(Recording recording) : recording_(std::move(recording)) {}

void ReplayFeed::Begin(Micros now) {
  anchorAt_ = 0;
  anchorNow_ = now;
}

void ReplayFeed::EnterPoll(std::uint64_t poll) const {
  // An observation still waiting from an earlier poll means the game never asked for it.
  if (!Finished() && recording_.observations[next_].poll < poll) {
    throw ReplayDiverged("the game went another way at " +
                         PollText(recording_.observations[next_].poll));
  }
  if (Finished() && poll > recording_.polls) {
    // Only a recording that ended with a stop may run out at a poll; for other ends, going on is a
    // divergence.
    if (recording_.end == RecordingEnd::kStop) {
      throw ReplayEnded();
    }
    throw ReplayDiverged("the game went on past its recorded end at " + PollText(recording_.polls));
  }
}

// Looks without moving on; null also when the next observation is of another kind or poll.
const Observation* ReplayFeed::Next(Observation::Kind kind, std::uint64_t poll) const {
  if (Finished()) {
    return nullptr;
  }
  const Observation& next = recording_.observations[next_];
  return next.kind == kind && next.poll == poll ? &next : nullptr;
}

void ReplayFeed::Check(float value, std::uint64_t poll) {
  const Observation* recorded = Next(Observation::Kind::kCheck, poll);
  if (recorded == nullptr) {
    throw ReplayDiverged("the game went another way at " + PollText(poll) +
                         ": a value to check came where none was recorded");
  }
  // NaN equals nothing, not even itself: there, both must be NaN.
  const bool same = value == recorded->value || (std::isnan(value) && std::isnan(recorded->value));
  if (!same) {
    throw ReplayDiverged("at " + PollText(poll) + " the game has " + ValueText(value) +
                         " where the recording has " + ValueText(recorded->value));
  }
  Take();
}

void ReplayFeed::ReachRestart(std::uint64_t polls) const {
  if (Finished() && polls == recording_.polls) {
    throw ReplayEnded();
  }
  throw ReplayDiverged("the game ended at " + PollText(polls) + ", before its recorded end at " +
                       PollText(recording_.polls));
}

Micros ReplayFeed::DueTime(Micros at) const {
  // With the anchor pairing 0 with 1000 and speed 2, a recorded time of 6000 is due at 1000 + 6000
  // / 2 = 4000.
  return anchorNow_ + (at - anchorAt_) / speed_;
}

void ReplayFeed::ChangeSpeed(int speed, Micros now) {
  // The old speed must still be in force here. Going from 2 to 4 at 3000 in that example moves the
  // anchor to 4000 and 3000, so 6000 is now due at 3500 and nothing jumps.
  anchorAt_ += (now - anchorNow_) * speed_;
  anchorNow_ = now;
  speed_ = speed;
}

bool ReplayFeed::TakeViewerKeys(Micros now) {
  for (std::string key = viewerKeys_.Pop(); !key.empty(); key = viewerKeys_.Pop()) {
    if (key == keys::kEscape) {
      // Keys after Escape stay in the queue, as the false answer ends the replay.
      return false;
    }
    if ((key == "+" || key == "=") && speed_ < kFastest) {
      ChangeSpeed(speed_ * 2, now);
    } else if (key == "-" && speed_ > 1) {
      ChangeSpeed(speed_ / 2, now);
    }
  }
  return true;
}

}  // namespace stakblok
