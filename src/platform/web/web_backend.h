#pragma once

#include "platform/backend.h"
#include "platform/web/rgba_frame.h"
#include "platform/web/web_audio.h"

namespace stakblok {

// The browser backend: the screen in the page's canvas, keys from the page, notes through Web
// Audio. Waiting hands the browser back its event loop (Asyncify) until a key or the deadline.
// The program's time runs only while the page is shown, so a hidden tab's game stands still.
class WebBackend : public Backend {
 public:
  WebBackend();

  Micros Now() override;
  Micros StartTimeOfDay() override { return startTimeOfDay_; }
  void WaitForEvents(Micros deadline, KeyQueue& keys) override;
  void Present(const Screen& screen) override;
  AudioSink& Audio() override { return audio_; }
  void ShowTextEntry(bool shown) override;

  // Tells the page that the program has ended with `status`.
  void End(int status);

 private:
  // Throws StopProgram once the page has asked the program to end.
  static void StopIfAsked();
  // Moves the keys the page has taken since the last call into `keys`; true when there were.
  bool TakePendingKeys(KeyQueue& keys);

  double startMillis_;
  Micros startTimeOfDay_;
  RgbaFrame frame_;
  PageSound sound_{*this};
  // The samples the page asks for now are the sound of the program's present moment.
  SoundGate audio_{sound_, 0.0};
};

}  // namespace stakblok
