/*
 * Checks the removal of full rows against tables of board rows written as text. Each case is set
 * up in a Scenario's program, where the blocks are put on the board and drawn before ClearFullRows
 * runs. The result is read back twice, from the board and from the pixels, so a right board under
 * a stale screen still fails. A second test calls RemoveRow alone and samples the screen while it
 * runs, to see the flashing.
 */
#include "game/rows.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "draw/draw_block.h"
#include "game/fall_delay.h"
#include "support/scenario.h"

namespace stakblok {
namespace {

constexpr int kWidth = 8;

// Board rows as text: a digit is a settled block of that piece, "." an empty cell.
using BoardRows = std::vector<std::pair<int, std::string>>;

struct RowsCase {
  const char* name;
  float level;
  float lineCount;
  float pivotRow;
  BoardRows before;  // every other playing cell is empty
  BoardRows after;
  // The line count after the call, including the lines from before it: 9 and two removed rows give
  // 11.
  float lines;
  float score;
  float levelAfter;
  std::size_t tones;  // six for each removed row with the effects on, two for each level-up
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// RowsCase; without it a failure would print the struct as raw bytes.
void PrintTo(const RowsCase& tested, std::ostream* out) {
  *out << tested.name;
}

// A removed row scores 50 times its place among the rows of this lock times the level plus one.
// Two rows at level 2 give 150 + 300 = 450; with a level-up after the first, 50 * 1 and 100 * 2
// give 250. The window reaches two rows to each side of the pivot and each of its rows is tested
// once, so a full row 16 that drops into row 17 stays there.
const RowsCase kCases[] = {
    {"four rows at once score 50, 100, 150 and 200",
     0,
     0,
     17,
     {{15, "3......."}, {16, "12345671"}, {17, "11111111"}, {18, "22222222"}, {19, "77777777"}},
     {{15, "........"}, {16, "........"}, {17, "........"}, {18, "........"}, {19, "3......."}},
     4,
     500,
     0,
     24},
    {"a level-up between two rows scores the second at the new level",
     0,
     9,
     18,
     {{17, ".4......"}, {18, "55555555"}, {19, "66666666"}},
     {{17, "........"}, {18, "........"}, {19, ".4......"}},
     11,
     250,
     1,
     14},
    {"the window of a pivot on row 19 is rows 17 to 19",
     0,
     0,
     19,
     {{16, "22222222"}, {17, "33333333"}, {19, "1......."}},
     {{16, "........"}, {17, "22222222"}, {19, "1......."}},
     1,
     50,
     0,
     6},
    {"the window of a pivot on row 1 starts at row 1, which keeps its content",
     2,
     0,
     1,
     {{1, "22222222"}, {2, "5......."}, {3, "33333333"}, {4, "44444444"}},
     {{1, "22222222"}, {2, "22222222"}, {3, "5......."}, {4, "44444444"}},
     2,
     450,
     2,
     12},
    {"a row with one hole stays, silently",
     0,
     0,
     19,
     {{19, "1111.111"}},
     {{19, "1111.111"}},
     0,
     0,
     0,
     0},
    {"a block in row 1 is also copied into row 2",
     0,
     0,
     19,
     {{1, "..6....."}, {19, "77777777"}},
     {{1, "..6....."}, {2, "..6....."}, {19, "........"}},
     1,
     50,
     0,
     6},
    {"level 19 stays 19 but plays the level-up tune again",
     19,
     199,
     19,
     {{19, "77777777"}},
     {{19, "........"}},
     200,
     1000,
     19,
     8},
};

// Columns count from 1 and characters from 0, so each string needs kWidth characters. Rows that
// are not listed keep what they hold.
void SetRows(Board& board, const BoardRows& rows) {
  for (const auto& [row, cells] : rows) {
    for (int column = 1; column <= kWidth; ++column) {
      const char cell = cells[column - 1];
      board.At(static_cast<float>(column), static_cast<float>(row)) =
          cell == '.' ? 0.0f : static_cast<float>(cell - '0');
    }
  }
}

std::string RowText(const Board& board, int row) {
  std::string text;
  for (int column = 1; column <= kWidth; ++column) {
    const int value = RoundToInt(board.At(static_cast<float>(column), static_cast<float>(row)));
    text += value == 0 ? '.' : static_cast<char>('0' + value);
  }
  return text;
}

// The colour of a drawn cell's inside in style 0, 0 for an erased cell.
std::string DrawnRowText(const Scenario& scenario, int row) {
  std::string text;
  for (int column = 1; column <= kWidth; ++column) {
    // Piece value v is drawn in colour 29 + 3 * v, so colour 41 gives (41 - 29) / 3 = 4. The
    // sample for column 1 of row 19 is the pixel at 114, 195.
    const int colour = scenario.PixelAt(10 * column + 104, 10 * row + 5);
    text += colour == 0 ? '.' : static_cast<char>('0' + (colour - 29) / 3);
  }
  return text;
}

// Draws the settled blocks of the playing field, as the game has them on the screen.
void DrawSettledBlocks(Program& program) {
  // The expected rows are compared with the screen too, so rows that no removal touches must be
  // drawn beforehand: without this the kept row 1111.111 would read as eight dots.
  for (float row = 1; row <= 19; ++row) {
    for (float column = 1; column <= kWidth; ++column) {
      const float value = program.game->board.At(column, row);
      if (value != 0) {
        SetPieceColour(program, value);
        DrawBlock(program, column, row, program.draw.blockColour, 1);
      }
    }
  }
}

class ClearFullRowsTest : public testing::TestWithParam<RowsCase> {};

TEST_P(ClearFullRowsTest, RemovesCountsAndScoresTheFullRowsOfTheWindow) {
  const RowsCase& tested = GetParam();
  Scenario scenario;
  Program& program = scenario.GetProgram();
  program.options = {tested.level, 2, 0, kWidth, 0};
  program.game->board = WalledBoard(kWidth);
  program.tally.lineCount = tested.lineCount;
  // Starts from the delay of the old level, so the check after the run sees whether a level-up
  // brought the new one.
  program.game->fallDelay = FallDelayFor(tested.level);
  program.game->effectTune = "mll64cdc";
  SetRows(program.game->board, tested.before);

  scenario.Run([&tested](Program& p) {
    SetBlockOutline(p);
    DrawSettledBlocks(p);
    ClearFullRows(p, tested.pivotRow);
  });

  EXPECT_EQ(program.tally.lineCount, tested.lines);
  EXPECT_EQ(program.tally.score, tested.score);
  EXPECT_EQ(program.options.level, tested.levelAfter);
  EXPECT_EQ(program.game->fallDelay, FallDelayFor(tested.levelAfter));
  EXPECT_EQ(scenario.PlayedTones().size(), tested.tones);
  for (const auto& [row, cells] : tested.after) {
    EXPECT_EQ(RowText(program.game->board, row), cells) << "row " << row;
    if (row != 1) {  // row 1 is never redrawn
      EXPECT_EQ(DrawnRowText(scenario, row), cells) << "row " << row << " on the screen";
    }
  }
  if (tested.lines > 0) {
    EXPECT_EQ(scenario.Row(2), "     " + std::to_string(static_cast<int>(tested.score)));
  }
}

INSTANTIATE_TEST_SUITE_P(Cases, ClearFullRowsTest, testing::ValuesIn(kCases));

TEST(RemoveRowTest, FlashesTheRowAndItsPointsFourTimes) {
  Scenario scenario;
  Program& program = scenario.GetProgram();
  program.options = {0, 2, 0, kWidth, 0};
  program.game->board = WalledBoard(kWidth);
  // RemoveRow takes the row's place in the lock from here: 50 * 2 at level 0 makes the 100 points
  // expected below.
  program.game->rowsThisLock = 2;
  SetRows(program.game->board, {{19, "12345671"}});
  std::vector<std::string> pointsSeen;
  std::vector<std::string> rowSeen;
  for (int step = 0; step < 20; ++step) {
    scenario.At(0.05 * step + 0.01, [&] {
      if (scenario.Row(3).empty()) {
        return;  // the removal tune still sounds before the first flash
      }
      pointsSeen.push_back(scenario.Row(3) + "/" + std::to_string(scenario.ColourAt(3, 4)));
      rowSeen.push_back(DrawnRowText(scenario, 19));
    });
  }

  scenario.Run([](Program& p) {
    SetBlockOutline(p);
    RemoveRow(p, 19);
  });

  EXPECT_EQ(program.game->rowPoints, 100);
  // Shown in palette index 43 for the second row of a lock, blanked in colour 0 between.
  std::vector<std::string> shown;
  // Equal neighbouring samples collapse into one, so the test depends on the order of the lit and
  // dark phases and not on their exact length. A phase that fell between two samples would be
  // missed.
  for (std::size_t i = 0; i < pointsSeen.size(); ++i) {
    if (shown.empty() || shown.back() != pointsSeen[i] + " " + rowSeen[i]) {
      shown.push_back(pointsSeen[i] + " " + rowSeen[i]);
    }
  }
  const std::string lit = "   + 100/43 12345671";
  const std::string dark = "   + 100/-1 ........";
  EXPECT_EQ(shown, (std::vector<std::string>{lit, dark, lit, dark, lit, dark, lit, dark}));
}

}  // namespace
}  // namespace stakblok
