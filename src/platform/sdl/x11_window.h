#pragma once

#include <SDL.h>

#include <memory>

namespace stakblok {

// What the desktop backend does past SDL on a window that SDL shows through X11: each costs
// less than SDL's own way. On any other video driver the window has none of it (Shown() is
// false) and SDL does the work.
class X11Window {
 public:
  explicit X11Window(SDL_Window* window);
  ~X11Window();
  X11Window(const X11Window&) = delete;
  X11Window& operator=(const X11Window&) = delete;

  bool Shown() const { return parts_ != nullptr; }
  // Has the server paint the window black wherever the program has not painted it (SDL gives
  // its windows no background, so they would show what lies under them).
  void PaintBlackBehind();
  // Sends the requests made so far and reads what the server sent; true when an event is
  // waiting for SDL to take it. Between two calls, the connection's file turns readable
  // when one comes in.
  bool EventWaiting();
  int ConnectionFile() const;
  // Sends `rect` of `surface` (the window's surface from SDL) to the window. Unless
  // `waitForServer`, it does not wait for the server to take it, as SDL does after each update
  // (a round trip: one more wake-up of the program for each frame). False when the surface is
  // of a form the window cannot take.
  bool Send(SDL_Surface* surface, const SDL_Rect& rect, bool waitForServer);

 private:
  struct Parts;
  std::unique_ptr<Parts> parts_;
};

}  // namespace stakblok
