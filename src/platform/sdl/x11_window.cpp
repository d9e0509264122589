#include "platform/sdl/x11_window.h"

#include <SDL_syswm.h>

#include <algorithm>
#include <array>
#if defined(SDL_VIDEO_DRIVER_X11)
#include <X11/XKBlib.h>
#include <X11/Xutil.h>
#include <X11/keysym.h>

#include "platform/sdl/x11_input_method.h"
#include "platform/sdl/x11_keys.h"
#if defined(STAKBLOK_X11_SHARED_MEMORY)
#include "platform/sdl/x11_shared_picture.h"
#endif
#endif

namespace stakblok {

#if defined(SDL_VIDEO_DRIVER_X11)

struct X11Window::Parts {
  Display* display = nullptr;
  Window window = 0;
  GC context = nullptr;
  Visual* visual = nullptr;
  int depth = 0;
  unsigned altMask = 0;  // the modifier bits of Alt and of Num Lock in this keyboard's map
  unsigned numLockMask = 0;
  long eventMask = 0;  // the events SDL asked for
  Time repeatGap = 0;
  std::array<Time, 256> pressedAt{};            // by key code: the server's time of the last press
  std::unique_ptr<X11InputMethod> inputMethod;  // from the first text entry on
#if defined(STAKBLOK_X11_SHARED_MEMORY)
  std::unique_ptr<SharedPicture> picture;  // of the window's size
  bool sharing = true;                     // until the server could not share memory
#endif
};

namespace {

// The modifier bits `keysym` sets, or `otherwise` when the keyboard's map gives it none.
unsigned ModifierMask(Display* display, KeySym keysym, unsigned otherwise) {
  unsigned mask = XkbKeysymToModifiers(display, keysym);
  return mask != 0 ? mask : otherwise;
}

// Whether the press of a character that an input method composed is the next event.
bool ComposedNext(Display* display) {
  XEvent next;
  return XQLength(display) > 0 && XPeekEvent(display, &next) != 0 && next.type == KeyPress &&
         next.xkey.keycode == 0;
}

// The text (UTF-8) that XLookupString makes of `press`; nothing when only an input method can
// turn it into text.
std::optional<std::string> LookedUpText(XKeyEvent& press) {
  char looked[8];
  KeySym typed = NoSymbol;
  const int length = XLookupString(&press, looked, sizeof looked, &typed, nullptr);
  return TypedText(typed, looked, length);
}

// Whether `event` is a key press or release in the window `window` points to.
Bool IsKeyEventOf(Display*, XEvent* event, XPointer window) {
  return (event->type == KeyPress || event->type == KeyRelease) &&
         event->xkey.window == *reinterpret_cast<Window*>(window);
}

// The longest time between two presses that the server's key repeat makes, in milliseconds.
Time RepeatGap(Display* display) {
  unsigned delay = 660, interval = 40;
  XkbGetAutoRepeatRate(display, XkbUseCoreKbd, &delay, &interval);
  return std::max(delay, interval) + 100;
}

// The keys whose repeat the window tells apart from a new press: Pause and the fullscreen keys.
bool IsFollowed(SDL_Keycode key) {
  return key == SDLK_PAUSE || key == SDLK_F11 || key == SDLK_RETURN || key == SDLK_KP_ENTER;
}

}  // namespace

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
  parts_ = std::make_unique<Parts>();
  parts_->display = display;
  parts_->window = info.info.x11.window;
  parts_->context = context;
  parts_->visual = attributes.visual;
  parts_->depth = attributes.depth;
  parts_->altMask = ModifierMask(display, XK_Alt_L, Mod1Mask);
  parts_->numLockMask = ModifierMask(display, XK_Num_Lock, 0);
  parts_->eventMask = attributes.your_event_mask;
  parts_->repeatGap = RepeatGap(display);
  SelectReleases(false);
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
  Display* display = parts_->display;
  if (XQLength(display) > 0) {
    return true;
  }
  // Only a request (a write, or a wait for a reply) reads from the connection's file without
  // taking the events into the queue; after none, a poll() on it sees whatever comes in.
  const unsigned long nextRequest = NextRequest(display);
  if (nextRequest == readBefore_ && !readable_) {
    return false;
  }
  readBefore_ = nextRequest;
  readable_ = false;
  // QueuedAfterFlush also takes in the events that arrived with a reply: they are off the
  // connection's file already, and a poll() on it would not see them.
  return XEventsQueued(display, QueuedAfterFlush) > 0;
}

int X11Window::ConnectionFile() const {
  return ConnectionNumber(parts_->display);
}

std::optional<WindowKey> X11Window::TakeKey() {
  Display* display = parts_->display;
  XEvent event;
  if (XCheckIfEvent(display, &event, IsKeyEventOf, reinterpret_cast<XPointer>(&parts_->window)) ==
      False) {
    return std::nullopt;
  }
  X11InputMethod* method =
      textEntry_ && parts_->inputMethod->Opened() ? parts_->inputMethod.get() : nullptr;
  const bool taken = method != nullptr && method->Takes(event);
  XKeyEvent& xkey = event.xkey;
  WindowKey key;
  if (event.type == KeyRelease) {
    TakeRelease(xkey.keycode);
    return key;
  }
  // A press that the input method takes gives its key and no text, as through SDL (Enter after a
  // dead key is still Enter), unless it completes a sequence: then what it composed is the key.
  std::optional<std::string> text;
  if (taken) {
    if (ComposedNext(display)) {
      return key;
    }
    text = "";
  } else {
    text = method != nullptr ? method->Text(xkey) : LookedUpText(xkey);
  }
  if (!text) {
    XPutBackEvent(display, &event);  // for SDL's input method
    return std::nullopt;
  }
  key.press = true;
  key.key = SdlKeyOf(XkbKeycodeToKeysym(display, static_cast<KeyCode>(xkey.keycode), 0, 0));
  key.modifiers = static_cast<Uint16>(((xkey.state & parts_->altMask) != 0 ? KMOD_LALT : 0) |
                                      ((xkey.state & parts_->numLockMask) != 0 ? KMOD_NUM : 0));
  key.text = std::move(*text);
  key.repeat = TakePress(xkey.keycode, key.key, xkey.time);
  return key;
}

bool X11Window::TakeSdlKey(SDL_Keycode key, bool press) {
  if (parts_ == nullptr || textEntry_ || !IsFollowed(key)) {
    return false;
  }
  const KeyCode keycode = XKeysymToKeycode(parts_->display, KeysymOf(key));
  if (!press) {
    TakeRelease(keycode);
    return false;
  }
  return TakePress(keycode, key, CurrentTime);
}

// Only the keys whose repeat the window tells apart from a new press are followed from press to
// release: a release of any other key would wake the program for nothing. A press longer after
// the last than the server's key repeat would make is new, should its release have been missed.
bool X11Window::TakePress(unsigned keycode, SDL_Keycode key, unsigned long time) {
  if (!IsFollowed(key)) {
    return false;
  }
  Time& pressedAt = parts_->pressedAt[keycode];
  const bool soon =
      time == CurrentTime || pressedAt == CurrentTime || time - pressedAt <= parts_->repeatGap;
  const bool repeat = held_.test(keycode) && soon;
  held_.set(keycode);
  pressedAt = time;
  if (!releasesSelected_) {
    SelectReleases(true);
    // A release before the server took the selection came to nobody: the key's state tells.
    char down[32];
    XQueryKeymap(parts_->display, down);
    if ((down[keycode / 8] & (1 << (keycode % 8))) == 0) {
      ForgetHeldKeys();
    }
  }
  return repeat;
}

void X11Window::TakeRelease(unsigned keycode) {
  held_.reset(keycode);
  if (held_.none() && !textEntry_) {
    SelectReleases(false);
  }
}

void X11Window::ForgetHeldKeys() {
  held_.reset();
  if (!textEntry_) {
    SelectReleases(false);
  }
}

// The input method reads the compose table (thousands of lines): it opens when first needed.
void X11Window::ShowTextEntry(bool shown) {
  textEntry_ = shown;
  held_.reset();
  SelectReleases(shown);
  if (shown && parts_->inputMethod == nullptr) {
    parts_->inputMethod = std::make_unique<X11InputMethod>(parts_->display, parts_->window);
  }
  if (parts_->inputMethod != nullptr) {
    parts_->inputMethod->Focus(shown);
  }
}

void X11Window::SelectReleases(bool selected) {
  if (parts_ != nullptr && selected != releasesSelected_) {
    releasesSelected_ = selected;
    const long mask = selected ? parts_->eventMask : parts_->eventMask & ~KeyReleaseMask;
    XSelectInput(parts_->display, parts_->window, mask);
  }
}

SDL_Surface* X11Window::SharedSurface(int width, int height) {
#if defined(STAKBLOK_X11_SHARED_MEMORY)
  Parts& parts = *parts_;
  if (!parts.sharing) {
    return nullptr;
  }
  if (parts.picture != nullptr && parts.picture->Surface()->w == width &&
      parts.picture->Surface()->h == height) {
    parts.picture->AwaitServer();
    return parts.picture->Surface();
  }
  parts.picture.reset();
  parts.picture = std::make_unique<SharedPicture>(parts.display, parts.window, parts.context,
                                                  parts.visual, parts.depth, width, height);
  if (parts.picture->Surface() == nullptr) {
    parts.picture.reset();
    parts.sharing = false;
    return nullptr;
  }
  return parts.picture->Surface();
#else
  (void)width;
  (void)height;
  return nullptr;
#endif
}

bool X11Window::IsShared(const SDL_Surface* surface) const {
#if defined(STAKBLOK_X11_SHARED_MEMORY)
  return parts_ != nullptr && parts_->picture != nullptr && surface == parts_->picture->Surface();
#else
  (void)surface;
  return false;
#endif
}

bool X11Window::Send(SDL_Surface* surface, const SDL_Rect& rect, bool waitForServer) {
#if defined(STAKBLOK_X11_SHARED_MEMORY)
  if (IsShared(surface)) {
    parts_->picture->Send(rect, waitForServer);
    return true;
  }
#endif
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
std::optional<WindowKey> X11Window::TakeKey() {
  return std::nullopt;
}
void X11Window::ForgetHeldKeys() {}
void X11Window::ShowTextEntry(bool) {}
bool X11Window::TakeSdlKey(SDL_Keycode, bool) {
  return false;
}
bool X11Window::TakePress(unsigned, SDL_Keycode, unsigned long) {
  return false;
}
void X11Window::TakeRelease(unsigned) {}
void X11Window::SelectReleases(bool) {}
SDL_Surface* X11Window::SharedSurface(int, int) {
  return nullptr;
}
bool X11Window::IsShared(const SDL_Surface*) const {
  return false;
}
int X11Window::ConnectionFile() const {
  return -1;
}
bool X11Window::Send(SDL_Surface*, const SDL_Rect&, bool) {
  return false;
}

#endif

}  // namespace stakblok
