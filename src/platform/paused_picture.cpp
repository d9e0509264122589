/*
 * Builds the pause picture in a fresh Screen. A table made on the first call maps each palette
 * index to its dimmed one, so the search is not repeated for later pictures. The band goes over
 * the dimmed pixels and the text over the band, so that order matters.
 */
#include "platform/paused_picture.h"

#include <string_view>

#include "platform/palette.h"

namespace stakblok {
namespace {

constexpr std::string_view kPausedText = "PAUSED";
constexpr int kTextRow = 13;
constexpr int kBandMargin = 2;  // blank cells left and right of the text
constexpr std::uint8_t kWhite = 15;
constexpr std::uint8_t kBlack = 0;

int SquaredDistance(const Rgb& a, int red, int green, int blue) {
  const int dr = a.red - red;
  const int dg = a.green - green;
  const int db = a.blue - blue;
  return dr * dr + dg * dg + db * db;
}

// The palette entry nearest to each entry at half its brightness.
std::array<std::uint8_t, 256> MakeDimmed() {
  const auto& palette = DefaultPalette();
  std::array<std::uint8_t, 256> dimmed{};
  for (std::size_t i = 0; i < palette.size(); ++i) {
    const int red = palette[i].red / 2;
    const int green = palette[i].green / 2;
    const int blue = palette[i].blue / 2;
    std::size_t best = 0;
    for (std::size_t j = 1; j < palette.size(); ++j) {
      // The strict comparison keeps the lowest index on a tie: black stays 0 though later entries
      // are black too.
      if (SquaredDistance(palette[j], red, green, blue) <
          SquaredDistance(palette[best], red, green, blue)) {
        best = j;
      }
    }
    dimmed[i] = static_cast<std::uint8_t>(best);
  }
  return dimmed;
}

}  // namespace

Screen PausedPicture(const std::array<std::uint8_t, Screen::kWidth * Screen::kHeight>& shown) {
  static const std::array<std::uint8_t, 256> dimmed = MakeDimmed();
  Screen picture;
  for (int y = 0; y < Screen::kHeight; ++y) {
    for (int x = 0; x < Screen::kWidth; ++x) {
      picture.SetPixel(x, y, dimmed[shown[y * Screen::kWidth + x]]);
    }
  }
  // Text columns count from 1: 40 columns and 6 letters give (40 - 6) / 2 + 1 = 18, so columns 18
  // to 23.
  const int first = (Screen::kColumns - static_cast<int>(kPausedText.size())) / 2 + 1;
  const int cell = Screen::kCellSize;
  // Pixels count from 0 and the far corner is inclusive, hence the - 1; the band spans text rows
  // 12 to 14.
  picture.FillRect((first - 1 - kBandMargin) * cell, (kTextRow - 2) * cell,
                   (first - 1 + static_cast<int>(kPausedText.size()) + kBandMargin) * cell - 1,
                   (kTextRow + 1) * cell - 1, kBlack);
  for (std::size_t i = 0; i < kPausedText.size(); ++i) {
    picture.DrawCharacter(kTextRow, first + static_cast<int>(i),
                          static_cast<std::uint8_t>(kPausedText[i]), kWhite);
  }
  return picture;
}

}  // namespace stakblok
