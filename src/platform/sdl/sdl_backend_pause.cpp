// The player's pause on the desktop: the program's time stands still (MonotonicClock), the note
// that sounds fades out and the rest of the tune waits (SoundGate::Pause), the window shows the
// last frame dimmed under "PAUSED" and says so in its title, and the program sleeps until a key
// that it never gets.
#include "platform/paused_picture.h"
#include "platform/sdl/sdl_backend.h"

namespace stakblok {

bool SdlBackend::TakePause(PauseClock::Input input) {
  const bool wasPaused = clock_.Paused();
  if (!wasPaused && input != PauseClock::Input::kOtherKey) {
    audio_.Pause();  // while the program's time still runs, for the fade
  }
  const bool passes = clock_.TakePause(input);
  if (clock_.Paused() == wasPaused) {
    return passes;
  }
  if (wasPaused) {
    // The text that the resuming key types is not the program's either; the keys after it are.
    dropKeyText_ = true;
    audio_.Resume();
  } else {
    pausedPicture_ = PausedPicture(frame_);
  }
  manners_.ShowPaused(!wasPaused);
  Repaint();
  return passes;
}

bool SdlBackend::WaitWhilePaused(KeyQueue& keys) {
  bool gaveKey = false;
  while (clock_.Paused()) {
    gaveKey = SleepForEvent(PointerHideDue(), false, keys) || gaveKey;
  }
  return gaveKey;
}

Micros SdlBackend::PointerHideDue() {
  manners_.HideRestingPointer(clock_.MachineNow());
  return clock_.ProgramTimeAt(manners_.PointerHideDue());
}

}  // namespace stakblok
