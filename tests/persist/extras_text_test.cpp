/*
 * Checks the text form of the extra keys and switches in both directions. ReadExtras turns lines
 * into an Extras value and a list of problems, FormatExtras writes such a value back as text, and
 * KeysTable and KeyTranslation are worked out from it. The indexes of the keys array follow the
 * first eight rows of KeysTable, from left at 0 to pause at 7.
 */
#include "persist/extras_text.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "core/extras.h"
#include "platform/keys.h"
#include "platform/pause_clock.h"

namespace stakblok {
namespace {

TEST(ExtrasText, ReadsEachKindOfLineAndWritesWhatReadsBack) {
  const ExtrasRead read = ReadExtras(
      "# my extras\r\n"
      "\n"
      "  key left   =  a \n"
      "key turn-back = Up\n"
      "hard-drop = Space\n"
      "ghost = on\n"
      "key escape = q\n"
      "key escape = Backspace\n"
      "key pause = p\n"
      "key enter = Pause\n");
  // The two escape lines are no problem: the later one wins, so Backspace replaces q. Comments,
  // empty lines, CR LF ends and spaces around the parts are accepted as well.
  EXPECT_EQ(read.problems, std::vector<std::string>{});
  Extras expected;
  expected.keys[0] = "a";
  expected.keys[4] = keys::kUp;
  expected.keys[5] = kPauseKey;
  expected.keys[6] = keys::kBackspace;
  expected.keys[7] = "p";
  expected.hardDropKey = keys::kSpace;
  expected.ghost = true;
  EXPECT_EQ(read.extras, expected);
  const std::string text = FormatExtras(expected);
  EXPECT_EQ(text,
            "key left = a\nkey turn-back = Up\nkey enter = Pause\nkey escape = Backspace\n"
            "key pause = p\nhard-drop = Space\nghost = on\n");
  EXPECT_EQ(ReadExtras(text).extras, expected);
  // An extra that is not set gets no line, so the defaults give an empty text.
  EXPECT_EQ(FormatExtras(Extras{}), "");
  EXPECT_FALSE(ReadExtras("").extras.Any());
}

TEST(ExtrasText, NamesEachDamagedLineAndLeavesItAside) {
  const ExtrasRead read = ReadExtras(
      "ghost = on\n"
      "ghost on\n"
      "ghost = maybe\n"
      "key jump = x\n"
      "key left = ab\n"
      "key right = \xc3\xa9\n"
      "hard-drop =\n"
      "speed = 2\n"
      "hard-drop = off\n");
  EXPECT_EQ(read.problems, (std::vector<std::string>{
                               "line 2: it is not name = value",
                               "line 3: ghost is on or off",
                               "line 4: no extra is called \"key jump\"",
                               "line 5: \"ab\" is not a key",
                               "line 6: \"\xc3\xa9\" is not a key",
                               "line 7: \"\" is not a key",
                               "line 8: no extra is called \"speed\"",
                           }));
  Extras expected;
  expected.ghost = true;
  EXPECT_EQ(read.extras, expected);
}

TEST(ExtrasText, TheKeysTableShowsWhatEachKeyDoes) {
  Extras extras;
  extras.keys[0] = "a";        // left also on a
  extras.keys[3] = keys::kUp;  // turn on Up; Space is the hard drop's
  extras.hardDropKey = keys::kSpace;
  extras.keys[7] = "p";  // the pause also on p
  EXPECT_EQ(KeysTable(extras),
            "left       a, Left\n"
            "right      Right\n"
            "down       Down\n"
            "turn       Up\n"
            "turn-back  Tab\n"
            "enter      Enter\n"
            "escape     Escape\n"
            "pause      p, Pause\n"
            "hard-drop  Space\n"
            "ghost      off\n");
  // Maps the key pressed to the key the game acts on. Each press must be looked up only once: Up
  // becomes Space for the turn, and a second lookup would make it the hard drop.
  EXPECT_EQ(KeyTranslation(extras),
            (std::map<std::string, std::string>{{"a", keys::kLeft},
                                                {"p", kPauseKey},
                                                {keys::kUp, keys::kSpace},
                                                {keys::kSpace, keys::kHardDrop}}));
}

}  // namespace
}  // namespace stakblok
