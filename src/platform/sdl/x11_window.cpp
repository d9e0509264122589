#include "platform/sdl/x11_window.h"

#include <SDL_syswm.h>
#if defined(SDL_VIDEO_DRIVER_X11)
#include <X11/Xutil.h>
#endif

namespace stakblok {

#if defined(SDL_VIDEO_DRIVER_X11)

struct X11Window::Parts {
  Display* display;
  Window window;
  GC context;
  Visual* visual;
  int depth;
};

X11Window::X11Window(SDL_Window* window) {
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (SDL_GetWindowWMInfo(window, &info) != SDL_TRUE || info.subsystem != SDL_SYSWM_X11) {
    return;
  }
  Display* display = info.info.x11.display;
  XWindowAttributes attributes;
  if (XGetWindowAttributes(display, info.info.x11.window, &attributes) == 0) {
    return;
  }
  GC context = XCreateGC(display, info.info.x11.window, 0, nullptr);
  parts_.reset(
      new Parts{display, info.info.x11.window, context, attributes.visual, attributes.depth});
}

X11Window::~X11Window() {
  if (parts_) {
    XFreeGC(parts_->display, parts_->context);
  }
}

void X11Window::PaintBlackBehind() {
  Display* display = parts_->display;
  XSetWindowBackground(display, parts_->window, BlackPixel(display, DefaultScreen(display)));
}

bool X11Window::EventWaiting() {
  // QueuedAfterFlush also takes in the events that arrived with a reply: they are off the
  // connection's file already, and a poll() on it would not see them.
  return XEventsQueued(parts_->display, QueuedAfterFlush) > 0;
}

int X11Window::ConnectionFile() const {
  return ConnectionNumber(parts_->display);
}

bool X11Window::Send(SDL_Surface* surface, const SDL_Rect& rect, bool waitForServer) {
  XImage* image =
      XCreateImage(parts_->display, parts_->visual, parts_->depth, ZPixmap, 0,
                   static_cast<char*>(surface->pixels), surface->w, surface->h, 32, surface->pitch);
  if (image == nullptr) {
    return false;
  }
  const bool fits = image->bits_per_pixel == surface->format->BitsPerPixel;
  if (fits) {
    XPutImage(parts_->display, parts_->window, parts_->context, image, rect.x, rect.y, rect.x,
              rect.y, rect.w, rect.h);
    if (waitForServer) {
      XSync(parts_->display, False);
    } else {
      XFlush(parts_->display);
    }
  }
  image->data = nullptr;  // the surface's own
  XDestroyImage(image);
  return fits;
}

#else

struct X11Window::Parts {};

X11Window::X11Window(SDL_Window*) {}
X11Window::~X11Window() = default;
void X11Window::PaintBlackBehind() {}
bool X11Window::EventWaiting() {
  return true;
}
int X11Window::ConnectionFile() const {
  return -1;
}
bool X11Window::Send(SDL_Surface*, const SDL_Rect&, bool) {
  return false;
}

#endif

}  // namespace stakblok
