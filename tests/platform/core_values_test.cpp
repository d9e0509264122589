/*
 * Pins down exact results of the platform's small value helpers: rounding, number text, time of
 * day, random numbers, the key queue and the code page conversion. The table and loop tests print
 * the failing input with the message. The clock tests walk a DayClock by feeding each
 * NextStepAfter result back in, and read it one microsecond before and exactly at that moment.
 * Each test builds its own objects, so their order does not matter.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <set>

#include "platform/day_clock.h"
#include "platform/key_queue.h"
#include "platform/platform.h"
#include "platform/random_unit.h"
#include "platform/rounding.h"
#include "platform/text_encoding.h"

namespace stakblok {
namespace {

// Halves go to the even neighbour: 2.5 gives 2, where rounding away from zero would give 3, and
// 1.5 gives 2 as well. Values too large for an int stop at plus or minus 2^30 = 1073741824, and
// NaN gives 0.
TEST(RoundToInt, RoundsHalvesToEvenAndClampsTheUnrepresentable) {
  const std::array<std::pair<float, int>, 10> cases = {{{0.5f, 0},
                                                        {1.5f, 2},
                                                        {2.5f, 2},
                                                        {-0.5f, 0},
                                                        {-1.5f, -2},
                                                        {2.49f, 2},
                                                        {2.51f, 3},
                                                        {1e20f, 1 << 30},
                                                        {-1e20f, -(1 << 30)},
                                                        {std::nanf(""), 0}}};
  for (const auto& [value, expected] : cases) {
    EXPECT_EQ(RoundToInt(value), expected) << value;
  }
}

TEST(NumberText, WholeNumbersAreABlankOrAMinusThenTheDigits) {
  // The first character is a sign column. Negative zero must take the blank although its sign bit
  // is set. 9999999 is the largest whole number here; 1e7 belongs to the next test.
  const std::array<std::pair<float, const char*>, 6> cases = {{{0.0f, " 0"},
                                                               {7.0f, " 7"},
                                                               {-3.0f, "-3"},
                                                               {135090.0f, " 135090"},
                                                               {9999999.0f, " 9999999"},
                                                               {-0.0f, " 0"}}};
  for (const auto& [value, expected] : cases) {
    EXPECT_EQ(NumberText(value), expected) << value;
  }
}

TEST(NumberText, OtherValuesReadBackAsNumbers) {
  for (const float value : {0.5f, -2.5e-3f, 1e7f, 12345678.0f, 3.4e38f, 1e-30f}) {
    const std::string text = NumberText(value);
    EXPECT_TRUE(text[0] == ' ' || text[0] == '-') << text;
    EXPECT_EQ(text.find(' ', 1), std::string::npos) << text;
    // The tolerance is one millionth of the value itself, since a fixed one would mean nothing
    // across 1e-30 to 3.4e38.
    EXPECT_NEAR(std::strtof(text.c_str(), nullptr), value, std::fabs(value) * 1e-6f) << text;
  }
  EXPECT_TRUE(std::isnan(std::strtof(NumberText(std::nanf("")).c_str(), nullptr)));
  const float infinity = std::numeric_limits<float>::infinity();
  EXPECT_EQ(std::strtof(NumberText(infinity).c_str(), nullptr), infinity);
  EXPECT_EQ(std::strtof(NumberText(-infinity).c_str(), nullptr), -infinity);
}

constexpr Micros kSecond = kMicrosPerSecond;

TEST(DayClock, StepsAboutEighteenTimesASecondInHundredths) {
  const DayClock clock(0);
  int steps = 0;
  float previous = clock.SecondsAt(0);
  // NextStepAfter must return a time later than its argument, or this loop would not end.
  for (Micros at = clock.NextStepAfter(0); at < 10 * kSecond; at = clock.NextStepAfter(at)) {
    // The step falls exactly at `at`: the microsecond before still shows the previous reading.
    EXPECT_EQ(clock.SecondsAt(at - 1), previous);
    const float reading = clock.SecondsAt(at);
    EXPECT_GT(reading, previous);
    EXPECT_FLOAT_EQ(reading * 100, std::round(reading * 100));
    // The reading is cut, not rounded: the first step, at about 0.0549 s, shows 0.05 and so is
    // 0.0049 s behind.
    EXPECT_LT(SecondsFromMicros(at) - reading, 0.01);
    previous = reading;
    ++steps;
  }
  EXPECT_EQ(steps, 182);  // 10 s at 1193182 / 65536 steps a second
}

TEST(DayClock, ReadsFromTheStartTimeOfDayWithoutDrift) {
  const Micros noon = 12 * 3600 * kSecond;
  const DayClock clock(noon);
  for (const Micros elapsed : {Micros{0}, 5 * kSecond, 3 * 3600 * kSecond + 123'456}) {
    const double trueSeconds = SecondsFromMicros(noon + elapsed);
    const double behind = trueSeconds - clock.SecondsAt(elapsed);
    // Floats near 50000 are 1/256 s apart, so rounding can put the reading up to about 0.002 s
    // ahead of the true time.
    EXPECT_GE(behind, -0.005) << elapsed;
    EXPECT_LT(behind, 0.066) << elapsed;  // at most one step and the cut hundredth
  }
}

// At midnight the clock reads 0 again and goes on stepping: no step is longer than
// 65536 / 1193182 s, the last one of the day only as long as is left of the day.
TEST(DayClock, GoesBackToZeroAtMidnightWithoutALongStep) {
  constexpr double kStepMicros = 65536e6 / 1193182;
  constexpr Micros kHour = 3600 * kSecond;
  struct Case {
    Micros startOfDay;
    Micros midnight;  // program time
  };
  // Just before the first midnight, and at the second one of a program started at noon.
  for (const Case& c :
       {Case{kMicrosPerDay - 2 * kSecond, 2 * kSecond}, Case{12 * kHour, 36 * kHour}}) {
    SCOPED_TRACE(c.startOfDay);
    const DayClock clock(c.startOfDay);
    std::vector<float> readings = {clock.SecondsAt(c.midnight - 2 * kSecond)};
    // steps[i] is the time at which readings[i] ends and readings[i + 1] begins; the loop keeps
    // both vectors the same length.
    std::vector<Micros> steps = {clock.NextStepAfter(c.midnight - 2 * kSecond)};
    while (steps.back() < c.midnight + 2 * kSecond) {
      const Micros at = steps.back();
      EXPECT_EQ(clock.SecondsAt(at - 1), readings.back());
      readings.push_back(clock.SecondsAt(at));
      steps.push_back(clock.NextStepAfter(at));
      EXPECT_LE(static_cast<double>(steps.back() - at), kStepMicros + 1);
    }
    const auto zero = std::find(readings.begin(), readings.end(), 0.0f);
    ASSERT_NE(zero, readings.end());
    // The reading at index k began at steps[k - 1], hence the minus one. The walk opens two
    // seconds before midnight, so 0 is not the first reading.
    EXPECT_EQ(steps[static_cast<std::size_t>(zero - readings.begin()) - 1], c.midnight);
    // A day holds about 1573042.68 steps, so the last one starts some 0.037 s before midnight, at
    // 86399.963, which is cut to 86399.96.
    EXPECT_EQ(*(zero - 1), 86399.96f);  // the last step of the day
    EXPECT_EQ(*(zero + 1), 0.05f);
    EXPECT_TRUE(std::is_sorted(readings.begin(), zero));
    EXPECT_TRUE(std::adjacent_find(readings.begin(), readings.end()) == readings.end());
    EXPECT_TRUE(std::is_sorted(zero, readings.end()));
  }
}

TEST(RandomGenerator, IsRepeatableForASeedAndSpreadEvenly) {
  RandomGenerator first;
  RandomGenerator second;
  RandomGenerator other;
  first.Seed(43200.5f);
  second.Seed(43200.5f);
  other.Seed(43200.55f);
  std::array<int, 7> buckets{};
  int differing = 0;
  for (int i = 0; i < 7000; ++i) {
    const float value = first.Unit();
    ASSERT_EQ(value, second.Unit());
    differing += value != other.Unit() ? 1 : 0;
    ASSERT_GE(value, 0.0f);
    ASSERT_LT(value, 1.0f);
    ASSERT_EQ(std::ldexp(value, 24), std::floor(std::ldexp(value, 24)));
    // The largest value, 1 - 2^-24, times 7 still rounds to a float below 7, so the index stays
    // within 0 to 6.
    ++buckets[static_cast<std::size_t>(std::floor(value * 7))];
  }
  EXPECT_GT(differing, 6900);
  for (const int count : buckets) {
    EXPECT_GT(count, 850);
    EXPECT_LT(count, 1150);
  }
}

TEST(KeyQueue, KeepsKeysInOrderAndDropsThemWhenFull) {
  KeyQueue queue;
  EXPECT_FALSE(queue.Push(""));
  for (std::size_t i = 0; i < KeyQueue::kCapacity; ++i) {
    EXPECT_TRUE(queue.Push(std::string(1, static_cast<char>('a' + i))));
  }
  EXPECT_FALSE(queue.Push("z"));
  EXPECT_EQ(queue.Size(), KeyQueue::kCapacity);
  EXPECT_EQ(queue.Pop(), "a");
  EXPECT_EQ(queue.Pop(), "b");
  EXPECT_TRUE(queue.Push("z"));
  std::string last;
  while (!queue.Empty()) {
    last = queue.Pop();
  }
  EXPECT_EQ(last, "z");
  // An empty queue answers with an empty string, which Push refuses as a key, so the two cannot be
  // confused.
  EXPECT_EQ(queue.Pop(), "");
}

TEST(TextEncoding, EveryCodePointSurvivesTheWayThroughUtf8) {
  std::set<std::string> seen;
  for (int code = 1; code < 256; ++code) {
    const std::string byte(1, static_cast<char>(code));
    const std::string utf8 = Utf8FromCp437(byte);
    // A failed insert would mean that two codes share one text, and the way back could not tell
    // them apart.
    EXPECT_TRUE(seen.insert(utf8).second) << code;
    EXPECT_EQ(Cp437FromUtf8(utf8), byte) << code;
  }
  // Code 0 is left out of the loop because it turns into a blank, and a blank goes back to code
  // 32.
  EXPECT_EQ(Utf8FromCp437(std::string(1, '\0')), " ");
}

TEST(TextEncoding, MapsTheProgramsSymbolsAndMarksWhatIsMissing) {
  EXPECT_EQ(Cp437FromUtf8("système"), "syst\x8Ame");
  // The literal is split because b is a hexadecimal digit and would otherwise join the escape
  // before it.
  EXPECT_EQ(Cp437FromUtf8("début"),
            "d\x82"
            "but");
  EXPECT_EQ(Cp437FromUtf8("↑↓→←∞"), "\x18\x19\x1A\x1B\xEC");
  EXPECT_EQ(Utf8FromCp437("\x18\xEC\x87"), "↑∞ç");
  EXPECT_EQ(Cp437FromUtf8("a€b"), "a?b");
  EXPECT_EQ(Cp437FromUtf8("\xFF"
                          "a\xC3"),
            "?a?");
  // These are the first two of an arrow's three bytes; without the third, each byte gets its own
  // question mark.
  EXPECT_EQ(Cp437FromUtf8("\xE2\x86"), "??");
}

TEST(TextEncoding, OneCharacterIsOneWholeSequenceOfAByteThatMayLeadOne) {
  // F5 80 80 80 would decode to 0x140000 and F7 BF BF BF to 0x1FFFFF, both above 0x10FFFF although
  // their bits have the right shape.
  const std::pair<const char*, bool> cases[] = {
      {"a", true},
      {"\xC3\xA9", true},
      {"\xE2\x88\x9E", true},
      {"\xF0\x9F\x98\x80", true},
      {"", false},
      {"ab", false},
      {"\xC3", false},       // cut short
      {"\xC3\xA9x", false},  // more than one
      {"\xC3\x41", false},   // not a continuation byte
      {"\xC0\x80", false},   // C0 and C1 lead only overlong forms
      {"\xC1\xBF", false},
      {"\xF5\x80\x80\x80", false},  // beyond U+10FFFF
      {"\xF7\xBF\xBF\xBF", false},
      {"\x80", false},
  };
  for (const auto& [text, one] : cases) {
    EXPECT_EQ(IsOneUtf8Character(text), one) << text;
  }
}

TEST(TextEncoding, WritesEachLengthOfSequence) {
  EXPECT_EQ(Utf8Of(U'a'), "a");
  EXPECT_EQ(Utf8Of(U'\u00E9'), "\xC3\xA9");
  EXPECT_EQ(Utf8Of(U'\u221E'), "\xE2\x88\x9E");
  EXPECT_EQ(Utf8Of(U'\U0001F600'), "\xF0\x9F\x98\x80");
}

}  // namespace
}  // namespace stakblok
