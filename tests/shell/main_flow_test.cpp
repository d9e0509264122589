/*
 * Runs the whole program from its start through the main menu and back out, with keys and checks
 * planned at set seconds before Run is called. It checks what the menu draws and how fast, where
 * the keys lead, when the settings file is written and when the title tune plays. The table of
 * menu lines serves both the text and the colour checks, and the helpers build the expected rows
 * from it. Most tests wait until the menu has been typed before they press a key, because earlier
 * keys are held back until then.
 */
#include "shell/main_flow.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "platform/keys.h"
#include "support/file_identity.h"
#include "support/scenario.h"
#include "support/test_files.h"
#include "support/text_colours.h"

namespace stakblok {
namespace {

// The menu has been typed out by then (86 characters, one per clock step).
constexpr double kTyped = 5;

// The second field, 1, switches the sound off.
const std::string kSoundOffLine = " 0 , 1 , 0 , 10 , 135090 , 191 , 18 ,Korvash, 1854 , 3 \r\n";

struct MenuLine {
  int row;
  std::string text;
  int firstColumn;
  int colour;  // of the first character; the credit line steps by one per character
};

// The selectable entries stand in rows 8 to 16, two rows apart, so entry n is in row 2 * n + 6.
// Tests also pick lines by position, 0 for the title, 3 for the key help and 9 for the bottom
// line, so a new line in between shifts those numbers.
const std::vector<MenuLine> kMenuLines = {
    {1, "<*> Stakblok <*>", 13, 32},
    {2, "<_>__________<_>", 13, 34},
    {4, "Main Menu:", 16, 36},
    {6, "<\x18/\x19>: Move           <ENTER>: Validate", 1, 38},
    {8, "Play the Game", 15, 40},
    {10, "Options Menu >", 14, 42},
    {12, "Help >", 18, 44},
    {14, "High Score >", 15, 46},
    {16, "Quit", 19, 48},
    {23, "Stack the falling blocks, clear rows!", 3, 34},
};

// The count must not be negative: the cast would turn it into a huge length and the string
// constructor would throw.
std::string Blanks(int count) {
  return std::string(static_cast<std::size_t>(count), ' ');
}

std::string MenuRow(const MenuLine& line) {
  return Blanks(line.firstColumn - 1) + line.text;
}

// Whether the markers stand on the menu row `row`.
bool MarkersOn(const Scenario& scenario, int row) {
  const std::string text = scenario.Row(row);
  // The length is tested before substr(38), which throws on a row shorter than 38 characters, as
  // an unmarked row usually is.
  return text.substr(0, 2) == "=>" && text.size() == 40 && text.substr(38) == "<=";
}

// Every menu line is drawn whole, and the markers stand on entry `entry` alone.
void ExpectWholeMenu(const Scenario& scenario, int entry) {
  for (const MenuLine& line : kMenuLines) {
    std::string expected = MenuRow(line);
    if (line.row == 2 * entry + 6) {
      // The markers replace the first two blanks and fill columns 39 and 40. For "Play the Game"
      // the row is 14 blanks and 13 letters, 27 in all, so 11 blanks bring it to 38 before the
      // closing marker.
      expected = "=>" + expected.substr(2) + Blanks(38 - static_cast<int>(expected.size())) + "<=";
    }
    EXPECT_EQ(scenario.Row(line.row), expected) << "row " << line.row;
  }
}

TEST(MainFlowTest, FirstStartWritesTheDefaultsByTheTimeTheMenuShows) {
  // A missing file and an empty one have to lead to the same result, the default line.
  for (const bool emptyFile : {false, true}) {
    SCOPED_TRACE(emptyFile ? "empty file" : "no file");
    Scenario scenario;
    if (emptyFile) {
      scenario.WriteFile("");
    }
    // At second 0 the title is already on the screen, and the file must already be complete; the
    // program does not wait for the menu to be left.
    scenario.At(0, [&] {
      EXPECT_EQ(scenario.Row(1), MenuRow(kMenuLines[0]));
      EXPECT_EQ(scenario.FileBytes(), kDefaultLine);
    });
    scenario.Key(kTyped, keys::kEscape);
    EXPECT_EQ(scenario.Run(), Scenario::Ending::kReturned);
    EXPECT_EQ(scenario.FileBytes(), kDefaultLine);
  }
}

TEST(MainFlowTest, MenuLinesStandInTheirRowsColumnsAndColours) {
  Scenario scenario;
  scenario.At(kTyped, [&] {
    ExpectWholeMenu(scenario, 1);
    for (const MenuLine& line : kMenuLines) {
      const int step = line.row == 23 ? 1 : 0;
      ExpectTextColours(scenario, line.row, line.firstColumn, line.text, line.colour, step);
    }
    // The markers on both sides take the colour of the entry they stand on.
    EXPECT_EQ(scenario.ColourAt(8, 1), 40);
    EXPECT_EQ(scenario.ColourAt(8, 40), 40);
    scenario.ExpectScreenMatchesGolden("main_menu");
  });
  scenario.Key(kTyped + 1, keys::kEscape);
  EXPECT_EQ(scenario.Run(), Scenario::Ending::kReturned);
}

TEST(MainFlowTest, EntriesAndCreditLineAreTypedForAboutFiveSecondsAfterStartUp) {
  Scenario scenario;
  scenario.At(0, [&] {
    EXPECT_EQ(scenario.Row(6), MenuRow(kMenuLines[3]));
    // The first letter of the first entry appears at once; only the later ones wait for a clock
    // step.
    EXPECT_EQ(scenario.Row(8), Blanks(14) + "P");
    EXPECT_EQ(scenario.Row(23), "");
  });
  // Keys pressed while the menu is typed wait for the menu cursor.
  scenario.Key(0, keys::kEscape);
  // The Escape from second 0 takes effect when the last of the 86 characters is out: at about
  // 0.055 s each that is roughly 4.7 s, hence the bounds of 4.5 and 5.
  EXPECT_EQ(scenario.Run(), Scenario::Ending::kReturned);
  EXPECT_GT(scenario.NowSeconds(), 4.5);
  EXPECT_LT(scenario.NowSeconds(), 5.0);
}

// The characters of the typed menu lines drawn so far, blanks included.
int TypedCharacters(Scenario& scenario) {
  const Screen& screen = scenario.GetPlatform().GetScreen();
  int typed = 0;
  for (const int row : {8, 10, 12, 14, 16, 23}) {
    for (int column = 1; column <= Screen::kColumns; ++column) {
      // A cell never written holds 0, while a typed blank holds a character and counts.
      typed += screen.CellCharacter(row, column) != 0 ? 1 : 0;
    }
  }
  return typed;
}

// Watched every millisecond, the typing goes on at one character a clock step through
// midnight: no character comes more than a step after the one before.
TEST(MainFlowTest, TheMenuIsTypedOneCharacterAClockStepAcrossMidnight) {
  constexpr double kStep = 65536.0 / 1193182.0;
  // Starts two seconds before midnight, so the day changes after some 36 of the 86 characters.
  Scenario scenario(86400 - 2);
  std::vector<double> typedAt;  // when each character was first seen
  for (int millis = 0; millis < 5000; ++millis) {
    scenario.At(millis / 1000.0, [&] {
      // Adds one time for each new character, even if several turn up in the same millisecond, so
      // that index i stays the time of character i.
      while (static_cast<int>(typedAt.size()) < TypedCharacters(scenario)) {
        typedAt.push_back(scenario.NowSeconds());
      }
    });
  }
  scenario.Run(5);
  // Has to stop the test when it fails, since the lines below read the first 86 times. There may
  // be more than 86, because the markers drawn in row 8 after the typing are counted too.
  ASSERT_GE(typedAt.size(), 86u);
  EXPECT_LT(typedAt.front(), 0.001);
  for (std::size_t i = 1; i < 86; ++i) {
    // A character is seen up to a millisecond after it is drawn, so a gap can read slightly longer
    // than the step; the 0.002 allows for that.
    EXPECT_LT(typedAt[i] - typedAt[i - 1], kStep + 0.002) << "character " << i;
  }
}

TEST(MainFlowTest, EnterLeftAndRightOpenTheScreenAndTheMenuComesBackAtOnce) {
  for (const std::string& key : {keys::kEnter, keys::kLeft, keys::kRight}) {
    SCOPED_TRACE(key);
    Scenario scenario;
    // Two steps down from entry 1 lead to entry 3, "Help >".
    scenario.Key(kTyped, keys::kDown, 2);
    scenario.Key(kTyped, key);
    scenario.At(9, [&] { EXPECT_EQ(scenario.Row(1), Blanks(14) + "<+> Help <+>"); });
    scenario.Key(10, keys::kEscape);
    // At the second of the Escape the menu is whole again without being typed, and the markers are
    // back on entry 1, not on the help entry that was chosen.
    scenario.At(10, [&] { ExpectWholeMenu(scenario, 1); });
    scenario.Key(10.5, keys::kEscape);
    EXPECT_EQ(scenario.Run(), Scenario::Ending::kReturned);
    EXPECT_DOUBLE_EQ(scenario.NowSeconds(), 10.5);
  }
}

TEST(MainFlowTest, UpOnTheFirstEntryWrapsToTheLastAndDownComesBack) {
  Scenario scenario;
  scenario.Key(kTyped, keys::kUp);
  scenario.At(kTyped + 0.05, [&] {
    EXPECT_TRUE(MarkersOn(scenario, 16));
    EXPECT_FALSE(MarkersOn(scenario, 8));
    // The colour has moved with the markers: 48 is that of "Quit".
    EXPECT_EQ(scenario.ColourAt(16, 1), 48);
  });
  scenario.Key(kTyped + 0.1, keys::kDown);
  scenario.At(kTyped + 0.15, [&] { ExpectWholeMenu(scenario, 1); });
  scenario.Key(kTyped + 0.2, keys::kEscape);
  EXPECT_EQ(scenario.Run(), Scenario::Ending::kReturned);
}

TEST(MainFlowTest, LetterKeyOnlyBlinksTheMarkers) {
  Scenario scenario;
  std::uint64_t written = 0;
  // The file tells whether the menu was drawn again, since that would write it. Its identity is
  // compared because a rewrite of the same line would leave the bytes equal.
  scenario.At(kTyped, [&] { written = FileIdentity(scenario.DataFile()); });
  scenario.Key(kTyped + 0.1, "x");
  scenario.At(kTyped + 0.15, [&] {
    ExpectWholeMenu(scenario, 1);
    EXPECT_EQ(FileIdentity(scenario.DataFile()), written) << "the menu was drawn again";
  });
  scenario.Key(kTyped + 0.5, keys::kEscape);
  EXPECT_EQ(scenario.Run(), Scenario::Ending::kReturned);
  EXPECT_DOUBLE_EQ(scenario.NowSeconds(), kTyped + 0.5);
}

TEST(MainFlowTest, EscapeOrQuitEndsAtOnceWhileTheTitleTunePlaysAndWritesNothing) {
  // Either Escape alone, or Up, which wraps from the first entry to "Quit", and then Right to
  // choose it.
  const std::vector<std::vector<std::string>> endings = {{keys::kEscape},
                                                         {keys::kUp, keys::kRight}};
  for (const auto& pressed : endings) {
    SCOPED_TRACE(pressed.size());
    Scenario scenario;
    std::uint64_t written = 0;
    // Taken after the write at start-up, so that only a write on the way out could change it.
    scenario.At(1, [&] { written = FileIdentity(scenario.DataFile()); });
    // Late enough for the menu to be typed, at about 4.7 s, and early enough that fewer than the
    // tune's 30 notes have been played.
    constexpr double kQuitAt = 4.8;
    for (const std::string& key : pressed) {
      scenario.Key(kQuitAt, key);
    }
    EXPECT_EQ(scenario.Run(), Scenario::Ending::kReturned);
    EXPECT_DOUBLE_EQ(scenario.NowSeconds(), kQuitAt);
    EXPECT_LT(scenario.PlayedTones().size(), 30u) << "the title tune had finished";
    EXPECT_EQ(FileIdentity(scenario.DataFile()), written);
    EXPECT_EQ(scenario.FileBytes(), kDefaultLine);
  }
}

TEST(MainFlowTest, AfterAGameEverythingStartsAgainFromTheFile) {
  Scenario scenario;
  const std::string timedLine = " 0 , 2 , 60 , 10 , 135090 , 191 , 18 ,Korvash, 1854 , 3 \r\n";
  scenario.WriteFile(timedLine);
  scenario.Key(kTyped, keys::kEnter);
  // During play the time limit in the program's options counts down, so finding 60 again at the
  // end shows that the value was read back from the file.
  scenario.At(kTyped + 3, [&] { EXPECT_LT(scenario.GetProgram().options.timeLimit, 60); });
  scenario.Key(kTyped + 3, keys::kEscape);  // ends the game: a lost one
  constexpr double kBackAt = 30;
  scenario.Key(kBackAt, keys::kEnter);
  scenario.At(kBackAt + 1, [&] {
    EXPECT_EQ(scenario.Row(1), MenuRow(kMenuLines[0]));
    // The bottom line is typed last, so a second after the return it cannot be complete if the
    // typing has started over.
    EXPECT_NE(scenario.Row(23), MenuRow(kMenuLines[9])) << "the menu is not typed again";
  });
  scenario.At(kBackAt + kTyped, [&] { ExpectWholeMenu(scenario, 1); });
  scenario.Key(kBackAt + kTyped, keys::kEscape);
  EXPECT_EQ(scenario.Run(), Scenario::Ending::kReturned);
  EXPECT_EQ(scenario.GetProgram().options.timeLimit, 60);
  // Neither the time counted down nor a record from the lost game has reached the file.
  EXPECT_EQ(scenario.FileBytes(), timedLine);
  std::size_t titleNotes = 0;
  for (const Tone& tone : scenario.PlayedTones()) {
    // Leaves out the notes of the first title tune and of the game, which started before the
    // return to the menu.
    titleNotes += tone.startSeconds >= kBackAt ? 1 : 0;
  }
  EXPECT_EQ(titleNotes, 30u) << "the title tune plays again";
}

TEST(MainFlowTest, TitleTunePlaysOnlyWithSoundOn) {
  // Only the first pair spells out its type; the second takes it over from the list's element
  // type.
  for (const auto& [line, notes] : {std::pair{kDefaultLine, 30u}, {kSoundOffLine, 0u}}) {
    SCOPED_TRACE(notes);
    Scenario scenario;
    scenario.WriteFile(line);
    scenario.Key(6, keys::kEscape);
    EXPECT_EQ(scenario.Run(), Scenario::Ending::kReturned);
    const std::vector<Tone> tones = scenario.PlayedTones();
    EXPECT_EQ(tones.size(), notes);
    // With the sound off there are no tones, and front() on an empty vector is undefined.
    if (!tones.empty()) {
      EXPECT_EQ(tones.front().startSeconds, 0);
    }
  }
}

}  // namespace
}  // namespace stakblok
