/*
 * Checks the shapes of the 8 by 8 font through the glyphs that GlyphFor returns, without drawing
 * them. Small helpers read single pixels, count them by row or column, or gather a cell's side
 * edge into one value. The tests then compare glyphs with each other rather than with stored
 * pictures, so a shape may be redrawn as long as it stays visible, distinct and joined to its
 * neighbours where required.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <map>
#include <set>
#include <utility>

#include "platform/font.h"

namespace stakblok {
namespace {

// Takes an int so that loops can print the code as a number; a std::uint8_t would stream as a
// character.
const Glyph& GlyphOf(int character) {
  return GlyphFor(static_cast<std::uint8_t>(character));
}

bool IsBlank(const Glyph& glyph) {
  return std::all_of(glyph.begin(), glyph.end(), [](std::uint8_t row) { return row == 0; });
}

// The leftmost pixel is the highest bit: column 0 reads bit 7 and column 7 reads bit 0, so a row
// of 0x80 is lit at the left only.
bool IsLit(const Glyph& glyph, int column, int row) {
  return (glyph[row] >> (7 - column) & 1) != 0;
}

int LitInRow(const Glyph& glyph, int row) {
  int count = 0;
  for (int column = 0; column < 8; ++column) {
    count += IsLit(glyph, column, row) ? 1 : 0;
  }
  return count;
}

int LitInColumn(const Glyph& glyph, int column) {
  int count = 0;
  for (int row = 0; row < 8; ++row) {
    count += IsLit(glyph, column, row) ? 1 : 0;
  }
  return count;
}

TEST(GlyphFor, NulSpaceAndTheLastCodeAreBlank) {
  for (int character : {0, 32, 255}) {
    EXPECT_TRUE(IsBlank(GlyphOf(character))) << character;
  }
}

TEST(GlyphFor, EveryPrintableAsciiCharacterHasItsOwnVisibleGlyph) {
  std::map<Glyph, int> owners;
  for (int character = 33; character <= 126; ++character) {
    const Glyph& glyph = GlyphOf(character);
    EXPECT_FALSE(IsBlank(glyph)) << character;
    // emplace leaves the map alone when an equal glyph is there already and returns that entry, so
    // a failure names the character that had the shape first.
    auto [owner, isNew] = owners.emplace(glyph, character);
    EXPECT_TRUE(isNew) << character << " looks like " << owner->second;
  }
}

// The help screen shows the arrows as the game's keys and the time display starts on infinity.
TEST(GlyphFor, ArrowsAndInfinityAreVisibleAndDistinct) {
  std::set<Glyph> glyphs;
  for (int character : {24, 25, 26, 27, 236}) {
    EXPECT_FALSE(IsBlank(GlyphOf(character))) << character;
    glyphs.insert(GlyphOf(character));
  }
  EXPECT_EQ(glyphs.size(), 5u);
}

// An arrow is widest across its head: up and down by rows, right and left by columns.
TEST(GlyphFor, ArrowsPointTheirWay) {
  auto widestRow = [](const Glyph& glyph) {
    int widest = 0;
    // On equal counts the earlier row stays, so a lower row wins only by being strictly wider,
    // which is what the down arrow needs.
    for (int row = 1; row < 8; ++row) {
      widest = LitInRow(glyph, row) > LitInRow(glyph, widest) ? row : widest;
    }
    return widest;
  };
  auto tallestColumn = [](const Glyph& glyph) {
    int tallest = 0;
    for (int column = 1; column < 8; ++column) {
      tallest = LitInColumn(glyph, column) > LitInColumn(glyph, tallest) ? column : tallest;
    }
    return tallest;
  };
  EXPECT_LT(widestRow(GlyphFor(24)), 4);
  EXPECT_GE(widestRow(GlyphFor(25)), 4);
  EXPECT_GE(tallestColumn(GlyphFor(26)), 4);
  EXPECT_LT(tallestColumn(GlyphFor(27)), 4);
}

// e acute and e grave are the letter e with different marks above it.
TEST(GlyphFor, AccentedEsKeepTheLetterUnderTheirMarks) {
  const Glyph& plain = GlyphFor('e');
  const Glyph& acute = GlyphFor(130);
  const Glyph& grave = GlyphFor(138);
  EXPECT_NE(acute, plain);
  EXPECT_NE(grave, plain);
  EXPECT_NE(acute, grave);
  // The marks may change rows 0 and 1 only; from row 2 down the letter must be the same.
  for (int row = 2; row < 8; ++row) {
    EXPECT_EQ(acute[row], plain[row]) << row;
    EXPECT_EQ(grave[row], plain[row]) << row;
  }
}

// Each capital accented letter tells itself from its small letter at a glance: they differ in
// the letter's shape or height, not only in a pixel or two of one row.
TEST(GlyphFor, AccentedCapitalsDifferFromTheirSmallLettersInSeveralRows) {
  const std::pair<std::uint8_t, std::uint8_t> pairs[] = {{0x80, 0x87}, {0x8E, 0x84}, {0x8F, 0x86},
                                                         {0x90, 0x82}, {0x92, 0x91}, {0x99, 0x94},
                                                         {0x9A, 0x81}, {0xA5, 0xA4}};
  for (const auto& [capital, small] : pairs) {
    SCOPED_TRACE(capital);
    int differingRows = 0;
    for (int row = 0; row < 8; ++row) {
      differingRows += GlyphFor(capital)[row] != GlyphFor(small)[row] ? 1 : 0;
    }
    // With three of the eight rows required, a change confined to the top two is not enough.
    EXPECT_GE(differingRows, 3);
  }
}

// Packs the rightmost pixel of each row into one value, top row in the highest bit: a line that
// leaves the cell at row 3 alone is shifted four more times and gives 16. The cast is needed
// because the shift is done in int.
Glyph::value_type RightEdge(const Glyph& glyph) {
  Glyph::value_type edge = 0;
  for (int row = 0; row < 8; ++row) {
    edge = static_cast<Glyph::value_type>(edge << 1 | (glyph[row] & 1));
  }
  return edge;
}

// Packs the leftmost pixels in the same row order as RightEdge, so the two results can be compared
// directly.
Glyph::value_type LeftEdge(const Glyph& glyph) {
  Glyph::value_type edge = 0;
  for (int row = 0; row < 8; ++row) {
    edge = static_cast<Glyph::value_type>(edge << 1 | glyph[row] >> 7);
  }
  return edge;
}

// Box lines meet at the cell edges: what leaves one cell enters its neighbour at the same
// pixels, for single, double and mixed lines.
TEST(GlyphFor, BoxLinesJoinTheirNeighbours) {
  const std::array<std::array<std::uint8_t, 2>, 10> sideBySide = {{{218, 196},
                                                                   {196, 191},
                                                                   {195, 197},
                                                                   {197, 180},
                                                                   {201, 205},
                                                                   {205, 187},
                                                                   {204, 206},
                                                                   {213, 209},
                                                                   {214, 210},
                                                                   {199, 215}}};
  for (const auto& [left, right] : sideBySide) {
    Glyph::value_type meeting = RightEdge(GlyphFor(left));
    // Two blank edges would be equal too, so the edge must first show that a line leaves the cell.
    EXPECT_NE(meeting, 0) << int{left};
    EXPECT_EQ(meeting, LeftEdge(GlyphFor(right))) << int{left} << " " << int{right};
  }
  const std::array<std::array<std::uint8_t, 2>, 8> stacked = {{{218, 179},
                                                               {179, 192},
                                                               {194, 197},
                                                               {201, 186},
                                                               {186, 200},
                                                               {203, 206},
                                                               {213, 198},
                                                               {214, 199}}};
  for (const auto& [top, bottom] : stacked) {
    // A row already holds its eight pixels in one value, so bottom and top rows are compared
    // without packing.
    Glyph::value_type meeting = GlyphFor(top)[7];
    EXPECT_NE(meeting, 0) << int{top};
    EXPECT_EQ(meeting, GlyphFor(bottom)[0]) << int{top} << " " << int{bottom};
  }
}

}  // namespace
}  // namespace stakblok
