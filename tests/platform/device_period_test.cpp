#include "platform/sdl/device_period.h"

#include <gtest/gtest.h>

namespace stakblok {
namespace {

constexpr double kRate = 48000;

double PeriodSeconds(int samples) {
  return samples / kRate;
}

// An opening at `at` whose requests come `gapInPeriods` periods apart; returns its period.
int OpenWithGaps(DevicePeriod& period, double at, double gapInPeriods) {
  const int samples = period.ForOpening(at);
  for (int request = 0; request < 50; ++request) {
    period.NoteRequestGap(gapInPeriods * PeriodSeconds(samples));
  }
  return samples;
}

TEST(DevicePeriod, StaysShortWhileTheRequestsComeInTime) {
  DevicePeriod period;
  for (int opening = 0; opening < 30; ++opening) {
    EXPECT_EQ(OpenWithGaps(period, opening * 1.0, opening % 2 == 0 ? 1.0 : 1.7),
              DevicePeriod::kShortest);
  }
}

// A request more than three quarters of a period late doubles the next opening's period, up
// to the longest; only the lateness against the period in force counts.
TEST(DevicePeriod, GrowsAfterALateRequest) {
  DevicePeriod period;
  EXPECT_EQ(OpenWithGaps(period, 0, 1.8), 128);
  EXPECT_EQ(period.ForOpening(1), 256);
  period.NoteRequestGap(1.8 * PeriodSeconds(128));  // late for 128 samples, not for 256
  EXPECT_EQ(period.ForOpening(2), 256);
  period.NoteRequestGap(1.8 * PeriodSeconds(256));
  EXPECT_EQ(period.ForOpening(3), 512);
  period.NoteRequestGap(3 * PeriodSeconds(512));
  EXPECT_EQ(period.ForOpening(4), DevicePeriod::kLongest);
}

// Twenty seconds of openings without a late request halve the period, one step at a time,
// down to the shortest; a late request meanwhile starts the twenty seconds again.
TEST(DevicePeriod, ShrinksBackSlowly) {
  DevicePeriod period;
  OpenWithGaps(period, 0, 1.8);
  OpenWithGaps(period, 1, 1.8);
  EXPECT_EQ(period.ForOpening(2), 512);  // grown at 2 s
  period.NoteRequestGap(PeriodSeconds(512));
  EXPECT_EQ(period.ForOpening(21.9), 512);
  EXPECT_EQ(period.ForOpening(22), 256);
  EXPECT_EQ(OpenWithGaps(period, 30, 1.8), 256);
  EXPECT_EQ(period.ForOpening(31), 512);  // grown again at 31 s
  EXPECT_EQ(period.ForOpening(50), 512);
  EXPECT_EQ(period.ForOpening(51), 256);
  EXPECT_EQ(period.ForOpening(71), 128);
  EXPECT_EQ(period.ForOpening(200), DevicePeriod::kShortest);
}

}  // namespace
}  // namespace stakblok
