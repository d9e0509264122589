#pragma once

namespace stakblok {

// How many samples the sound device asks for at a time, chosen anew at each opening from how
// late its thread woke before. A card holds two periods, so the thread must run again within a
// period of the time it asked to: short periods keep a key's sound quick, and a machine that
// leaves the thread waiting (a virtual machine whose processor the host takes away for several
// milliseconds) empties the card, which is heard as a click. After a wake-up that came more than
// three quarters of a period late, the next opening has periods twice as long (up to the
// longest); after a while of openings with none, it halves them again, one step at a time.
class DevicePeriod {
 public:
  static constexpr int kShortest = 128;  // 2.7 ms at 48 kHz
  static constexpr int kLongest = 512;   // 10.7 ms

  // The period for an opening at program time `nowSeconds`, from the requests noted so far.
  int ForOpening(double nowSeconds);
  // For each request of an opening: the time since the one before.
  void NoteRequestGap(double gapSeconds);

 private:
  int samples_ = kShortest;
  bool late_ = false;     // whether a request of this opening came late
  double changedAt_ = 0;  // program time of the last change of the period
};

}  // namespace stakblok
