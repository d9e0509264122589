#pragma once

#include <X11/Xlib.h>

#include <string>

namespace stakblok {

// Xlib's own compose processing for the characters of the environment's locale, with no input
// method server, and an input context for a window: dead keys and compose sequences type
// accented letters. Opened() is false when Xlib could not open it.
class X11InputMethod {
 public:
  X11InputMethod(Display* display, Window window);
  ~X11InputMethod();
  X11InputMethod(const X11InputMethod&) = delete;
  X11InputMethod& operator=(const X11InputMethod&) = delete;

  bool Opened() const { return context_ != nullptr; }
  // Key events reach the context while it has the focus; losing it ends an unfinished sequence.
  void Focus(bool focused);
  // Whether the context takes `event`, a key event of the window, as part of a compose sequence.
  // The press that completes a sequence is taken too; the press of what it composed is then the
  // next event (put back by Xlib, with key code 0).
  bool Takes(XEvent& event);
  // What a press that the context did not take types (UTF-8).
  std::string Text(XKeyEvent& press);

 private:
  Display* display_;
  Window focusWindow_ = 0;
  XIM method_ = nullptr;
  XIC context_ = nullptr;
};

}  // namespace stakblok
