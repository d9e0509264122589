/*
 * Exercises the 25 by 40 text screen of Platform over a fake backend: printing, wrapping,
 * scrolling, cursor placement, the fatal error report and line input. The tests read results back
 * from the screen's cells and the cursor. Tests that wait for keys schedule them on the backend's
 * clock before the blocking call, since nothing else can supply them once it waits.
 */
#include <gtest/gtest.h>

#include <string>

#include "fake_backend.h"
#include "platform/keys.h"
#include "platform/platform.h"
#include "platform/text_encoding.h"
#include "support/screen_reading.h"

namespace stakblok {
namespace {

constexpr Micros kSecond = kMicrosPerSecond;

// The backend is declared before the platform because members are constructed in that order and
// the platform is built from it.
class TextOutput : public ::testing::Test {
 protected:
  void SetUp() override { platform.OpenScreen(); }

  void ExpectCursorAt(int row, int column) {
    EXPECT_EQ(platform.CursorRow(), static_cast<float>(row));
    EXPECT_EQ(platform.CursorColumn(), static_cast<float>(column));
  }
  const Screen& screen() { return platform.GetScreen(); }

  FakeBackend backend;
  Platform platform{backend};
};

TEST_F(TextOutput, PrintsGlyphsAtTheCursorInTheTextColour) {
  platform.FillBox(32, 16, 47, 23, 9);  // cells 3,5 and 3,6 painted first
  platform.Locate(3, 5);
  platform.SetTextColour(14);
  platform.PrintText("Hi", false);
  EXPECT_TRUE(CellShows(screen(), 3, 5, 'H', 14));
  EXPECT_TRUE(CellShows(screen(), 3, 6, 'i', 14));
  ExpectCursorAt(3, 7);
  platform.PrintNumber(-3, false);
  // Column 5 starts "Hi", so "-3" fills columns 7 and 8 and its blank column 9. RowText leaves out
  // blanks at the end of a row, so only the cursor shows that one.
  EXPECT_EQ(RowText(screen(), 3), "    Hi-3");
  ExpectCursorAt(3, 10);  // "-3" and a blank
  platform.PrintText("", true);
  ExpectCursorAt(4, 1);
}

TEST_F(TextOutput, WrapsAfterColumnFortyAndScrollsBelowTheLastRow) {
  platform.Locate(2, 39);
  platform.PrintText("abc", false);
  EXPECT_EQ(RowText(screen(), 2), std::string(38, ' ') + "ab");
  EXPECT_EQ(RowText(screen(), 3), "c");
  ExpectCursorAt(3, 2);

  platform.Locate(5, 40);
  platform.PrintText("x", true);  // the line end after column 40 moves one row, not two
  ExpectCursorAt(6, 1);

  // The line end on row 25 scrolls everything up by one: "bottom" moves to row 24, and the "ab"
  // printed on row 2 to row 1.
  platform.Locate(25, 1);
  platform.PrintText("bottom", true);
  ExpectCursorAt(25, 1);
  EXPECT_EQ(RowText(screen(), 24), "bottom");
  EXPECT_EQ(RowText(screen(), 25), "");
  EXPECT_EQ(RowText(screen(), 1), std::string(38, ' ') + "ab");
}

TEST_F(TextOutput, LocateKeepsToTheGridAndRoundsToEven) {
  platform.Locate(25.4f, 0.6f);
  // 25.4 rounds to 25 and 0.6 to 1; the ties 2.5 and 40.5 go to the even 2 and 40.
  ExpectCursorAt(25, 1);
  platform.Locate(2.5f, 40.5f);
  ExpectCursorAt(2, 40);
  // Limits apply after rounding: 25.5 becomes 26 and 0.5 becomes 0, both off the grid. -1e30 is
  // far outside the range of an int.
  for (const auto& [row, column] : {std::pair{0.0f, 1.0f},
                                    {26.0f, 1.0f},
                                    {1.0f, 0.0f},
                                    {1.0f, 41.0f},
                                    {25.5f, 1.0f},
                                    {1.0f, 0.5f},
                                    {-1e30f, 1.0f}}) {
    // The refused call ends in a report that waits for a key, so one is scheduled a second ahead.
    backend.PressKeyAt(backend.Now() + kSecond, "a");
    try {
      platform.Locate(row, column);
      ADD_FAILURE() << row << ", " << column << " was allowed";
    } catch (const FatalExit& fatal) {
      EXPECT_EQ(fatal.message, "Appel de fonction interdit");
    }
  }
}

TEST_F(TextOutput, FatalErrorShowsTheReportAndEndsAfterAKey) {
  platform.SetTextColour(40);
  platform.PrintText("abc", false);
  backend.PressKeyAt(3 * kSecond, "x");
  EXPECT_THROW(platform.FatalError("Fichier absent"), FatalExit);
  EXPECT_EQ(backend.Now(), 3 * kSecond);  // it waited for the key
  EXPECT_EQ(backend.presents, 1);
  EXPECT_EQ(RowText(screen(), 1), "abc");
  // The cursor stood behind "abc", so the report begins on a new row. It is drawn in colour 15,
  // not in the 40 set before.
  EXPECT_EQ(RowText(screen(), 2), "Fichier absent");
  const std::string prompt = Cp437FromUtf8("Appuyez sur une touche pour retourner au système");
  EXPECT_EQ(RowText(screen(), 3) + RowText(screen(), 4), prompt);  // 48 characters: two rows
  EXPECT_TRUE(CellShows(screen(), 2, 1, 'F', 15));
  // Report on row 2, prompt on rows 3 and 4, then the line end.
  EXPECT_EQ(platform.CursorRow(), 5.0f);
}

TEST_F(TextOutput, FatalErrorStillEndsWhenTheProgramIsStoppedDuringItsWait) {
  // No key will come: the backend stops the program while the report waits.
  EXPECT_THROW(platform.FatalError("Disque plein"), FatalExit);
  // With the cursor still at the start of row 1, the report needs no new row first.
  EXPECT_EQ(RowText(screen(), 1), "Disque plein");
}

class LineInput : public TextOutput {
 protected:
  // Schedules the keys a tenth of a second apart. The counter goes on across calls, so keys from
  // separate calls keep their order instead of falling on the same moment.
  void Type(const std::vector<std::string>& keys) {
    for (const std::string& key : keys) {
      backend.PressKeyAt(backend.Now() + ++typed * kSecond / 10, key);
    }
  }
  int typed = 0;
};

TEST_F(LineInput, EchoesTypingAndCorrectsWithBackspace) {
  platform.SetTextColour(32);
  platform.Locate(9, 5);
  // Backspace removes the B, while Left and Tab leave no trace, so "A", "C" and the blank remain.
  // The prompt takes columns 5 and 6, which puts C in column 8.
  Type({"A", "B", keys::kBackspace, keys::kLeft, keys::kTab, "C", " ", keys::kEnter});
  EXPECT_EQ(platform.InputLine(">>"), "AC ");
  EXPECT_EQ(RowText(screen(), 9), "    >>AC");
  EXPECT_TRUE(CellShows(screen(), 9, 5, '>', 32));
  EXPECT_TRUE(CellShows(screen(), 9, 8, 'C', 32));
  ExpectCursorAt(10, 1);
  // Each wait slept until the next key came.
  EXPECT_EQ(backend.waits, std::vector<Micros>(8, kForever));
}

TEST_F(LineInput, BackspaceGoesBackAcrossARowWrap) {
  platform.Locate(1, 39);
  // X and Y fill columns 39 and 40 and Z wraps to row 2. The two backspaces erase Z and then Y,
  // back on row 1, where W takes column 40. Enter then moves to row 2, not 3.
  Type({"X", "Y", "Z", keys::kBackspace, keys::kBackspace, "W", keys::kEnter});
  EXPECT_EQ(platform.InputLine(""), "XW");
  EXPECT_EQ(RowText(screen(), 1), std::string(38, ' ') + "XW");
  EXPECT_TRUE(CellShows(screen(), 2, 1, ' ', 15));
  ExpectCursorAt(2, 1);
}

TEST_F(LineInput, AcceptsLongLines) {
  const std::string name = "Abcdefghijklmnopqrstuvwxyz0123456789 abcdefghijklmnopqrstuvwxyz";
  for (const char character : name) {
    Type({std::string(1, character)});
  }
  Type({keys::kEnter});
  EXPECT_EQ(platform.InputLine("?"), name);
  // The prompt and 39 characters fill row 1; the other 24 of the 63 go on row 2.
  EXPECT_EQ(RowText(screen(), 1), "?" + name.substr(0, 39));
  EXPECT_EQ(RowText(screen(), 2), name.substr(39));
}

}  // namespace
}  // namespace stakblok
