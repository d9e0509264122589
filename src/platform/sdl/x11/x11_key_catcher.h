#pragma once

#include <X11/Xlib.h>
#include <X11/Xproto.h>

#include <deque>

namespace stakblok {

// Catches a window's key events as Xlib reads them off the connection, before they reach its
// event queue: while catching, whoever else reads the connection (SDL, taking the events of
// its own for the window) never sees them, and the window takes them in order from here. SDL's
// input method would otherwise type a dead key that came in during its read as a lone accent.
class X11KeyCatcher {
 public:
  X11KeyCatcher(Display* display, Window window);
  ~X11KeyCatcher();
  X11KeyCatcher(const X11KeyCatcher&) = delete;
  X11KeyCatcher& operator=(const X11KeyCatcher&) = delete;

  void Catch(bool catching) { catching_ = catching; }
  bool Empty() const { return caught_.empty(); }
  // Takes the first key event caught into `event`; false when there is none.
  bool Take(XEvent& event);

 private:
  using Converter = Bool (*)(Display*, XEvent*, xEvent*);
  // Xlib's conversion of a key event from the wire, for the display's catcher.
  static Bool Convert(Display* display, XEvent* event, xEvent* wire);
  static X11KeyCatcher* Of(Display* display);

  Display* display_;
  Window window_;
  bool catching_ = false;
  std::deque<XEvent> caught_;
  Converter pressConverter_ = nullptr;  // Xlib's own, put back at the end
  Converter releaseConverter_ = nullptr;
};

}  // namespace stakblok
