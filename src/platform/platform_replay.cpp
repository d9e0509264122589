/*
 * Answers the program's polls from a ReplayFeed, and starts, ends and checks recordings through
 * the log. A replayed poll takes the viewer's keys, has the feed check its number, waits for any
 * recorded answer to fall due, then counts itself in pollsAnswered_. Key, clock and queue polls
 * run a recorded tick before that count rises; a line key runs none. StartReplay must come first,
 * since the poll methods use feed_ unchecked.
 */
#include "platform/platform.h"

namespace stakblok {

namespace {

// A deadline that has always passed: the backend only takes the pending events.
constexpr Micros kAlreadyPast = -1;

}  // namespace

void Platform::StartRecording() {
  pollsAnswered_ = 0;
  log_.Start(backend_.Now());
}

Recording Platform::FinishRecording(RecordingEnd end) {
  return log_.Finish(pollsAnswered_, backend_.Now(), end);
}

void Platform::StartReplay(ReplayFeed& feed) {
  NoteActivity();
  feed_ = &feed;
  pollsAnswered_ = 0;
  feed.Begin(backend_.Now());
  backend_.ShowReplaySpeed(feed.Speed());
}

// The value goes under the number of the next poll: computed after 7 answered polls, it is
// recorded or compared under 8.
void Platform::CheckValue(float value) {
  if (feed_ != nullptr) {
    feed_->Check(value, pollsAnswered_ + 1);
  } else {
    log_.Check(pollsAnswered_ + 1, backend_.Now(), value);
  }
}

std::string Platform::ReplayedKey() {
  const std::uint64_t poll = EnterReplayedPoll();
  const Observation* key = AwaitReplayed(Observation::Kind::kKey, poll);
  std::string answer = key != nullptr ? key->key : std::string();
  // The tick runs before the poll is counted, as in ReadKey, so polls made by its handler are
  // numbered as they were when recorded.
  RunReplayedTick(poll);
  ++pollsAnswered_;
  return answer;
}

std::string Platform::ReplayedLineKey() {
  const std::uint64_t poll = EnterReplayedPoll();
  const Observation* key = AwaitReplayed(Observation::Kind::kKey, poll);
  if (key == nullptr) {
    throw ReplayDiverged("the game waits for a key at poll " + std::to_string(poll) +
                         " where the recording has none");
  }
  ++pollsAnswered_;
  return key->key;
}

float Platform::ReplayedClock() {
  return ReplayedAnswer(Observation::Kind::kClock, replayedClock_);
}

float Platform::ReplayedQueue() {
  return ReplayedAnswer(Observation::Kind::kQueue, replayedQueue_);
}

float Platform::ReplayedAnswer(Observation::Kind kind, float& answer) {
  const std::uint64_t poll = EnterReplayedPoll();
  if (const Observation* changed = AwaitReplayed(kind, poll)) {
    answer = changed->value;
  }
  RunReplayedTick(poll);
  ++pollsAnswered_;
  return answer;
}

std::uint64_t Platform::EnterReplayedPoll() {
  WaitForViewer(kAlreadyPast);
  const std::uint64_t poll = pollsAnswered_ + 1;
  feed_->EnterPoll(poll);
  return poll;
}

const Observation* Platform::AwaitReplayed(Observation::Kind kind, std::uint64_t poll) {
  const Observation* next = feed_->Next(kind, poll);
  if (next == nullptr) {
    return nullptr;
  }
  // The due time is asked for again each round, because a viewer's key can end the wait early and
  // change the speed.
  while (backend_.Now() < feed_->DueTime(next->at)) {
    PresentIfChanged();
    WaitForViewer(feed_->DueTime(next->at));
  }
  feed_->Take();
  return next;
}

void Platform::RunReplayedTick(std::uint64_t poll) {
  if (AwaitReplayed(Observation::Kind::kTick, poll) == nullptr) {
    return;
  }
  if (!tickHandler_ || inTick_) {
    throw ReplayDiverged("the recording has a second tick at poll " + std::to_string(poll) +
                         " where the game has none running");
  }
  RunTick();
}

void Platform::WaitForViewer(Micros deadline) {
  backend_.WaitForEvents(deadline, feed_->ViewerKeys());
  // Both are read before TakeViewerKeys, which may change the speed. Leaving speed 1 also drops
  // the notes already queued, as QueueNote takes none at other speeds.
  const bool sounding = Sounding();
  const int speed = feed_->Speed();
  if (!feed_->TakeViewerKeys(backend_.Now())) {
    throw StopProgram();
  }
  if (feed_->Speed() != speed) {
    backend_.ShowReplaySpeed(feed_->Speed());
  }
  if (sounding && !Sounding()) {
    backend_.Audio().Silence(NowSeconds());
    noteQueue_.Clear();
  }
}

}  // namespace stakblok
