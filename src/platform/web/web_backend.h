#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "platform/backend.h"
#include "platform/pause_clock.h"
#include "platform/web/rgba_frame.h"
#include "platform/web/web_audio.h"

namespace stakblok {

// The browser backend: the screen in the page's canvas, keys from the page, notes through Web
// Audio. Waiting hands the browser back its event loop (Asyncify) until a key or the deadline.
// A pause key (SetPauseKeys), or hiding the page, pauses the program (PauseClock): its time and
// tune stand still, the canvas shows the last picture dimmed under "PAUSED", the page's title says
// so, and the program waits without a timer until a key, which it never gets; showing the page
// again does not resume.
class WebBackend : public Backend {
 public:
  WebBackend();

  Micros Now() override;
  Micros StartTimeOfDay() override { return startTimeOfDay_; }
  void WaitForEvents(Micros deadline, KeyQueue& keys) override;
  void Present(const Screen& screen) override;
  AudioSink& Audio() override { return audio_; }
  void ShowTextEntry(bool shown) override;
  void SetPauseKeys(std::vector<std::string> keys) override {
    pause_.SetPauseKeys(std::move(keys));
  }

  // Tells the page that the program has ended with `status`.
  void End(int status);

 private:
  // Throws StopProgram once the page has asked the program to end.
  static void StopIfAsked();
  // The time the page has been shown since the backend started, pauses included.
  Micros MachineNow() const;
  // Moves the keys the page has taken since the last call into `keys`, pausing and resuming as
  // they ask, and waits while paused; true when a key went into `keys`.
  bool TakeKeys(KeyQueue& keys);
  bool TakePendingKeys(KeyQueue& keys);
  // Pauses or resumes as `input` asks (PauseClock::Take); true when a key may reach the program.
  bool TakePause(PauseClock::Input input);
  // Draws the part `area` of `frame` into the canvas.
  static void Draw(const RgbaFrame& frame, const Screen::Rect& area);

  double startMillis_;
  Micros startTimeOfDay_;
  PauseClock pause_;
  RgbaFrame frame_;
  // The program's last picture, for the paused one.
  std::array<std::uint8_t, Screen::kWidth * Screen::kHeight> shown_{};
  PageSound sound_{*this};
  // The samples the page asks for now are the sound of the program's present moment.
  SoundGate audio_{sound_, 0.0};
};

}  // namespace stakblok
