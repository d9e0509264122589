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

// The main menu is typed in about five seconds after the start, the options screen in about
// three; keys come once each is drawn.
constexpr double kMenuDrawn = 6;
constexpr double kOptionsDrawn = 12;

TEST(OptionsScreen, TheMenuWritesTheNewOptionsWithTheOldRecordOnReturn) {
  Scenario scenario;
  scenario.WriteFile(" 0 , 2 , 0 , 10 , 5000 , 12 , 3 ,Ada Lovelace, 321 , 3 \r\n");
  scenario.Key(kMenuDrawn, kDown);
  scenario.Key(kMenuDrawn, kEnter);  // "Options Menu >"
  for (const std::string& key : {kUp, kUp, kRight, kUp, kRight, kUp, kRight}) {
    scenario.Key(kOptionsDrawn, key);
  }
  scenario.Key(kOptionsDrawn + 1, kEscape);
  std::string fileInOptions;
  scenario.At(kOptionsDrawn + 0.5, [&] { fileInOptions = scenario.FileBytes(); });
  EXPECT_EQ(scenario.Run(), Scenario::Ending::kStopped);
  EXPECT_EQ(fileInOptions, " 0 , 2 , 0 , 10 , 5000 , 12 , 3 ,Ada Lovelace, 321 , 3 \r\n");
  EXPECT_EQ(scenario.FileBytes(), " 0 , 1 , 60 , 11 , 5000 , 12 , 3 ,Ada Lovelace, 321 , 3 \r\n");
  EXPECT_EQ(scenario.Row(10), std::string(13, ' ') + "Options Menu >");  // the menu is back
}

}  // namespace
}  // namespace stakblok
