#include "platform/platform.h"

namespace stakblok {

void Platform::PlayTune(const std::string& tune) {
  NoteActivity();
  for (const Note& note : ReadTune(tune, playerState_)) {
    QueueNote(note);
  }
  // A replay keeps the recorded pace by the times of what the program observed.
  if (playerState_.background || feed_ != nullptr) {
    return;
  }
  for (double end = noteQueue_.EndTime(NowSeconds()); NowSeconds() < end;) {
    Sleep(MicrosAtOrAfter(end), false);
  }
}

float Platform::QueuedNotes() {
  if (feed_ != nullptr) {
    return ReplayedQueue();
  }
  int count = noteQueue_.WaitingNotes(NowSeconds());
  if (Spinning(kQueuePoll, count)) {
    SleepWhileSpinning();
    count = noteQueue_.WaitingNotes(NowSeconds());
  }
  RecordAnswer(kQueuePoll, count);
  log_.QueueAnswer(pollsAnswered_ + 1, backend_.Now(), static_cast<float>(count));
  RunDueTick();
  ++pollsAnswered_;
  return static_cast<float>(count);
}

Micros Platform::NextQueueChange() const {
  const double next = noteQueue_.NextEntryStart(SecondsFromMicros(backend_.Now()));
  return next < 0 ? kForever : MicrosAtOrAfter(next);
}

void Platform::ResetMusic() {
  NoteActivity();
  const double now = NowSeconds();
  backend_.Audio().Silence(now);
  noteQueue_.Clear();
  playerState_ = PlayerState{};
}

// Waits while the queue has fewer free entries than the note takes, then queues it. A replay
// takes its queue counts from the recording and sounds its notes only at its own pace.
void Platform::QueueNote(const Note& note) {
  if (!Sounding()) {
    return;
  }
  while (feed_ == nullptr &&
         NoteQueue::kCapacity - noteQueue_.WaitingEntries(NowSeconds()) < note.entries) {
    Sleep(MicrosAtOrAfter(noteQueue_.NextEntryStart(NowSeconds())), false);
  }
  const Tone tone = noteQueue_.Append(note, NowSeconds());
  backend_.Audio().QueueTone(tone);
}

}  // namespace stakblok
