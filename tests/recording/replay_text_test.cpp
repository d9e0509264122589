/*
 * Checks the text form of a replay by writing a sample, comparing it with the exact lines expected
 * and reading it back. Four lines of heading come first, five when extras are on, then a line for
 * each observation and an end line. An observation's poll and time are written as steps from the
 * one before, so a changed line shifts the meaning of those after it. Damaged texts are made by
 * editing good ones, and must be refused with the number of the bad line.
 */
#include "recording/replay_text.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/key_names.h"

namespace stakblok {
namespace {

using Kind = Observation::Kind;

// A replay with each kind of observation, keys named and escaped, a name the line must escape,
// a check that belongs to the poll after the last one answered.
Replay Sample() {
  Replay replay;
  replay.played = "2026-12-22 21:14:05";
  // The last two are the board width, 12, and the block style, 5, the highest allowed.
  replay.settings = {3, 1, 60, 12, 5};
  // The name is written last on its line, after the 95, because it may contain blanks; its own
  // leading blank must survive, hence two blanks there in the text.
  replay.record = {1234.5f, 12, 2, " Ann \\ \x82t\xE9,\r", 95};
  replay.recording.observations = {
      {Kind::kClock, 1, 0, "", 43199.98f},       {Kind::kQueue, 2, 0, "", 37},
      {Kind::kKey, 5, 120'000, keys::kEnter, 0}, {Kind::kKey, 5, 120'000, "a", 0},
      {Kind::kKey, 6, 130'000, keys::kLeft, 0},  {Kind::kKey, 7, 140'000, " ", 0},
      {Kind::kKey, 8, 150'000, "\\", 0},         {Kind::kKey, 9, 160'000, "\x82", 0},
      {Kind::kTick, 9, 1'000'000, "", 0},        {Kind::kClock, 12, 1'054'925, "", 86399.99f},
      {Kind::kCheck, 13, 1'054'925, "", 0.1f}};
  // The final check is at poll 13, one past this count, and is still accepted; a count below 12,
  // the poll of the last clock reading, is not.
  replay.recording.polls = 12;
  replay.recording.length = 2'000'000;
  replay.recording.end = RecordingEnd::kRestart;
  return replay;
}

TEST(ReplayText, IsPlainLinesThatReadBackToTheSameReplay) {
  const Replay sample = Sample();
  const std::string text = FormatReplay(sample);
  // The steps come from subtraction: the queue at poll 2 and Enter at poll 5 give "k 3", the
  // second key of that poll gives "k 0 0", and the tick at 1000000 after a key at 160000 gives
  // 840000. The check's 0.1f takes nine digits so that the same float is read back.
  EXPECT_EQ(text,
            "stakblok replay 1\n"
            "played 2026-12-22 21:14:05\n"
            "settings 3 1 60 12 5\n"
            "record 1234.5 12 2 95  Ann \\\\ \\x82t\\xE9,\\x0D\n"
            "c 1 0 43199.98\n"
            "q 1 0 37\n"
            "k 3 120000 Enter\n"
            "k 0 0 a\n"
            "k 1 10000 Left\n"
            "k 1 10000 Space\n"
            "k 1 10000 \\\\\n"
            "k 1 10000 \\x82\n"
            "t 0 840000\n"
            "c 3 54925 86399.99\n"
            "x 1 0 0.100000001\n"
            "end 12 2000000 restart\n");
  const Replay read = ReadReplay(text);
  EXPECT_EQ(read.played, sample.played);
  EXPECT_EQ(FormatReplay(read), text);
  EXPECT_EQ(read.recording, sample.recording);
  EXPECT_EQ(read.record.recordName, sample.record.recordName);
  EXPECT_EQ(read.settings.blockStyle, 5);
}

// Every key with a name is written by its name and reads back as the same key, as a headless
// script names it.
TEST(ReplayText, EveryNamedKeyIsWrittenByItsNameAndReadBack) {
  Replay replay = Sample();
  replay.recording.observations.clear();
  std::uint64_t poll = 0;
  for (const NamedKey& named : kNamedKeys) {
    // Raising the poll first starts it at 1, as the reader demands, and gives each key a poll of
    // its own.
    replay.recording.observations.push_back({Kind::kKey, ++poll, 0, named.key, 0});
  }
  // Must reach the last key's poll, or the end line would not fit the observations.
  replay.recording.polls = poll;
  const std::string text = FormatReplay(replay);
  for (const NamedKey& named : kNamedKeys) {
    // The blank before and the line end after make the whole name match, not a part of a longer
    // one.
    EXPECT_NE(text.find(" " + std::string(named.name) + "\n"), std::string::npos) << named.name;
  }
  EXPECT_EQ(ReadReplay(text).recording, replay.recording);
}

TEST(ReplayText, ACarriageReturnBeforeEachLineEndIsRead) {
  std::string text = FormatReplay(Sample());
  // After the insertion the line feed stands at at + 1, so the search goes on from at + 2;
  // starting any earlier would find the same one forever.
  for (std::size_t at = text.find('\n'); at != std::string::npos; at = text.find('\n', at + 2)) {
    text.insert(at, "\r");
  }
  EXPECT_EQ(ReadReplay(text).recording, Sample().recording);
}

TEST(ReplayText, ADamagedReplayNamesItsFirstBadLine) {
  struct Case {
    std::string from;  // replaced in the sample's text by `to`
    std::string to;
    std::string message;
  };
  const std::vector<Case> cases = {
      {"stakblok replay 1", "stakblok save 1", "line 1: it does not start with"},
      {"settings 3 1 60 12 5", "settings 3 1 60 12", "line 3: \"settings\" and 5 values"},
      {"settings 3 1 60 12 5", "settings 3 1 6O 12 5", "line 3: \"6O\" is not a number"},
      {"settings 3 1 60 12 5", "settings 3 1 60 1e38 5",
       "line 3: \"1e38\" is not a board width (8 to 21)"},
      {"settings 3 1 60 12 5", "settings 3 1 60 nan 5", "line 3: \"nan\" is not a board width"},
      {"settings 3 1 60 12 5", "settings 3 1 60 7 5", "line 3: \"7\" is not a board width"},
      {"settings 3 1 60 12 5", "settings 3 1 60 12 6",
       "line 3: \"6\" is not a block style (0 to 5)"},
      {"record 1234.5 12 2 95 ", "record 1234.5 12 2 ", "line 4: \"\" is not a number"},
      {"k 1 10000 Left", "k 1 10000 Leftt", "line 9: \"Leftt\" is not a key"},
      {"k 1 10000 Left", "k 1 10000 ab", "line 9: \"ab\" is not a key"},
      {"k 1 10000 Left", "k -1 10000 Left", "line 9: \"-1\" is not a poll step"},
      {"k 1 10000 Left", "k 1 10000", "line 9: a poll step, a time step and a value"},
      {"k 1 10000 Left", "z 1 10000 Left", "line 9: \"z\" is not k, c, q, t, x or end"},
      {"k 1 10000 Left", "k 1 9999999999999 Left", "line 9: a step longer than any game"},
      {"c 1 0 43199.98", "c 0 0 43199.98", "line 5: the first poll is poll 1"},
      {"c 3 54925 86399.99", "c 3 54925 86400.00", "line 14: \"86400.00\" is not a clock"},
      {"c 3 54925 86399.99", "c 3 54925 8639.9", "line 14: \"8639.9\" is not a clock"},
      {"q 1 0 37", "q 1 0 1001", "line 6: more notes queued than the queue holds"},
      {"t 0 840000", "t 0 840000 1", "line 13: a poll step and a time step expected"},
      {"end 12 2000000 restart", "end 10 2000000 restart", "line 16: the count of polls"},
      {"end 12 2000000 restart", "end 12 20 restart", "line 16: the length does not fit"},
      {"end 12 2000000 restart", "end 12 2000000 again", "line 16: \"end\", the polls"},
      {"end 12 2000000 restart\n", "end 12 2000000 restart\nk 1 1 a\n",
       "line 17: nothing may follow"},
      {"end 12 2000000 restart\n", "", "line 16: the replay ends before its \"end\" line"},
      {"end 12 2000000 restart\n", "end 12 2000000 restart", "line 16: the line has no end"},
  };
  const std::string sample = FormatReplay(Sample());
  for (const Case& c : cases) {
    SCOPED_TRACE(c.to);
    std::string text = sample;
    // Guards the table: if the sample changes and a fragment is no longer in it, the case stops
    // here instead of replacing at an invalid position.
    ASSERT_NE(text.find(c.from), std::string::npos);
    text.replace(text.find(c.from), c.from.size(), c.to);
    try {
      ReadReplay(text);
      ADD_FAILURE() << "read as a replay";
    } catch (const ReplayOfOtherVersion& other) {
      // Damage must not be reported as another version, not even when the first line is the
      // damaged one.
      ADD_FAILURE() << other.what();
    } catch (const BadReplay& damage) {
      EXPECT_NE(std::string(damage.what()).find(c.message), std::string::npos) << damage.what();
    }
  }
}

TEST(ReplayText, AGamePlayedWithExtrasIsOfVersionTwoWithItsExtrasLine) {
  Replay sample = Sample();
  sample.ghost = true;
  sample.hardDrop = true;
  // Takes the place of the "a" at poll 5, which shares its poll and time with Enter, so its line
  // begins "k 0 0". The key has no name and is written as its two escaped bytes.
  sample.recording.observations[3].key = keys::kHardDrop;
  const std::string text = FormatReplay(sample);
  const std::string plain = FormatReplay(Sample());
  EXPECT_EQ(text.substr(0, text.find("record")),
            "stakblok replay 2\n"
            "played 2026-12-22 21:14:05\n"
            "settings 3 1 60 12 5\n"
            "extras ghost hard-drop\n");
  EXPECT_NE(text.find("k 0 0 \\x00\\x01\n"), std::string::npos) << text;
  const Replay read = ReadReplay(text);
  EXPECT_TRUE(read.ghost && read.hardDrop);
  EXPECT_EQ(read.recording, sample.recording);
  // Only the extras that are on are listed. The text is not read back here.
  sample.hardDrop = false;
  EXPECT_NE(FormatReplay(sample).find("\nextras ghost\nrecord"), std::string::npos);

  const std::string extrasLine = "extras ghost hard-drop\n";
  const std::size_t record = plain.find("record");
  // The first 17 characters are "stakblok replay 1", so substr(17) keeps everything after the
  // version. The cases are version 2 without an extras line, version 1 with one, an extra given
  // twice and an unknown extra.
  const struct {
    std::string text;
    std::string message;
  } damaged[] = {
      {"stakblok replay 2" + plain.substr(17), "line 4: \"extras\""},
      {plain.substr(0, record) + extrasLine + plain.substr(record), "line 4: \"record\""},
      {"stakblok replay 2" + plain.substr(17, record - 17) + "extras ghost ghost\n" +
           plain.substr(record),
       "line 4: \"ghost\" is not an extra or comes twice"},
      {"stakblok replay 2" + plain.substr(17, record - 17) + "extras turbo\n" +
           plain.substr(record),
       "line 4: \"turbo\" is not an extra"},
  };
  for (const auto& c : damaged) {
    try {
      ReadReplay(c.text);
      ADD_FAILURE() << "read as a replay: " << c.text;
    } catch (const BadReplay& damage) {
      EXPECT_NE(std::string(damage.what()).find(c.message), std::string::npos) << damage.what();
    }
  }
}

TEST(ReplayText, AnotherVersionIsToldApart) {
  std::string text = FormatReplay(Sample());
  // Only the version changes and the rest stays a valid replay, so the number alone must cause the
  // refusal.
  text.replace(0, 17, "stakblok replay 3");
  EXPECT_THROW(
      {
        try {
          ReadReplay(text);
        } catch (const ReplayOfOtherVersion& other) {
          EXPECT_STREQ(other.what(),
                       "a replay of version 3; this program plays replays of versions 1 and 2");
          // EXPECT_THROW checks the type but gives no access to the message, so the message is
          // compared in this handler and the exception passed on; without the rethrow the
          // expectation would fail.
          throw;
        }
      },
      ReplayOfOtherVersion);
}

}  // namespace
}  // namespace stakblok
