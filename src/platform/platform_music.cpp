#include <cmath>

#include "platform/platform.h"

namespace stakblok {

namespace {

// The first microsecond of program time that is not before `seconds`.
Micros MicrosAtOrAfter(double seconds) {
  auto micros = static_cast<Micros>(std::ceil(seconds * 1e6));
  while (SecondsFromMicros(micros) < seconds) {
    ++micros;
  }
  return micros;
}

}  // namespace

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
  if (count == lastQueued_ && queueActivity_ == activity_) {
    // Nothing happened since the last count: only a note starting (or a key) can change it.
    const double next = noteQueue_.NextEntryStart(NowSeconds());
    Sleep(next < 0 ? kForever : MicrosAtOrAfter(next), true);
    count = noteQueue_.WaitingNotes(NowSeconds());
  }
  if (count != lastQueued_) {
    NoteActivity();
  }
  lastQueued_ = count;
  queueActivity_ = activity_;
  lastPoll_ = Poll::kQueue;
  RunDueTick();
  return static_cast<float>(count);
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
