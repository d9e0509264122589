#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

#include "app/headless_machine.h"
#include "bot.h"
#include "memory_use.h"
#include "support/scenario.h"

namespace stakblok {
namespace {

constexpr double kHour = 3600;
constexpr double kMidnight = 24 * kHour;
// What the heap may gain between two moments of a long run at which the program holds the
// same things: a few strings of other lengths and the allocator's bookkeeping. A note kept
// for every note played would pass it within a hundred games or an hour of play.
constexpr std::size_t kHeapSlack = 16 * 1024;

// The fields of the settings file's line.
std::vector<std::string> FieldsOf(const std::string& line) {
  std::vector<std::string> fields;
  std::istringstream in(line);
  for (std::string field; std::getline(in, field, ',');) {
    fields.push_back(field);
  }
  return fields;
}

// A mix of the ways games go: left alone until the stack reaches the top, keys mashed, pieces
// placed; ended with Escape after a number of pieces. After a new record the bot types a name
// the entry refuses and then one it takes, a name longer than 30 characters, or one in quotes.
Bot::GamePlan PlanOfGame(int game) {
  const std::string names[] = {"Ek, Bo\nBo Ek", "A name of forty characters or nearly 40!",
                               "  \"Quoted\"  "};
  const std::string& name = names[game % 3];
  switch (game % 10) {
    case 0:
      return {Bot::Style::kLeaveAlone, 0, 0, name};
    case 1:
    case 4:
      return {Bot::Style::kMash, 8, 0, name};
    default:
      return {Bot::Style::kPlace, 5 + game % 37, 0, name};
  }
}

// Memory and stack at the main menu, before each game.
struct MenuSamples {
  std::vector<std::uintptr_t> frames;
  std::size_t heapFirst = 0;
  std::size_t heapLast = 0;
  long peakFirstHundred = 0;
  long peakLastHundred = 0;
};

TEST(SoakTest, AThousandGamesBackToBackKeepMemoryAndStackFlat) {
  constexpr int kGames = 1000;
  // As the headless runner runs without a sound log, and the game itself.
  SilentAudioSink silence;
  // Starting late in the evening, the games run through midnight.
  Scenario scenario(22 * kHour);
  scenario.GetBackend().SetAudioSink(silence);
  scenario.WriteFile(" 0 , 2 , 0 , 10 , 100 , 1 , 0 ,Nobody, 10 , 3 \r\n");
  MenuSamples samples;
  samples.frames.reserve(kGames + 1);  // so that the samples themselves do not grow the heap
  Bot bot(scenario, PlanOfGame, [&samples](int game) {
    samples.frames.push_back(reinterpret_cast<std::uintptr_t>(__builtin_frame_address(0)));
    if (game == 1 || game == kGames - 99) {
      ResetPeakResident();
    }
    if (game == 101) {
      samples.peakFirstHundred = PeakResidentKilobytes();
      samples.heapFirst = LiveHeapBytes();
    }
    if (game == kGames + 1) {
      samples.peakLastHundred = PeakResidentKilobytes();
      samples.heapLast = LiveHeapBytes();
    }
    return game <= kGames;
  });
  bot.Start(0.5);
  // A thousand games take about a day of program time; the bound only ends a run gone wrong.
  EXPECT_EQ(scenario.Run(10 * kMidnight), Scenario::Ending::kStopped);
  EXPECT_EQ(bot.GamesEnded(), kGames);
  EXPECT_GT(bot.NamesTyped(), 3);
  ASSERT_EQ(samples.frames.size(), static_cast<std::size_t>(kGames + 1));
  for (std::size_t game = 1; game < samples.frames.size(); ++game) {
    ASSERT_EQ(samples.frames[game], samples.frames[0]) << "the stack moved by game " << game + 1;
  }
  EXPECT_LE(samples.heapLast, samples.heapFirst + kHeapSlack);
  std::cout << "peak resident memory: games 1 to 100 " << samples.peakFirstHundred
            << " kB, games 901 to 1000 " << samples.peakLastHundred << " kB; heap at game 101 "
            << samples.heapFirst << " bytes, after game 1000 " << samples.heapLast << " bytes\n";
  RecordProperty("peakFirstHundredKilobytes", std::to_string(samples.peakFirstHundred));
  RecordProperty("peakLastHundredKilobytes", std::to_string(samples.peakLastHundred));
}

// The headless runner keeps a log of every note only when it is to write one; otherwise a long
// run would grow it note by note.
TEST(SoakTest, TheHeadlessRunnerKeepsTheSoundLogOnlyWhenItWritesIt) {
  for (const bool written : {false, true}) {
    SCOPED_TRACE(written);
    HeadlessOptions options;
    if (written) {
      options.soundLog = "sounds.txt";
    }
    HeadlessMachine machine(options);
    machine.platform.PlayTune("l64cdefgab");
    EXPECT_EQ(machine.soundLog.StartedBy(1e9).size(), written ? 7u : 0u);
  }
}

// 48 hours of program time from 23:00, through two midnights: the bot keeps the stack low and
// lets the pieces fall by themselves until the time limit ends the game; the record it sets is
// saved with the time limit as chosen and the time of the game.
TEST(SoakTest, AGameOfTwoDaysEndsOnItsTimeLimitAndSavesItsRecord) {
  constexpr double kTwoDays = 48 * kHour;
  SilentAudioSink silence;
  Scenario scenario(23 * kHour);
  scenario.GetBackend().SetAudioSink(silence);
  scenario.WriteFile(" 0 , 2 , 172800 , 10 , 135090 , 191 , 18 ,Korvash, 1854 , 3 \r\n");
  Bot bot(
      scenario,
      [](int) {
        return Bot::GamePlan{Bot::Style::kPlace, 0, 0, "Marathon", false};
      },
      [](int game) { return game == 1; });
  bot.Start(0.5);
  std::size_t heapFirst = 0;
  std::size_t heapLast = 0;
  scenario.At(kHour, [&] { heapFirst = LiveHeapBytes(); });
  scenario.At(kTwoDays - kHour, [&] { heapLast = LiveHeapBytes(); });
  EXPECT_EQ(scenario.Run(kTwoDays + kHour), Scenario::Ending::kStopped);
  EXPECT_EQ(bot.GamesEnded(), 1);
  EXPECT_NEAR(bot.LastVerdict() - bot.LastGameStart(), kTwoDays, 10);
  const std::vector<std::string> fields = FieldsOf(scenario.FileBytes());
  ASSERT_EQ(fields.size(), 10u) << scenario.FileBytes();
  EXPECT_EQ(fields[2], " 172800 ");
  EXPECT_GT(std::strtof(fields[4].c_str(), nullptr), 135090);
  EXPECT_EQ(fields[6], " 19 ");
  EXPECT_EQ(fields[7], "Marathon");
  EXPECT_EQ(fields[8], " 172800 ");
  EXPECT_LE(heapLast, heapFirst + kHeapSlack);
}

// The end of a game across midnight: the curtain's and the verdict's pauses end on time, the
// seconds of play are counted, and the record entry and the save follow.
TEST(SoakTest, AGameEndingAtMidnightFinishesItsCurtainAndCountsItsSeconds) {
  constexpr double kStart = kMidnight - 90;
  constexpr double kEscape = 88.5;  // 23:59:58.5, two seconds before the curtain is down
  Scenario scenario(kStart);
  scenario.WriteFile(" 0 , 1 , 0 , 10 , 10 , 1 , 0 ,Nobody, 10 , 3 \r\n");
  Bot bot(
      scenario,
      [](int) {
        return Bot::GamePlan{Bot::Style::kPlace, 0, kEscape, "Midnight", false};
      },
      [](int game) { return game == 1; });
  bot.Start(0.5);
  EXPECT_EQ(scenario.Run(600), Scenario::Ending::kStopped);
  ASSERT_EQ(bot.GamesEnded(), 1);
  EXPECT_GT(bot.LastVerdict(), kEscape + 2);
  EXPECT_LT(bot.LastVerdict(), kEscape + 5);
  const std::vector<std::string> fields = FieldsOf(scenario.FileBytes());
  ASSERT_EQ(fields.size(), 10u) << scenario.FileBytes();
  EXPECT_EQ(fields[7], "Midnight");
  const float seconds = std::strtof(fields[8].c_str(), nullptr);
  EXPECT_NEAR(seconds, kEscape - bot.LastGameStart(), 1.5);
}

}  // namespace
}  // namespace stakblok
