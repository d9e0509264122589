/*
 * Exercises the note queue without any audio: notes are appended at made-up times, and the
 * returned tones and the waiting counts are compared with times worked out by hand. The caller
 * passes the current time into each timed call, so the tests need no clock.
 */
#include <gtest/gtest.h>

#include <vector>

#include "platform/music_player.h"

namespace stakblok {
namespace {

Note MakeNote(double frequency, double soundSeconds, double lengthSeconds) {
  // A note that sounds for its whole length takes one entry; any other needs a second for its
  // silence.
  return {frequency, soundSeconds, lengthSeconds, soundSeconds == lengthSeconds ? 1 : 2};
}

TEST(NoteQueueTest, PlaysNotesOneAfterAnotherAndAfterARunDryAtOnce) {
  NoteQueue queue;
  EXPECT_DOUBLE_EQ(queue.EndTime(3.0), 3.0);
  const Tone first = queue.Append(MakeNote(440, 0.375, 0.5), 1.0);
  const Tone second = queue.Append(MakeNote(880, 0.25, 0.25), 1.1);
  EXPECT_DOUBLE_EQ(first.startSeconds, 1.0);
  EXPECT_DOUBLE_EQ(first.durationSeconds, 0.375);
  EXPECT_DOUBLE_EQ(first.frequency, 440);
  EXPECT_DOUBLE_EQ(second.startSeconds, 1.5);  // after the first note's silence
  EXPECT_DOUBLE_EQ(queue.EndTime(1.1), 1.75);

  // The queue ran dry at 1.75, so this note starts at the time given, not at the old end.
  const Tone late = queue.Append(MakeNote(220, 0.25, 0.25), 2.0);
  EXPECT_DOUBLE_EQ(late.startSeconds, 2.0);
}

struct WaitingCase {
  double now;
  int entries;
  int notes;
  double nextStart;
};

TEST(NoteQueueTest, CountsWhatHasNotStartedYet) {
  NoteQueue queue;
  queue.Append(MakeNote(440, 0.375, 0.5), 0.0);  // entries at 0 and 0.375
  queue.Append(MakeNote(440, 0.5, 0.5), 0.0);    // entry at 0.5
  queue.Append(MakeNote(440, 0.375, 0.5), 0.0);  // entries at 1.0 and 1.375
  // An entry starting exactly now no longer waits: at 0.375 three entries remain, yet both later
  // notes still count.
  const WaitingCase cases[] = {
      {0.0, 4, 2, 0.375}, {0.374, 4, 2, 0.375}, {0.375, 3, 2, 0.5}, {0.5, 2, 1, 1.0},
      {1.2, 1, 0, 1.375}, {1.375, 0, 0, -1.0},  {9.0, 0, 0, -1.0},
  };
  for (const WaitingCase& c : cases) {
    EXPECT_EQ(queue.WaitingEntries(c.now), c.entries) << c.now;
    EXPECT_EQ(queue.WaitingNotes(c.now), c.notes) << c.now;
    EXPECT_DOUBLE_EQ(queue.NextEntryStart(c.now), c.nextStart) << c.now;
  }
  EXPECT_DOUBLE_EQ(queue.EndTime(0.0), 1.5);
  queue.Clear();
  EXPECT_EQ(queue.WaitingEntries(0.0), 0);
  EXPECT_DOUBLE_EQ(queue.EndTime(0.0), 0.0);
}

}  // namespace
}  // namespace stakblok
