#pragma once

#include <SDL.h>

#include <array>
#include <cstdint>
#include <memory>
#include <stdexcept>

#include "platform/backend.h"
#include "platform/pause_clock.h"
#include "platform/sdl/gamepads.h"
#include "platform/sdl/monotonic_clock.h"
#include "platform/sdl/picture_scaler.h"
#include "platform/sdl/quit_signals.h"
#include "platform/sdl/sdl_audio.h"
#include "platform/sdl/sdl_keys.h"
#include "platform/sdl/timing_log.h"
#include "platform/sdl/window_manners.h"
#include "platform/sdl/x11/x11_window.h"

namespace stakblok {

// Thrown when the desktop cannot give the program a window; what() tells why.
struct WindowError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

// SDL's video subsystem, initialised for as long as it lives.
class SdlVideo {
 public:
  SdlVideo();  // throws WindowError
  ~SdlVideo() { SDL_Quit(); }
  SdlVideo(const SdlVideo&) = delete;
  SdlVideo& operator=(const SdlVideo&) = delete;
};

// The desktop backend: a resizable window "Stakblok" showing the screen at 4:3 with crisp
// scaling (F11 or Alt+Enter for fullscreen), keys from the keyboard and from game controllers,
// notes through the sound device. Waiting sleeps in poll() on the X connection (elsewhere in
// SDL's event wait); closing the window, or a SIGTERM, SIGINT or SIGHUP, stops the program. A
// pause key (SetPauseKeys), or minimising or hiding the window, pauses the program: its time stands
// still, the picture is dimmed under "PAUSED", until a key that the program never gets. The window
// has its manners (WindowManners).
class SdlBackend : public Backend {
 public:
  // Opens the window as `saved` tells; throws WindowError.
  explicit SdlBackend(const WindowState& saved = {});

  Micros Now() override { return clock_.Now(); }
  Micros StartTimeOfDay() override { return startTimeOfDay_; }
  void WaitForEvents(Micros deadline, KeyQueue& keys) override;
  void Present(const Screen& screen) override;
  AudioSink& Audio() override { return audio_; }
  void ShowTextEntry(bool shown) override;
  void SetPauseKeys(std::vector<std::string> keys) override {
    clock_.SetPauseKeys(std::move(keys));
  }
  void ShowReplaySpeed(int speed) override { manners_.ShowReplaySpeed(speed); }
  void ShowFatalReport(const std::string& report) override { manners_.ShowFatalReport(report); }

  // How the window is now, to open it the same way next time.
  WindowState State() const { return manners_.State(); }

 private:
  struct WindowDeleter {
    void operator()(SDL_Window* window) const { SDL_DestroyWindow(window); }
  };

  // Handles one event; true when it gave a key.
  bool TakeEvent(const SDL_Event& event, KeyQueue& keys);
  // Has SDL look at the display connection, then takes the events; true when they gave a key.
  bool TakePendingEvents(KeyQueue& keys);
  // A key event the X11 window took itself; true when it gave a key.
  bool TakeWindowKey(const WindowKey& key, KeyQueue& keys);
  // The text a key typed; true when it gave a key.
  bool TakeText(const char* text, KeyQueue& keys);
  // A key press, or the system's repeat of a held key; true when it gave a key.
  bool TakeKeyDown(const SDL_Keysym& key, bool repeat, KeyQueue& keys, const char* text = "");
  // Whether a press (`text`: what it types, when known) is of a pause key (SetPauseKeys).
  bool IsPauseKey(SDL_Keycode key, Uint16 modifiers, const char* text) const;
  // Takes the events SDL already holds, without looking at the display again.
  bool TakeQueuedEvents(KeyQueue& keys);
  // Whether an event can have come in since SDL last looked: on X11 the display connection
  // tells at the cost of one read, where SDL's look costs a dozen system calls.
  bool InputMayBeWaiting();
  // Sleeps until `wakeAt` or an event; true when the events it brought gave a key. `quiet`:
  // InputMayBeWaiting() has just said no, with nothing done on the display since.
  bool SleepForEvent(Micros wakeAt, bool quiet, KeyQueue& keys);
  // On X11: sleeps in poll() for `millis` (for ever when negative), once nothing is waiting;
  // false when the time ran out with nothing come in. `controllers` tells whether the
  // controllers' watch woke it.
  bool SleepOnDisplay(int millis, bool& controllers);
  // The repeat of a held D-pad direction, when it is due; true when it gave a key.
  bool TakeRepeat(KeyQueue& keys);
  [[noreturn]] void RequestQuit();
  void TakeWindowEvent(const SDL_WindowEvent& event);
  // Pauses or resumes as `input` asks (PauseClock::Take); true when a key may reach the program.
  bool TakePause(PauseClock::Input input);
  // While paused: sleeps, taking the events, until a key resumes; true when the events after it
  // gave a key.
  bool WaitWhilePaused(KeyQueue& keys);
  // Hides the resting pointer when it is due; the program time at which it next is.
  Micros PointerHideDue();
  // The surface to paint, with the palette mapped to its pixel format and the scaler sized for
  // the window; null when there is none. `fresh` tells whether it is new or of a new size. On
  // X11 with shared memory it is the shared picture, which holds each screen row once, stretched
  // across (screenRows_): the server stretches it down and paints the bars black itself, so the
  // program neither holds nor paints a picture of the window's size. Otherwise it is SDL's
  // window surface.
  SDL_Surface* Surface(bool& fresh);
  // Sizes the scaler for a window of `width` x `height`; true when that is a new size.
  bool Rescale(int width, int height);
  // Sends the window pixels `painted` from the shared picture of screen rows.
  void SendScreenRows(SDL_Surface* surface, const WindowRect& painted);
  // Black where the window shows no picture.
  void FillBars(SDL_Surface* surface) const;
  void Repaint();

  SdlVideo video_;
  QuitSignalWatch quitSignals_;  // before any other thread starts
  bool quitRequested_ = false;   // from then on every wait ends the program
  MonotonicClock clock_;
  Micros startTimeOfDay_;
  TimingLog timingLog_;
  std::unique_ptr<SDL_Window, WindowDeleter> window_;
  X11Window x11_;  // the window's X11 connection, where SDL shows it through X
  // The display paints the window black where the program has not: the window is shown at once
  // and its first frame sends only what is not black.
  bool blackBehind_;
  WindowManners manners_;  // set up once the window is shown
  SdlAudioDevice audioDevice_{clock_};
  // No head start: the first sample of an opening is the sound of the moment the device first
  // asks, and the samples after it are the sound of the moments they play.
  TimedSoundGate audio_{audioDevice_, 0.0, timingLog_, clock_};
  KeyTranslator keyTranslator_;
  Gamepads gamepads_;

  PictureScaler scaler_;
  std::array<std::uint8_t, Screen::kWidth * Screen::kHeight> frame_{};  // the last one shown
  Screen pausedPicture_;            // shown instead while paused
  bool dropKeyText_ = false;        // the next text is the resuming key's or a pause key's
  SDL_Surface* surface_ = nullptr;  // the surface `colours_` was mapped for
  bool screenRows_ = false;         // it holds each screen row once (Surface())
  WindowColours colours_{};
};

}  // namespace stakblok
