#include "platform/sdl/x11/x11_connection.h"

#include <X11/Xlib-xcb.h>
#include <X11/Xlibint.h>

namespace stakblok {

// _XSend is Xlib's own write, which its extension libraries use: XFlush is this and then a read.
void SendRequests(Display* display) {
  LockDisplay(display);
  _XSend(display, nullptr, 0);
  UnlockDisplay(display);
}

std::uint64_t BytesRead(Display* display) {
  return xcb_total_read(XGetXCBConnection(display));
}

}  // namespace stakblok
