#pragma once

#include <sys/types.h>

#include <cstdint>
#include <string>
#include <vector>

namespace stakblok {

// An X server of the test's own (Xvfb, 1280 x 1024, a white desktop), on a display number it picks
// itself; DISPLAY points at it while it lives. Available() is false when Xvfb or xdotool is
// missing. Without `sharedMemory` the server offers no shared memory (MIT-SHM), as over a
// network.
class VirtualDisplay {
 public:
  explicit VirtualDisplay(bool sharedMemory = true);
  ~VirtualDisplay();
  VirtualDisplay(const VirtualDisplay&) = delete;
  VirtualDisplay& operator=(const VirtualDisplay&) = delete;

  bool Available() const { return server_ > 0; }

 private:
  pid_t server_ = -1;
};

// Gives each keysym (named as X names it: "dead_acute", say) a key of its own in the display's
// keyboard map, on a key code the map leaves free; before a program reads the map.
void AddKeys(const std::vector<std::string>& keysymNames);

// These find the game's window by its title, "Stakblok" or "Stakblok (paused)".
// Sends key presses (xdotool key names) to the window.
void PressKeys(const std::string& keyNames);
// Presses (`down`) or releases a key as a keyboard does, through the X server's input path
// into the window, given the focus: held, it repeats.
void HoldKey(const std::string& keyName, bool down);
// Presses keys (xdotool key names) as a keyboard does, through the X server's input path into
// the window, given the focus.
void TypeKeys(const std::string& keyNames);
// Types text (UTF-8) into the window.
void TypeText(const std::string& text);
// Resizes the window, as a window manager would.
void ResizeWindow(int width, int height);
// Hides (unmaps) the window, or shows it again.
void HideWindow(bool hidden);
std::string WindowTitle();

// The picture of the window, as the X server shows it.
struct Capture {
  int width = 0, height = 0;
  std::vector<std::uint32_t> rgb;  // 0xRRGGBB, row by row
  std::uint32_t At(int x, int y) const { return rgb[static_cast<std::size_t>(y) * width + x]; }
};
Capture CaptureWindow();

}  // namespace stakblok
