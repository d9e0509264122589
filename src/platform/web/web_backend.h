#pragma once

#include <array>

#include "platform/backend.h"
#include "platform/web/rgba_frame.h"
#include "platform/web/web_audio.h"

namespace stakblok {

// The page's audio output (web_library.js): a processor that asks the backend for samples.
class PageSound : public SoundOutput {
 public:
  explicit PageSound(void* backend) : backend_(backend) {}
  bool Start() override;
  void Stop() override;

 private:
  void* backend_;
};

// The browser backend: the screen in the page's canvas, keys from the page, notes through Web
// Audio. Waiting hands the browser back its event loop (Asyncify) until a key or the deadline.
// The program's time runs only while the page is shown, so a hidden tab's game stands still.
class WebBackend : public Backend {
 public:
  static constexpr int kMaxAudioSamples = 4096;

  WebBackend();

  Micros Now() override;
  Micros StartTimeOfDay() override { return startTimeOfDay_; }
  void WaitForEvents(Micros deadline, KeyQueue& keys) override;
  void Present(const Screen& screen) override;
  AudioSink& Audio() override { return audio_; }
  void ShowTextEntry(bool shown) override;

  // Tells the page that the program has ended with `status`.
  void End(int status);
  // Renders `count` (at most kMaxAudioSamples) samples for the page's audio and returns them.
  const float* RenderAudio(int count);

 private:
  // Throws StopProgram once the page has asked the program to end.
  static void StopIfAsked();
  // Moves the keys the page has taken since the last call into `keys`; true when there were.
  bool TakePendingKeys(KeyQueue& keys);

  double startMillis_;
  Micros startTimeOfDay_;
  RgbaFrame frame_;
  PageSound sound_{this};
  WebAudio audio_{sound_};
  std::array<float, kMaxAudioSamples> samples_{};
};

}  // namespace stakblok
