#include "platform/sdl/x11/x11_window.h"

#include <SDL_syswm.h>

#if !defined(SDL_VIDEO_DRIVER_X11)
#error "SDL is built without its X11 driver: configure with -DSTAKBLOK_X11=OFF"
#endif

#include <X11/XKBlib.h>
#include <X11/Xutil.h>
#include <X11/keysym.h>

#include <algorithm>
#include <array>
#include <bitset>
#include <cstdlib>
#include <cstring>

#include "platform/sdl/x11/x11_connection.h"
#include "platform/sdl/x11/x11_input_method.h"
#include "platform/sdl/x11/x11_key_catcher.h"
#include "platform/sdl/x11/x11_keys.h"
#if defined(STAKBLOK_X11_SHARED_MEMORY)
#include "platform/sdl/x11/x11_shared_picture.h"
#endif

namespace stakblok {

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
  std::unique_ptr<X11KeyCatcher> catcher;       // catches the key events in text entry
  std::bitset<256> held;         // by key code: the followed keys pressed and not yet released
  bool releasesSelected = true;  // as SDL selects them
  bool textEntry = false;
  // The bytes read off the connection when its events were last all taken in; readable when
  // data has come in since.
  std::uint64_t readTo = 0;
  bool readable = true;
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

// SDL's X11 driver opens Xlib's input method as it starts, which reads the locale's compose table
// (thousands of lines: a third of the time to the first picture) unless XCOMPOSEFILE names
// another file: it starts with an empty one, the player's own setting put back right after. The
// table is needed only while a name is typed, and the window then composes through an input
// method of its own (ShowTextEntry); SDL's, which composes nothing, turns into text only the
// keys the window leaves to it.
bool X11Window::StartVideo() {
  const char* drivers = SDL_GetHint(SDL_HINT_VIDEODRIVER);
  if (drivers == nullptr || std::strncmp(drivers, "x11", 3) != 0) {
    return SDL_Init(SDL_INIT_VIDEO) == 0;
  }
  std::optional<std::string> own;
  if (const char* file = std::getenv("XCOMPOSEFILE")) {
    own = file;
  }
  setenv("XCOMPOSEFILE", "/dev/null", 1);
  const bool started = SDL_Init(SDL_INIT_VIDEO) == 0;
  if (own) {
    setenv("XCOMPOSEFILE", own->c_str(), 1);
  } else {
    unsetenv("XCOMPOSEFILE");
  }
  if (!started || std::strcmp(SDL_GetCurrentVideoDriver(), "x11") == 0) {
    return started;
  }
  SDL_QuitSubSystem(SDL_INIT_VIDEO);  // another driver reads the table itself: start it anew
  return SDL_Init(SDL_INIT_VIDEO) == 0;
}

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
  parts_->catcher = std::make_unique<X11KeyCatcher>(display, parts_->window);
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
  if (XQLength(display) > 0 || !parts_->catcher->Empty()) {
    return true;
  }
  SendRequests(display);
  // Whatever comes in stays on the connection's file, where a poll() on it sees it, until Xlib or
  // XCB reads it (a write, or a wait for a reply, reads what has come meanwhile): only then, or
  // when poll() found the file readable, is there something to take in.
  if (BytesRead(display) == parts_->readTo && !parts_->readable) {
    return false;
  }
  parts_->readable = false;
  const bool waiting = XEventsQueued(display, QueuedAfterReading) > 0;
  parts_->readTo = BytesRead(display);
  return waiting;
}

void X11Window::NoteReadable() {
  parts_->readable = true;
}

int X11Window::ConnectionFile() const {
  return ConnectionNumber(parts_->display);
}

std::optional<WindowKey> X11Window::TakeKey() {
  Display* display = parts_->display;
  XEvent event;
  if (!TakeKeyEvent(event)) {
    return std::nullopt;
  }
  X11InputMethod* method =
      parts_->textEntry && parts_->inputMethod->Opened() ? parts_->inputMethod.get() : nullptr;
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
  key.repeat = Follows(key) && TakePress(xkey.keycode, xkey.time);
  return key;
}

// The key events caught come before those in the display's queue, but for the press of what the
// input method has just composed.
bool X11Window::TakeKeyEvent(XEvent& event) {
  Display* display = parts_->display;
  if (!ComposedNext(display) && parts_->catcher->Take(event)) {
    return true;
  }
  return XCheckIfEvent(display, &event, IsKeyEventOf,
                       reinterpret_cast<XPointer>(&parts_->window)) == True;
}

std::optional<bool> X11Window::TakeSdlKey(SDL_Keycode key, bool press) {
  if (parts_ == nullptr || parts_->textEntry || !Follows(WindowKey{press, false, key, 0, ""})) {
    return std::nullopt;
  }
  const KeyCode keycode = XKeysymToKeycode(parts_->display, KeysymOf(key));
  if (!press) {
    TakeRelease(keycode);
    return false;
  }
  return TakePress(keycode, CurrentTime);
}

bool X11Window::Follows(const WindowKey& key) const {
  return IsFollowed(key.key) || (follows_ && follows_(key));
}

// Only the keys whose repeat the window tells apart from a new press are followed from press to
// release: a release of any other key would wake the program for nothing. A press longer after
// the last than the server's key repeat would make is new, should its release have been missed.
bool X11Window::TakePress(unsigned keycode, unsigned long time) {
  Time& pressedAt = parts_->pressedAt[keycode];
  const bool soon =
      time == CurrentTime || pressedAt == CurrentTime || time - pressedAt <= parts_->repeatGap;
  const bool repeat = parts_->held.test(keycode) && soon;
  parts_->held.set(keycode);
  pressedAt = time;
  if (!parts_->releasesSelected) {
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
  parts_->held.reset(keycode);
  if (parts_->held.none() && !parts_->textEntry) {
    SelectReleases(false);
  }
}

void X11Window::ForgetHeldKeys() {
  if (parts_ == nullptr) {
    return;
  }
  parts_->held.reset();
  if (!parts_->textEntry) {
    SelectReleases(false);
  }
}

// The input method reads the compose table (thousands of lines): it opens when first needed. The
// key events that come in meanwhile, and all through the text entry, are the window's alone
// (X11KeyCatcher): SDL reads the connection too, and would take a key that came in while it did.
void X11Window::ShowTextEntry(bool shown) {
  parts_->textEntry = shown;
  parts_->held.reset();
  SelectReleases(shown);
  if (shown && parts_->inputMethod == nullptr) {
    parts_->inputMethod = std::make_unique<X11InputMethod>(parts_->display, parts_->window);
  }
  if (parts_->inputMethod != nullptr) {
    parts_->inputMethod->Focus(shown);
  }
}

void X11Window::SelectReleases(bool selected) {
  if (parts_ != nullptr && selected != parts_->releasesSelected) {
    parts_->releasesSelected = selected;
    // Whoever else reads the connection meanwhile (SDL) would drop a release it saw no press of.
    parts_->catcher->Catch(selected);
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

bool X11Window::SendRows(SDL_Surface* surface, int sourceX, int width, int windowX, int windowY,
                         const int* sourceRows, int rows, bool waitForServer) {
#if defined(STAKBLOK_X11_SHARED_MEMORY)
  if (IsShared(surface)) {
    parts_->picture->SendRows(sourceX, width, windowX, windowY, sourceRows, rows, waitForServer);
    return true;
  }
#else
  (void)surface, (void)sourceX, (void)width, (void)windowX, (void)windowY, (void)sourceRows;
  (void)rows, (void)waitForServer;
#endif
  return false;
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
      SendRequests(parts_->display);
    }
  }
  image->data = nullptr;  // the surface's own
  XDestroyImage(image);
  return fits;
}

}  // namespace stakblok
