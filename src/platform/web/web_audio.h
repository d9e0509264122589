#pragma once

#include <array>

#include "platform/backend.h"
#include "platform/sound_gate.h"

namespace stakblok {

// The page's sound device (web_library.js, sound_worklet.js): an AudioWorklet that plays the
// samples the page renders for it on the program's thread whenever what it holds runs low. It
// asks for kPeriodSamples at a time and holds a few periods, so it asks ahead of its need.
class PageSound : public SoundDevice {
 public:
  static constexpr int kPeriodSamples = 256;
  static constexpr int kMostSamples = 4096;

  explicit PageSound(Backend& clock) : clock_(clock) {}

  bool Open(SoundGate& gate) override;
  void Close() override;
  // The page asks on the program's own thread: it cannot be waited for.
  bool AwaitRequest() override { return false; }

  // The next `count` (at most kMostSamples) samples, asked for now by the page, which will
  // begin to play them `leadSamples` from now; they stay in the returned buffer until the next
  // call.
  const float* Render(int count, int leadSamples);

 private:
  Backend& clock_;
  SoundGate* gate_ = nullptr;
  std::array<float, kMostSamples> samples_{};
};

}  // namespace stakblok
