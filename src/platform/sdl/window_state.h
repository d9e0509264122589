#pragma once

namespace stakblok {

// How the desktop window was left, to open it the same way at the next start.
struct WindowState {
  bool fullscreen = false;
  bool maximised = false;  // in fullscreen: whether leaving it gives back a maximised window
  int width = 0;           // of the window neither maximised nor fullscreen; 0: one that fits
  int height = 0;
  // Where that window's frame (its decorations included) had its top left corner on the
  // desktop; not placed: wherever fits.
  bool placed = false;
  int x = 0;
  int y = 0;
  bool operator==(const WindowState&) const = default;
};

}  // namespace stakblok
