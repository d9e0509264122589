#pragma once

#include <deque>
#include <string>
#include <vector>

#include "platform/tone.h"

namespace stakblok {

// One note read from a tune: its pitch, how long it sounds, how long it takes in all, and how
// many queue entries it takes (one with full articulation, two otherwise: sound and silence).
struct Note {
  double frequency = 0;
  double soundSeconds = 0;
  double lengthSeconds = 0;
  int entries = 2;
};

// The player state kept from one tune to the next.
struct PlayerState {
  int octave = 4;
  int length = 4;
  int tempo = 120;
  double articulation = 7.0 / 8.0;  // the part of its length that a note sounds
  bool background = false;
};

// Reads a tune in the music macro language (O, L, ML, MS, MB, A to G with "#", either case),
// updating `state` as it goes and returning the notes in order. Anything else is skipped.
std::vector<Note> ReadTune(const std::string& tune, PlayerState& state);

// The background queue on the program's clock, in seconds of program time. An entry is waiting
// until it starts; a started entry no longer counts.
class NoteQueue {
 public:
  static constexpr int kCapacity = 38;

  int WaitingEntries(double now) const;
  int WaitingNotes(double now) const;
  // Start of the next waiting entry, or a negative value when none waits.
  double NextEntryStart(double now) const;
  // The time at which everything queued has finished (now when nothing is queued).
  double EndTime(double now) const;
  // Queues a note after everything queued, or at `now` when the queue has run dry, and returns
  // the tone it sounds.
  Tone Append(const Note& note, double now);
  void Clear() { entries_.clear(); }

 private:
  struct Entry {
    double start;
    double end;
    bool firstOfNote;
  };
  std::deque<Entry> entries_;
};

}  // namespace stakblok
