#include <gtest/gtest.h>

#include <string>

#include "platform/keys.h"
#include "support/scenario.h"

namespace stakblok {
namespace {

using keys::kDown;
using keys::kEnter;
using keys::kEscape;
using keys::kRight;
using keys::kUp;

// The menu and the options screen are each typed in well under five seconds.
constexpr double kDrawn = 5;

TEST(OptionsScreen, TheMenuWritesTheNewOptionsWithTheOldRecordOnReturn) {
  Scenario scenario;
  scenario.WriteFile(" 0 , 2 , 0 , 10 , 5000 , 12 , 3 ,Ada Lovelace, 321 , 3 \r\n");
  scenario.Key(kDrawn, kDown);
  scenario.Key(kDrawn, kEnter);  // "Options Menu >"
  for (const std::string& key : {kUp, kUp, kRight, kUp, kRight, kUp, kRight}) {
    scenario.Key(2 * kDrawn, key);
  }
  scenario.Key(2 * kDrawn + 1, kEscape);
  std::string fileInOptions;
  scenario.At(2 * kDrawn + 0.5, [&] { fileInOptions = scenario.FileBytes(); });
  EXPECT_EQ(scenario.Run(), Scenario::Ending::kStopped);
  EXPECT_EQ(fileInOptions, " 0 , 2 , 0 , 10 , 5000 , 12 , 3 ,Ada Lovelace, 321 , 3 \r\n");
  EXPECT_EQ(scenario.FileBytes(), " 0 , 1 , 60 , 11 , 5000 , 12 , 3 ,Ada Lovelace, 321 , 3 \r\n");
  EXPECT_EQ(scenario.Row(10), std::string(13, ' ') + "Options Menu >");  // the menu is back
}

}  // namespace
}  // namespace stakblok
