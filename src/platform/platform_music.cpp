#include "platform/platform.h"

namespace stakblok {

void Platform::PlayTune(const std::string& tune) {
  NoteActivity();
  for (const Note& note : ReadTune(tune, playerState_)) {
    QueueNote(note);
  }
  if (playerState_.background) {
    return;
  }
  for (double end = noteQueue_.EndTime(NowSeconds()); NowSeconds() < end;) {
    Sleep(MicrosAtOrAfter(end), false);
  }
}

float Platform::QueuedNotes() {
  int count = noteQueue_.WaitingNotes(NowSeconds());
  if (Spinning(kQueuePoll, count)) {
    SleepWhileSpinning();
    count = noteQueue_.WaitingNotes(NowSeconds());
  }
  RecordAnswer(kQueuePoll, count);
  RunDueTick();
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

// Waits while the queue has fewer free entries than the note takes, then queues it.
void Platform::QueueNote(const Note& note) {
  while (NoteQueue::kCapacity - noteQueue_.WaitingEntries(NowSeconds()) < note.entries) {
    Sleep(MicrosAtOrAfter(noteQueue_.NextEntryStart(NowSeconds())), false);
  }
  const Tone tone = noteQueue_.Append(note, NowSeconds());
  backend_.Audio().QueueTone(tone);
}

}  // namespace stakblok
