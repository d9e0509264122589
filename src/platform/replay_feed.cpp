#include "platform/replay_feed.h"

#include <utility>

#include "platform/keys.h"

namespace stakblok {

ReplayFeed::ReplayFeed(Observations observations, Micros startedAt)
    : observations_(std::move(observations)), anchorNow_(startedAt) {}

const Observation* ReplayFeed::Take(Observation::Kind kind, std::uint64_t poll) {
  if (Finished()) {
    return nullptr;
  }
  const Observation& next = observations_[next_];
  if (next.kind != kind || next.poll != poll) {
    return nullptr;
  }
  ++next_;
  return &next;
}

void ReplayFeed::CheckReached(std::uint64_t poll) const {
  if (!Finished() && observations_[next_].poll < poll) {
    throw ReplayDiverged("the game went another way at poll " +
                         std::to_string(observations_[next_].poll));
  }
}

Micros ReplayFeed::DueTime(Micros at) const {
  return anchorNow_ + (at - anchorAt_) / speed_;
}

void ReplayFeed::ChangeSpeed(int speed, Micros now) {
  anchorAt_ += (now - anchorNow_) * speed_;
  anchorNow_ = now;
  speed_ = speed;
}

bool ReplayFeed::TakeViewerKeys(Micros now) {
  for (std::string key = viewerKeys_.Pop(); !key.empty(); key = viewerKeys_.Pop()) {
    if (key == keys::kEscape) {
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
