/*
 * Feeds tune strings to the reader and checks the pitch, timing and entry count of the notes that
 * come back. Octave, length, articulation and background mode live in a state object that the
 * caller passes in, so a fresh one gives the defaults and a reused one carries settings from tune
 * to tune. The last test throws random strings at the reader and checks only that notes and state
 * stay within their ranges.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <string>

#include "platform/music_player.h"

namespace stakblok {
namespace {

// C of octave n as the player's tuning states it.
double COfOctave(int octave) {
  // Each octave doubles the frequency: octave 4 gives 4186 / 4 = 1046.5, and octave 7 gives 8372,
  // which only a sharpened B of octave 6 reaches.
  return 4186.0 / std::exp2(6 - octave);
}

struct PitchCase {
  const char* tune;
  double frequency;  // of the tune's last note
};

TEST(ReadTuneTest, PlaysEachNoteAtItsPitch) {
  const double semitone = std::exp2(1.0 / 12.0);
  const PitchCase cases[] = {
      {"a", 1760.0},
      {"o2a", 440.0},
      {"O3A", 880.0},
      {"c", COfOctave(4)},
      {"o0c", COfOctave(0)},
      {"o6c", COfOctave(6)},
      {"a#", 1760.0 * semitone},
      {"g", COfOctave(4) * std::pow(semitone, 7)},
      {"b#", COfOctave(5)},
      {"o6b#", COfOctave(7)},
      {"o7a", 1760.0},   // octave out of range: unchanged
      {"o-1a", 1760.0},  // "-" is not part of a number
      {"oa", 1760.0},    // octave missing
      {"o99999999999999a", 1760.0},
      {"o1 x,;c", COfOctave(1)},  // other characters are skipped
      {"o3mc", COfOctave(3)},     // "M" without a mode letter leaves the note
  };
  for (const PitchCase& c : cases) {
    // A new state for each case, so that an octave set by one tune can't shift the next.
    PlayerState state;
    const std::vector<Note> notes = ReadTune(c.tune, state);
    ASSERT_FALSE(notes.empty()) << c.tune;
    // The tolerance is relative and far below a semitone, which is about 6 percent, so a
    // neighbouring note can't pass.
    EXPECT_NEAR(notes.back().frequency, c.frequency, c.frequency * 2e-4) << c.tune;
  }
}

struct DurationCase {
  const char* tune;
  double soundSeconds;
  double lengthSeconds;
  int entries;
};

TEST(ReadTuneTest, TimesEachNoteByLengthAndArticulation) {
  // A note of length L lasts 240 / (120 * L) seconds: L8 gives 0.25, of which 7/8 is 0.21875. MS
  // sounds 3/4 of the length, and ML all of it, which leaves no silence entry.
  const DurationCase cases[] = {
      {"c", 0.4375, 0.5, 2},  // L4 at tempo 120: half a second, 7/8 of it sounding
      {"mlc", 0.5, 0.5, 1},
      {"MSc", 0.375, 0.5, 2},
      {"l8c", 0.21875, 0.25, 2},
      {"l1mlc", 2.0, 2.0, 1},
      {"l64mlc", 0.03125, 0.03125, 1},
      {"l14msc", 240.0 / (120 * 14) * 0.75, 240.0 / (120 * 14), 2},
      {"l65c", 0.4375, 0.5, 2},  // length out of range: unchanged
      {"l0c", 0.4375, 0.5, 2},
      {"lc", 0.4375, 0.5, 2},
  };
  for (const DurationCase& c : cases) {
    PlayerState state;
    const std::vector<Note> notes = ReadTune(c.tune, state);
    ASSERT_EQ(notes.size(), 1u) << c.tune;
    EXPECT_DOUBLE_EQ(notes[0].soundSeconds, c.soundSeconds) << c.tune;
    EXPECT_DOUBLE_EQ(notes[0].lengthSeconds, c.lengthSeconds) << c.tune;
    EXPECT_EQ(notes[0].entries, c.entries) << c.tune;
  }
}

TEST(ReadTuneTest, KeepsTheStateFromTuneToTune) {
  PlayerState state;
  EXPECT_TRUE(ReadTune("o2", state).empty());
  EXPECT_TRUE(ReadTune("", state).empty());
  EXPECT_TRUE(ReadTune("l8mlMB", state).empty());
  EXPECT_TRUE(state.background);

  // Octave 2, length 8 and ML come from the earlier tunes, so each note lasts 0.25 s and is one
  // entry.
  const std::vector<Note> notes = ReadTune("cC#", state);
  ASSERT_EQ(notes.size(), 2u);
  EXPECT_NEAR(notes[0].frequency, COfOctave(2), 0.05);
  EXPECT_NEAR(notes[1].frequency, COfOctave(2) * std::exp2(1.0 / 12.0), 0.05);
  EXPECT_DOUBLE_EQ(notes[1].soundSeconds, 0.25);
  EXPECT_EQ(notes[1].entries, 1);
}

TEST(ReadTuneTest, ReadsAnyBytesIntoSaneNotes) {
  // A fixed seed gives the same tunes in every run, so a failure can be repeated.
  std::mt19937 random(7);
  const std::string alphabet = "oOlLmMsSbBaAcCdDeEfFgG#0123456789 -x";
  for (int round = 0; round < 2000; ++round) {
    std::string tune(random() % 40, '\0');
    for (char& c : tune) {
      // Even rounds draw from the tune letters so that many commands are valid; odd rounds use
      // arbitrary bytes, zero included.
      c = round % 2 == 0 ? alphabet[random() % alphabet.size()] : static_cast<char>(random());
    }
    PlayerState state;
    for (const Note& note : ReadTune(tune, state)) {
      ASSERT_GE(note.frequency, COfOctave(0) * 0.99) << tune;
      ASSERT_LE(note.frequency, COfOctave(7) * 1.01) << tune;
      ASSERT_GE(note.lengthSeconds, 240.0 / (120 * 64)) << tune;
      ASSERT_LE(note.lengthSeconds, 2.0) << tune;
      ASSERT_GT(note.soundSeconds, 0.0) << tune;
      ASSERT_LE(note.soundSeconds, note.lengthSeconds) << tune;
      ASSERT_EQ(note.entries, note.soundSeconds == note.lengthSeconds ? 1 : 2) << tune;
    }
    // Checked even when the tune gave no notes, since the next tune would start from this state.
    ASSERT_GE(state.octave, 0);
    ASSERT_LE(state.octave, 6);
    ASSERT_GE(state.length, 1);
    ASSERT_LE(state.length, 64);
  }
}

}  // namespace
}  // namespace stakblok
