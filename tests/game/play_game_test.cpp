/*
 * Plays games in a scripted scenario: keys and checks are booked at set seconds, Run then plays
 * the program through them, and the final state is examined afterwards. Bookings therefore come
 * before Run. A game that would go on too long is cut by the seconds given to Run; the others must
 * return by themselves, after an Enter at the verdict and, for a new record, a typed name. Two
 * tests bypass PlayGame and call ClearFullRows or EndGame on a board they prepare themselves.
 */
#include "game/play_game.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "draw/draw_block.h"
#include "game/end_game.h"
#include "game/game_setup.h"
#include "game/rows.h"
#include "platform/keys.h"
#include "support/scenario.h"
#include "support/screen_reading.h"
#include "support/text_colours.h"

namespace stakblok {
namespace {

// The score to beat is far above what these short games reach, so they end at the verdict, with no
// name asked for and no file written.
const Record kDefaultRecord{135090, 191, 18, "Korvash", 1854};

// A game as the main menu starts it: the menu cursor left the text colour at 40.
void PlayFromMenu(Program& program) {
  program.platform.SetTextColour(40);
  PlayGame(program);
}

void Prepare(Scenario& scenario, const Options& options, const Record& record = kDefaultRecord) {
  scenario.GetProgram().options = options;
  scenario.GetProgram().record = record;
}

// The colour of each letter of a verdict typed on row 13 from `firstColumn`.
void ExpectVerdict(const Scenario& scenario, const std::string& text, int firstColumn,
                   int firstColour, int step) {
  // Screen columns count from 1, so a verdict at column 16 has 15 blanks before it.
  EXPECT_EQ(scenario.Row(13), Blanks(firstColumn - 1) + text);
  ExpectTextColours(scenario, 13, firstColumn, text, firstColour, step);
  EXPECT_EQ(scenario.Row(23), Blanks(9) + "<ENTER> to continue...");
  EXPECT_EQ(scenario.ColourAt(23, 10), 14);
}

// Whether the curtain has painted the bottom-left cell of the board (its ring in style 3).
bool CurtainStarted(const Scenario& scenario) {
  // Column 1, row 19 spans x 110-118 and y 191-199. The test works only while no settled piece
  // covers that cell, which holds here because pieces left alone stack in the middle columns.
  return scenario.PixelAt(112, 193) != 0;
}

TEST(PlayGameTest, TheStartOfAGame) {
  for (const float style : {3.0f, 0.0f}) {
    Scenario scenario;
    Prepare(scenario, {0, Options::kSoundOff, 0, 10, style});
    scenario.At(0.5, [&] {
      EXPECT_EQ(scenario.Row(20), Blanks(6) + "\xEC");
      // With no time limit an infinity sign stands here until the first second; it takes the text
      // colour that PlayFromMenu set. The seconds that replace it have a colour of their own, 49
      // at ten seconds.
      EXPECT_EQ(scenario.ColourAt(20, 7), 40);
      EXPECT_EQ(scenario.Row(2), Blanks(5) + "0");
      EXPECT_EQ(scenario.GetProgram().game->pieceRow, 2);  // the first piece falls at once
      scenario.ExpectScreenMatchesGolden("game_start_style" + std::to_string(int(style)));
    });
    scenario.At(1.01, [&] { EXPECT_EQ(scenario.Row(20), Blanks(6) + "1"); });
    scenario.At(10.01, [&] {
      EXPECT_EQ(scenario.Row(20), Blanks(6) + "10");
      EXPECT_EQ(scenario.ColourAt(20, 7), 49);
    });
    // Nothing ends this game within the checks, so Run stops it at 11 seconds.
    scenario.Run(PlayFromMenu, 11);
  }
}

TEST(PlayGameTest, AGameLeftAloneStacksInTheMiddleAndIsLost) {
  Scenario scenario;
  Prepare(scenario, {0, Options::kSoundOff, 0, 10, 3});
  scenario.At(2999, [&] {
    ExpectVerdict(scenario, "You Lost !", 16, 30, -1);
    scenario.ExpectScreenMatchesGolden("verdict_lost");
  });
  scenario.Key(3000, keys::kEnter);

  EXPECT_EQ(scenario.Run(PlayFromMenu), Scenario::Ending::kReturned);

  const GameState& game = *scenario.GetProgram().game;
  const Board& board = game.board;
  int blocks = 0;
  bool rowOneReached = false;
  // Starts above row 1, the top row between the walls, because the stack may end in the open rows
  // over it.
  for (float row = -2; row <= 19; ++row) {
    for (float column = 1; column <= 10; ++column) {
      if (board.At(column, row) == 0) {
        continue;
      }
      ++blocks;
      rowOneReached = rowOneReached || row <= 1;
      EXPECT_TRUE(column >= 3 && column <= 7) << "a block at column " << column;
    }
  }
  EXPECT_TRUE(rowOneReached);
  // 10 points a piece; the last one came in over the stack, so its cells may overlap others.
  const GameTally& tally = scenario.GetProgram().tally;
  // With n pieces the board holds more than 4(n - 1) and at most 4n blocks, as only the last piece
  // can overlap. A score of 120 means 12 pieces, so 45 to 48 blocks. This needs a game without
  // cleared rows, which the line count below confirms.
  EXPECT_GE(tally.score / 10 * 4, static_cast<float>(blocks));
  EXPECT_LT(tally.score / 10 * 4 - 4, static_cast<float>(blocks));
  EXPECT_EQ(tally.lineCount, 0);
  EXPECT_TRUE(scenario.PlayedTones().empty());  // sound effects off
  EXPECT_FALSE(scenario.HasFile());
}

// `typed` is what the player enters before the Enter key, `stored` the name then expected in the
// file.
struct RecordNameCase {
  const char* name;
  std::string typed;
  std::string stored;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of the
// type; it makes a failure show the case's name instead of raw bytes.
void PrintTo(const RecordNameCase& tested, std::ostream* out) {
  *out << tested.name;
}

class NewRecordTest : public testing::TestWithParam<RecordNameCase> {};

// The first piece is held down to the floor, so the game scores against a record of 0; Escape
// ends it in its seventh second, with 114 of its 120 seconds left and the level at 3.
TEST_P(NewRecordTest, TakesTheNameAndSavesTheOptionsAsChosen) {
  const RecordNameCase& tested = GetParam();
  Scenario scenario;
  // The old record's 5 lines, level 6 and time 7 all differ from this game's 0, 3 and 6, so the
  // saved line shows that each was replaced.
  Prepare(scenario, {3, Options::kSoundOn, 120, 10, 3}, {0, 5, 6, "Korvash", 7});
  for (int i = 0; i < 30; ++i) {
    scenario.Key(0.3 + 0.1 * i, keys::kDown);
  }
  scenario.Key(6.5, keys::kEscape);
  scenario.At(59, [&] {
    ExpectVerdict(scenario, "You Won !", 17, 32, 1);
    EXPECT_EQ(scenario.Row(20), Blanks(6) + "6");
  });
  scenario.Key(60, keys::kEnter);
  scenario.At(60.5, [&] {  // the congratulation line on its way up, alone on the screen
    int rowsWithText = 0;
    for (int row = 1; row <= 25; ++row) {
      if (!scenario.Row(row).empty()) {
        ++rowsWithText;
        // Row 3 is where the line comes to rest, so half a second after Enter it must still be
        // lower.
        EXPECT_GT(row, 3);
        EXPECT_EQ(scenario.Row(row), Blanks(5) + "You have done the Higher Score");
      }
    }
    EXPECT_EQ(rowsWithText, 1);
  });
  scenario.Type(70, tested.typed + "\r");

  EXPECT_EQ(scenario.Run(PlayFromMenu), Scenario::Ending::kReturned);

  EXPECT_EQ(scenario.Row(3), Blanks(5) + "You have done the Higher Score");
  // The text has 30 characters, each one colour higher than the one before. The six sampled places
  // all fall on letters, not on the blanks between words.
  for (int i = 0; i < 30; i += 5) {
    EXPECT_EQ(scenario.ColourAt(3, 6 + i), 32 + i);
  }
  EXPECT_EQ(scenario.Row(6), Blanks(8) + "Please, Enter Your Name:");
  EXPECT_EQ(scenario.ColourAt(6, 9), 55);
  // The screen is 40 columns wide and the name starts at column 7, so 34 of the 40 letters of the
  // long name show, although 30 are stored. Blanks at the end are cut below because Row leaves
  // them out.
  std::string entryRow = (Blanks(4) + ">>" + tested.typed).substr(0, 40);
  EXPECT_EQ(scenario.Row(9), entryRow.substr(0, entryRow.find_last_not_of(' ') + 1));
  EXPECT_EQ(scenario.ColourAt(9, 5), 32);
  EXPECT_EQ(scenario.Row(23), Blanks(12) + "30 characters max");
  const float score = scenario.GetProgram().tally.score;
  EXPECT_GE(score, 10);
  // The time limit is saved as the 120 chosen, although the game counts its own copy in the
  // options down.
  EXPECT_EQ(scenario.FileBytes(), " 3 , 2 , 120 , 10 ," + NumberText(score) + " , 0 , 3 ," +
                                      tested.stored + ", 6 , 3 \r\n");
}

INSTANTIATE_TEST_SUITE_P(
    Names, NewRecordTest,
    testing::Values(RecordNameCase{"blanks around a name are dropped", "  Ann  ", "Ann"},
                    RecordNameCase{"an empty line keeps the holder's name", "", "Korvash"},
                    RecordNameCase{"a long name is cut to 30 characters",
                                   "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmn",
                                   "ABCDEFGHIJKLMNOPQRSTUVWXYZabcd"}));

TEST(PlayGameTest, KeysTypedDuringAStepAreDroppedButHeldKeysRepeat) {
  Scenario scenario;
  Prepare(scenario, {0, Options::kSoundOff, 0, 10, 3});
  const GameState& game = *scenario.GetProgram().game;
  scenario.Key(0.5, keys::kLeft, 3);
  // The piece starts at column 5. Three presses at the same moment move it by one column only; the
  // two later presses, each in a step of its own, bring it to 2.
  scenario.At(0.6, [&] { EXPECT_EQ(game.pieceColumn, 4); });
  scenario.Key(0.8, keys::kLeft);
  scenario.Key(0.9, keys::kLeft);
  scenario.At(0.95, [&] { EXPECT_EQ(game.pieceColumn, 2); });
  scenario.Run(PlayFromMenu, 1);
}

TEST(PlayGameTest, EscapeEndsTheGameAtOnce) {
  Scenario scenario;
  Prepare(scenario, {0, Options::kSoundOff, 0, 10, 3});
  scenario.Key(3.5, keys::kEscape);
  scenario.At(3.49, [&] { EXPECT_FALSE(CurtainStarted(scenario)); });
  scenario.At(3.6, [&] { EXPECT_TRUE(CurtainStarted(scenario)); });
  scenario.At(9, [&] {
    EXPECT_EQ(scenario.Row(20), Blanks(6) + "3");  // the tick stopped with the game
    ExpectVerdict(scenario, "You Lost !", 16, 30, -1);
  });
  scenario.Key(10, keys::kEnter);
  EXPECT_EQ(scenario.Run(PlayFromMenu), Scenario::Ending::kReturned);
  EXPECT_EQ(scenario.GetProgram().tally.elapsedSeconds, 3);
  // The game returned on the Enter itself, with no name entry after the verdict.
  EXPECT_EQ(scenario.NowSeconds(), 10);
}

TEST(PlayGameTest, ATimedGameEndsAtTheFirstStepAfterTheLastSecond) {
  Scenario scenario;
  Prepare(scenario, {0, Options::kSoundOn, 60, 10, 3});
  scenario.At(59.99, [&] { EXPECT_FALSE(CurtainStarted(scenario)); });
  // The loop notices the spent limit only at its next step, so the curtain may start a little over
  // a second after the limit.
  scenario.At(61.2, [&] { EXPECT_TRUE(CurtainStarted(scenario)); });
  scenario.Key(100, keys::kEnter);
  EXPECT_EQ(scenario.Run(PlayFromMenu), Scenario::Ending::kReturned);

  const Program& program = scenario.GetProgram();
  EXPECT_GE(program.tally.elapsedSeconds, 60);
  EXPECT_LE(program.tally.elapsedSeconds, 61);
  // The option itself is counted down during play, ending at 0 after 60 seconds or at -1 after 61.
  EXPECT_EQ(program.options.timeLimit, 60 - program.tally.elapsedSeconds);
  // The time-up tune "mbmso4l14ccmlfmsfcf" starts with the 60th tick: C, C, F, F, C, F.
  std::vector<double> timeUp;
  // At tempo 120 a fourteenth note lasts 2 / 14 s, about 0.14 s, so the six notes checked all
  // start within this second.
  for (const Tone& tone : scenario.PlayedTones()) {
    if (tone.startSeconds >= 60 && tone.startSeconds < 61) {
      timeUp.push_back(tone.frequency);
    }
  }
  ASSERT_GE(timeUp.size(), 6u);
  EXPECT_NEAR(timeUp[0], 1046.5, 0.1);
  EXPECT_NEAR(timeUp[1], 1046.5, 0.1);
  EXPECT_NEAR(timeUp[2], 1396.9, 0.1);
  EXPECT_NEAR(timeUp[5], 1396.9, 0.1);
}

TEST(PlayGameTest, PiecesKeepFallingAcrossMidnight) {
  // Midnight comes 10 seconds into the run, between the two readings of the row. The time of day
  // then starts again from 0, and a fall still waiting for a time before midnight would be almost
  // a day away.
  Scenario scenario(86400 - 10);
  Prepare(scenario, {0, Options::kSoundOff, 0, 10, 3});
  const GameState& game = *scenario.GetProgram().game;
  float rowBefore = 0;
  scenario.At(9.9, [&] { rowBefore = game.pieceRow; });
  // At level 0 a row takes about 1.05 to 1.1 seconds, so five rows are due in this time; asking
  // for four leaves some slack.
  scenario.At(16, [&] { EXPECT_GE(game.pieceRow, rowBefore + 4); });
  scenario.Run(PlayFromMenu, 16.5);
  // Shows that the first reading was taken, and from a piece well on its way down; a row left at 0
  // would make the check above too easy.
  EXPECT_GE(rowBefore, 8);
}

TEST(PlayGameTest, AFullRowFlashesOnThePlayScreen) {
  Scenario scenario;
  Prepare(scenario, {0, Options::kSoundOff, 0, 10, 3});
  scenario.At(0.05, [&] { scenario.ExpectScreenMatchesGolden("row_flash"); });
  scenario.Run(
      [](Program& program) {
        program.platform.SetTextColour(40);
        SetUpGame(program);
        // Columns 1 to 10 get the pieces 2 to 7, then 1 to 4, so all seven occur.
        for (int column = 1; column <= 10; ++column) {  // every piece colour in the row
          program.game->board.At(static_cast<float>(column), 19) =
              static_cast<float>(1 + column % 7);
        }
        ClearFullRows(program, 18);
      },
      0.1);
}

// A score of 0 against a record of 0 does not beat it.
TEST(EndGameTest, EnterCountsOnlyOnceTheVerdictTuneHasNoNoteWaiting) {
  Scenario scenario;
  Prepare(scenario, {0, Options::kSoundOn, 0, 8, 3}, {0, 0, 0, "Korvash", 0});
  scenario.At(1.0, [&] {  // the curtain covers the 8 columns of the board and no more
    // Column 8 spans x 180-188. Column 9, from x 190, is the right wall and must stay unpainted.
    EXPECT_NE(scenario.PixelAt(182, 193), 0);
    EXPECT_EQ(scenario.PixelAt(192, 193), 0);
  });
  scenario.Key(4, keys::kEnter);  // the tune of 16 half-second notes has notes waiting
  scenario.Key(9, keys::kEnter);
  EXPECT_EQ(scenario.Run([](Program& program) {
    // EndGame is called without a game before it, so the board, the outline and the tune are set
    // here; the board's width has to match the option of 8.
    program.game->board = WalledBoard(8);
    SetBlockOutline(program);
    program.game->lostTune = "mbl4cccccccccccccccc";
    EndGame(program);
  }),
            Scenario::Ending::kReturned);
  // Had the Enter at 4 seconds counted, the run would have ended then.
  EXPECT_EQ(scenario.NowSeconds(), 9);
  EXPECT_EQ(scenario.Row(13), Blanks(15) + "You Lost !");
  EXPECT_FALSE(scenario.HasFile());
}

}  // namespace
}  // namespace stakblok
