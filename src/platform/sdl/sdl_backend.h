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

namespace stakblok {

// Thrown when the desktop cannot give the program a window; what() tells why.
struct WindowError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

// How the window was left, to open it the same way at the next start. A size of 0 lets the
// backend choose one that fits the desktop.
struct WindowState {
  bool fullscreen = false;
  bool maximised = false;  // under fullscreen: what leaving fullscreen goes back to
  int width = 0;           // of the window neither maximised nor fullscreen
  int height = 0;
};

// SDL's video subsystem, initialised for as long as it lives.
class SdlVideo {
 public:
  SdlVideo();  // throws WindowError
  ~SdlVideo() { SDL_Quit(); }
  SdlVideo(const SdlVideo&) = delete;
  SdlVideo& operator=(const SdlVideo&) = delete;
};

// The desktop backend: a resizable window "Stakblok" with the game's icon, showing the screen at
// 4:3 with crisp scaling (F11 or Alt+Enter for fullscreen), keys from the keyboard and from game
// controllers, notes through the sound device. Waiting sleeps in SDL's event wait; closing the
// window, or a SIGTERM, SIGINT or SIGHUP, stops the program. The Pause key, or minimising or
// hiding the window, pauses the program (PauseClock) and dims the picture under "PAUSED". The
// mouse pointer hides in fullscreen and after two seconds without motion.
class SdlBackend : public Backend {
 public:
  explicit SdlBackend(const WindowState& state = {});  // throws WindowError

  Micros Now() override { return pause_.ProgramTime(clock_.Now()); }
  Micros StartTimeOfDay() override { return startTimeOfDay_; }
  void WaitForEvents(Micros deadline, KeyQueue& keys) override;
  void Present(const Screen& screen) override;
  AudioSink& Audio() override { return audio_; }

  // How the window is now.
  WindowState State() const;

 private:
  struct WindowDeleter {
    void operator()(SDL_Window* window) const { SDL_DestroyWindow(window); }
  };

  // Handles one event; true when it gave a key.
  bool TakeEvent(const SDL_Event& event, KeyQueue& keys);
  bool TakePendingEvents(KeyQueue& keys);
  // Sleeps until `wakeAt` or an event; true when the events it brought gave a key.
  bool SleepForEvent(Micros wakeAt, KeyQueue& keys);
  // The repeat of a held D-pad direction, when it is due; true when it gave a key.
  bool TakeRepeat(KeyQueue& keys);
  [[noreturn]] void RequestQuit();
  void TakeWindowEvent(const SDL_WindowEvent& event);
  // Pauses or resumes as `input` asks (PauseClock::Take); true when a key may reach the program.
  bool TakePause(PauseClock::Input input);
  // Sleeps while paused, taking the events, until a key resumes.
  void WaitWhilePaused();
  void ToggleFullscreen();
  void SetFullscreen(bool fullscreen);
  // Shows the pointer after a motion and hides it once it has rested long enough.
  void NoteMotion();
  void HideRestingPointer();
  // Program time at which the resting pointer is to hide.
  Micros PointerHideDue();
  // The window surface, with the palette mapped to its pixel format and the scaler sized for
  // it; null when there is none. `fresh` tells whether it is new or of a new size.
  SDL_Surface* Surface(bool& fresh);
  void Repaint();

  SdlVideo video_;
  QuitSignalWatch quitSignals_;  // before any other thread starts
  bool quitRequested_ = false;   // from then on every wait ends the program
  MonotonicClock clock_;
  PauseClock pause_;
  Micros startTimeOfDay_;
  std::unique_ptr<SDL_Window, WindowDeleter> window_;
  SdlAudioDevice audioDevice_{clock_, pause_};
  // The sample the device asks for now is the sound of the program's present moment.
  SoundGate audio_{audioDevice_, 0.0};
  KeyTranslator keyTranslator_;
  Gamepads gamepads_;
  TimingLog timingLog_;
  WindowState restored_;  // the size and maximised state to go back to from fullscreen
  Micros pointerHideAt_ = kForever;  // machine time

  PictureScaler scaler_;
  std::array<std::uint8_t, Screen::kWidth * Screen::kHeight> frame_{};  // the last one shown
  Screen pausedPicture_;  // shown instead of it while paused
  SDL_Surface* surface_ = nullptr;  // the surface `colours_` was mapped and `scaler_` sized for
  WindowColours colours_{};
};

}  // namespace stakblok
