#include "platform/sdl/x11/x11_input_method.h"

#include <X11/Xutil.h>

#include <clocale>
#include <optional>

namespace stakblok {
namespace {

// Opens the input method for the environment's locale (as SDL does) with Xlib's local compose
// processing: an input method server reached through XIM (ibus, fcitx) sends the key events it
// filters back, and the letters of a name are ones the compose table covers. The program's
// locale and Xlib's modifiers are left as they were.
XIM OpenLocalMethod(Display* display) {
  const char* current = std::setlocale(LC_CTYPE, nullptr);
  const std::string locale = current != nullptr ? current : "C";
  std::setlocale(LC_CTYPE, "");
  std::optional<std::string> modifiers;
  if (const char* own = XSetLocaleModifiers(nullptr)) {
    modifiers = own;
  }
  XIM method = nullptr;
  if (XSupportsLocale() && XSetLocaleModifiers("@im=none") != nullptr) {
    method = XOpenIM(display, nullptr, nullptr, nullptr);
  }
  if (modifiers) {
    XSetLocaleModifiers(modifiers->c_str());
  }
  std::setlocale(LC_CTYPE, locale.c_str());
  return method;
}

}  // namespace

// SDL's own input context filters the window's key events too, and XFilterEvent gives an event
// only to the context that last took the focus on the window it names: this context's focus
// window is one of its own, never shown, so that it alone gets the window's key events.
X11InputMethod::X11InputMethod(Display* display, Window window) : display_(display) {
  method_ = OpenLocalMethod(display);
  if (method_ == nullptr) {
    return;
  }
  focusWindow_ =
      XCreateWindow(display, window, 0, 0, 1, 1, 0, 0, InputOnly, CopyFromParent, 0, nullptr);
  context_ = XCreateIC(method_, XNInputStyle, XIMPreeditNothing | XIMStatusNothing, XNClientWindow,
                       window, XNFocusWindow, focusWindow_, nullptr);
  if (context_ == nullptr) {
    XDestroyWindow(display, focusWindow_);
    XCloseIM(method_);
  }
}

X11InputMethod::~X11InputMethod() {
  if (context_ != nullptr) {
    XDestroyIC(context_);
    XDestroyWindow(display_, focusWindow_);
    XCloseIM(method_);
  }
}

void X11InputMethod::Focus(bool focused) {
  if (context_ == nullptr) {
    return;
  }
  if (focused) {
    XSetICFocus(context_);
    return;
  }
  XUnsetICFocus(context_);
  // A sequence left unfinished does not run on into the next text typed.
  if (char* pending = Xutf8ResetIC(context_)) {
    XFree(pending);
  }
}

bool X11InputMethod::Takes(XEvent& event) {
  return XFilterEvent(&event, focusWindow_) == True;
}

std::string X11InputMethod::Text(XKeyEvent& press) {
  std::string text(16, '\0');
  KeySym keysym = NoSymbol;
  Status status = XLookupNone;
  int length = Xutf8LookupString(context_, &press, text.data(), static_cast<int>(text.size()),
                                 &keysym, &status);
  if (status == XBufferOverflow) {
    text.resize(static_cast<std::size_t>(length));
    length = Xutf8LookupString(context_, &press, text.data(), static_cast<int>(text.size()),
                               &keysym, &status);
  }
  const bool typed = status == XLookupChars || status == XLookupBoth;
  text.resize(typed ? static_cast<std::size_t>(length) : 0);
  return text;
}

}  // namespace stakblok
