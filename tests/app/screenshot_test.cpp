/*
 * Writes screenshots and reads them back, expecting identical palette indices, and expects failure
 * values for missing, foreign or unwritable files.
 */
#include "app/screenshot.h"

#include <gtest/gtest.h>

#include <fstream>

#include "support/temporary_folder.h"

namespace stakblok {
namespace {

TEST(ScreenshotTest, KeepsEveryPaletteIndexEvenBetweenEqualColours) {
  TemporaryFolder folder;
  const auto file = folder.Path() / "all.png";
  ScreenPixels pixels{};
  for (std::size_t i = 0; i < pixels.size(); ++i) {
    // Seven shares no factor with 256, so each row of 320 pixels runs through all 256 indices, and
    // i / 320 shifts the pattern per row.
    pixels[i] = static_cast<std::uint8_t>(i * 7 + i / 320);
  }
  ASSERT_TRUE(WriteScreenshot(pixels, file));
  EXPECT_EQ(ReadScreenshot(file), pixels);
}

TEST(ScreenshotTest, RefusesWhatIsNotAScreenshot) {
  TemporaryFolder folder;
  EXPECT_FALSE(ReadScreenshot(folder.Path() / "missing.png"));
  std::ofstream(folder.Path() / "text.png") << "not a picture";
  EXPECT_FALSE(ReadScreenshot(folder.Path() / "text.png"));
  EXPECT_FALSE(WriteScreenshot(ScreenPixels{}, folder.Path() / "no" / "such.png"));
}

}  // namespace
}  // namespace stakblok
