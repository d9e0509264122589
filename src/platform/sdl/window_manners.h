#pragma once

#include <SDL.h>

#include <optional>
#include <string>

#include "platform/sdl/window_state.h"
#include "platform/time.h"

namespace stakblok {

// The window's manners towards the desktop: the game's icon and a class that matches the menu
// entry (so that docks show the installed icon and group the window with the entry), a title
// that tells of a pause, of a replay at its speed and of a fatal report, the mouse pointer hidden
// in fullscreen and, in a window, after two seconds at rest (shown again when moved), and
// fullscreen, size and maximised state as the player left them, leaving fullscreen for the
// window as it was before. Times are those of the machine's monotonic clock.
class WindowManners {
 public:
  // The class that the desktop entry names as its StartupWMClass.
  static constexpr const char* kWindowClass = "io.github.stakblok.Stakblok";
  static constexpr const char* kTitle = "Stakblok";
  static constexpr const char* kPausedTitle = "Stakblok (paused)";

  // Before SDL's video starts: the class its windows get, unless the environment names one.
  static void ChooseWindowClass();
  // The size to open the window with: the saved one, no larger than the desktop's `usable`
  // area, when there is one; otherwise `width` x `height` stay as they are.
  static void UseSavedSize(const WindowState& saved, const SDL_Rect& usable, int& width,
                           int& height);

  // Gives the shown window its icon and the saved state. A window neither maximised nor
  // fullscreen has its frame (the window with the decorations the window manager gave it)
  // fitted into the desktop's usable area at its first window event, once SDL, which takes the
  // events, has heard of the decorations (FitFrame).
  WindowManners(SDL_Window* window, const WindowState& saved, Micros now);

  void ShowPaused(bool paused);
  // The title while a replay plays `speed` times faster than it was played, and after.
  void ShowReplaySpeed(int speed);
  // From now on the title is "Stakblok: " and the report.
  void ShowFatalReport(const std::string& report);
  void ToggleFullscreen(Micros now);
  // What a window event tells of its size.
  void TakeWindowEvent(const SDL_WindowEvent& event);
  void NotePointerMotion(Micros now);
  // Hides the pointer once it has rested long enough.
  void HideRestingPointer(Micros now);
  // When the resting pointer is to hide; kForever when it is hidden.
  Micros PointerHideDue() const { return pointerHideAt_; }
  // How the window is now, to save.
  WindowState State() const;

 private:
  // What TakeWindowEvent lets FitFrame do, once. A saved size is held to the usable area, a
  // first window takes the largest whole scale of the picture that fits it; the frame goes
  // where it was left, held to the area, and a first frame that lies partly outside it is
  // centred in it.
  void FitFrame(const WindowState& saved);
  void FitSize(const WindowState& saved, int roomWidth, int roomHeight, int& width, int& height);
  void SetFullscreen(bool fullscreen, Micros now);
  void Maximise();
  void ShowPointer(Micros now);

  SDL_Window* window_;
  std::optional<WindowState> toFit_;  // the saved state, until the frame is fitted
  std::string title_ = kTitle;        // the title when not paused
  WindowState restored_;  // the size and maximised state to give back on leaving fullscreen
  struct Size {
    int width = 0, height = 0;
  };
  Size previous_;  // the restored size before its last change, until it is kept
  struct Position {
    bool placed = false;
    int x = 0, y = 0;
  };
  Position previousPosition_;  // the same for the restored frame's position
  bool maximising_ = false;    // the window is to be maximised, and is not yet
  Micros pointerHideAt_ = kForever;
};

}  // namespace stakblok
