#include "platform/sdl/sdl_backend.h"

#ifndef _WIN32
#include <poll.h>
#endif

#include <algorithm>
#include <chrono>
#include <climits>
#include <ctime>
#include <optional>
#include <string>
#include <utility>

#include "platform/local_time.h"
#include "platform/palette.h"

namespace stakblok {
namespace {

constexpr int kMinimumWidth = Screen::kWidth;
constexpr int kMinimumHeight = kScaleOneHeight;
// A window larger than this either way is painted in its top-left part of this size, and shows
// black beyond: no picture needs more, and beyond 2 GiB a surface is more than SDL can fill.
constexpr int kLargestPaintedSide = 7680;  // 8K

[[noreturn]] void ThrowWindowError() {
  throw WindowError(std::string("cannot open a window: ") + SDL_GetError());
}

// The video drivers that can show a window here, in SDL's order of preference. On Windows that
// is Windows' own (Wine sets DISPLAY too); elsewhere a display server's driver only when its
// variable names one, so that a missing one is not probed.
std::string ScreenDrivers() {
#ifdef _WIN32
  return "windows";
#else
  std::string drivers;
  if (SDL_getenv("DISPLAY") != nullptr) {
    drivers += "x11,";
  }
  if (SDL_getenv("WAYLAND_DISPLAY") != nullptr) {
    drivers += "wayland,";
  }
  return drivers + "kmsdrm";
#endif
}

// Why no window could be opened when SDL found no screen: the display it was told to use.
std::string NoDisplayReason() {
  if (const char* display = SDL_getenv("DISPLAY")) {
    return std::string("cannot open display ") + display;
  }
  if (const char* display = SDL_getenv("WAYLAND_DISPLAY")) {
    return std::string("cannot open Wayland display ") + display;
  }
  return "no display: DISPLAY is not set";
}

// Microseconds since local midnight, now.
Micros LocalTimeOfDay() {
  using namespace std::chrono;
  auto now = system_clock::now();
  auto seconds = floor<std::chrono::seconds>(now);
  const std::tm local = LocalCalendarTime(system_clock::to_time_t(seconds));
  Micros secondOfDay = (local.tm_hour * 60 + local.tm_min) * 60 + std::min(local.tm_sec, 59);
  return secondOfDay * kMicrosPerSecond + duration_cast<microseconds>(now - seconds).count();
}

SDL_Window* OpenWindow(const WindowState& saved) {
  SDL_Rect usable{0, 0, kMinimumWidth, kMinimumHeight};
  SDL_GetDisplayUsableBounds(0, &usable);
  int scale = WindowScaleFor(usable.w, usable.h);
  int width = scale * kMinimumWidth, height = scale * kMinimumHeight;
  WindowManners::UseSavedSize(saved, usable, width, height);
  const int x = saved.placed ? saved.x : SDL_WINDOWPOS_CENTERED;
  const int y = saved.placed ? saved.y : SDL_WINDOWPOS_CENTERED;
  SDL_Window* window = SDL_CreateWindow(WindowManners::kTitle, x, y, width, height,
                                        SDL_WINDOW_RESIZABLE | SDL_WINDOW_HIDDEN);
  if (window == nullptr) {
    ThrowWindowError();
  }
  SDL_SetWindowMinimumSize(window, kMinimumWidth, kMinimumHeight);
  return window;
}

// Shows the window, black; true when the display paints it black where the program has not.
bool ShowWindow(SDL_Window* window, X11Window& x11, TimingLog& timingLog) {
  if (x11.Shown()) {
    x11.PaintBlackBehind();
  }
  SDL_ShowWindow(window);  // returns once the window is mapped
  if (x11.Shown()) {
    timingLog.NoteShown();
  }
  return x11.Shown();
}

// The smallest rectangle holding every pixel that is not black; empty when there is none.
Screen::Rect NonBlackPart(
    const std::array<std::uint8_t, Screen::kWidth * Screen::kHeight>& pixels) {
  const auto& palette = DefaultPalette();
  Screen::Rect part{Screen::kWidth, Screen::kHeight, -1, -1};
  for (int y = 0; y < Screen::kHeight; ++y) {
    for (int x = 0; x < Screen::kWidth; ++x) {
      Rgb colour = palette[pixels[y * Screen::kWidth + x]];
      if (colour.red != 0 || colour.green != 0 || colour.blue != 0) {
        part = {std::min(part.x0, x), std::min(part.y0, y), std::max(part.x1, x),
                std::max(part.y1, y)};
      }
    }
  }
  return part;
}

// Alt+F4 closes the window where no window manager does it (which then sends its own close).
bool IsCloseKey(const SDL_Keysym& key) {
  return key.sym == SDLK_F4 && (key.mod & KMOD_ALT) != 0;
}

// Milliseconds to sleep until `wakeAt`, rounded up; 0 when it has passed, -1 for ever.
int SleepMillis(Micros now, Micros wakeAt) {
  if (wakeAt == kForever) {
    return -1;
  }
  if (wakeAt <= now) {
    return 0;
  }
  Micros millis = (wakeAt - now + 999) / 1000;
  return static_cast<int>(std::min<Micros>(millis, INT_MAX));
}

// The part of `surface` that the backend paints.
SDL_Rect PaintedPart(const SDL_Surface* surface) {
  return {0, 0, std::min(surface->w, kLargestPaintedSide),
          std::min(surface->h, kLargestPaintedSide)};
}

PixelTarget TargetOf(SDL_Surface* surface) {
  const SDL_Rect painted = PaintedPart(surface);
  return {static_cast<std::uint8_t*>(surface->pixels), surface->pitch,
          surface->format->BytesPerPixel, painted.w, painted.h};
}

// Copies the part of `screen` that changed into `frame`, which held the screen as it was.
void CopyChangedPart(const Screen& screen,
                     std::array<std::uint8_t, Screen::kWidth * Screen::kHeight>& frame) {
  const Screen::Rect& changed = screen.Changed();
  if (changed.Empty()) {
    return;
  }
  const auto& pixels = screen.Pixels();
  for (int y = changed.y0; y <= changed.y1; ++y) {
    const auto row = pixels.begin() + y * Screen::kWidth;
    std::copy(row + changed.x0, row + changed.x1 + 1,
              frame.begin() + y * Screen::kWidth + changed.x0);
  }
}

}  // namespace

SdlVideo::SdlVideo() {
  // The plain window surface through X11 shared memory: without a GPU, any accelerated path
  // goes through software OpenGL, which costs far more for each frame shown.
  SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
  // Only drivers that show a window on a screen: without a display SDL would otherwise run the
  // program in an invisible offscreen window. SDL_VIDEODRIVER in the environment still wins.
  SDL_SetHint(SDL_HINT_VIDEODRIVER, ScreenDrivers().c_str());
  // The quit signals are the backend's own (QuitSignalWatch).
  SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
  WindowManners::ChooseWindowClass();
  if (!X11Window::StartVideo()) {
    throw WindowError(NoDisplayReason());
  }
}

// Shows the window first, so that the sound device and the controllers' set-up follow it; then
// puts it in the state it was left in.
SdlBackend::SdlBackend(const WindowState& saved)
    : startTimeOfDay_(LocalTimeOfDay()),
      window_(OpenWindow(saved)),
      x11_(window_.get()),
      blackBehind_(ShowWindow(window_.get(), x11_, timingLog_)),
      manners_(window_.get(), saved, clock_.MachineNow()) {
  if (!blackBehind_) {
    Repaint();
  }
  SDL_StartTextInput();
  x11_.FollowKeys([this](const WindowKey& key) {
    return IsPauseKey(key.key, key.modifiers, key.text.c_str());
  });
}

void SdlBackend::WaitForEvents(Micros deadline, KeyQueue& keys) {
  if (quitRequested_) {
    throw StopProgram();  // what the program does after a quit request never waits
  }
  // The controllers are read (SDL reads them only when asked) when their watch has news, the
  // display when it has something.
  if (gamepads_.HasNews()) {
    gamepads_.Update();
  }
  bool quiet = !InputMayBeWaiting();  // and nothing has looked at the display since
  bool gaveKey = !quiet && TakePendingEvents(keys);
  gaveKey = WaitWhilePaused(keys) || gaveKey;
  while (!gaveKey) {
    Micros now = Now();
    if (audio_.CloseDue() <= now) {
      audio_.CloseIfSilent(SecondsFromMicros(now));
    }
    if (deadline <= now) {
      return;
    }
    gaveKey = SleepForEvent(
        std::min({deadline, audio_.CloseDue(), gamepads_.RepeatDue(), PointerHideDue()}), quiet,
        keys);
    quiet = false;
    gaveKey = WaitWhilePaused(keys) || gaveKey;
  }
  timingLog_.NoteKeys();
}

bool SdlBackend::SleepForEvent(Micros wakeAt, bool quiet, KeyQueue& keys) {
  int millis = SleepMillis(Now(), wakeAt);
  if (x11_.Shown()) {
    bool controllers = false;
    const bool stirred = (!quiet && InputMayBeWaiting()) || SleepOnDisplay(millis, controllers);
    if (controllers || gamepads_.HasNews()) {
      gamepads_.Update();
    }
    return stirred ? TakePendingEvents(keys) : TakeQueuedEvents(keys);
  }
  SDL_Event event;
  bool woke = millis < 0 ? SDL_WaitEvent(&event) != 0 : SDL_WaitEventTimeout(&event, millis) != 0;
  if (!woke) {
    return TakeRepeat(keys);  // the wait has just looked: nothing is pending
  }
  bool gaveKey = TakeEvent(event, keys);
  gamepads_.Update();
  return TakeQueuedEvents(keys) || gaveKey;  // the wait has just looked at the display
}

// SDL's own wait looks at the display twice before it sleeps and, for each event it takes
// while waiting, sends itself a wake-up through the X server; this sleeps in poll() on the
// display connection and on the files the controllers' and the quit signals' threads write
// when they have queued an event. True when something may have come in.
#ifdef _WIN32
// Windows shows no window through X11 (x11_.Shown() is false there), so this is never called.
bool SdlBackend::SleepOnDisplay(int, bool&) {
  return true;
}
#else
bool SdlBackend::SleepOnDisplay(int millis, bool& controllers) {
  pollfd files[] = {{x11_.ConnectionFile(), POLLIN, 0},
                    {gamepads_.WakeFile(), POLLIN, 0},
                    {quitSignals_.WakeFile(), POLLIN, 0}};
  const int woken = poll(files, 3, millis);  // a negative file is left out; -1: interrupted
  if (files[0].revents != 0) {
    x11_.NoteReadable();
  }
  controllers = files[1].revents != 0;
  return woken != 0;
}
#endif

// Whether an event can have come in since SDL last looked: on X11 one read of the display
// connection tells, where SDL's look costs a dozen system calls.
bool SdlBackend::InputMayBeWaiting() {
  return !x11_.Shown() ||
         SDL_PeepEvents(nullptr, 0, SDL_PEEKEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT) > 0 ||
         gamepads_.RepeatDue() <= Now() || x11_.EventWaiting();
}

// One look at the display connection, then every event it queued (SDL_PollEvent would look
// again for each event). On X11 the window takes the key events itself, and SDL looks only when
// another event has come in.
bool SdlBackend::TakePendingEvents(KeyQueue& keys) {
  bool gaveKey = false;
  bool forSdl = true;
  if (x11_.Shown()) {
    forSdl = false;
    while (!forSdl && x11_.EventWaiting()) {
      std::optional<WindowKey> key = x11_.TakeKey();
      forSdl = !key;
      gaveKey = (key && TakeWindowKey(*key, keys)) || gaveKey;
    }
  }
  if (forSdl) {
    SDL_PumpEvents();
  }
  return TakeQueuedEvents(keys) || gaveKey;
}

void SdlBackend::ShowTextEntry(bool shown) {
  if (x11_.Shown()) {
    x11_.ShowTextEntry(shown);
    if (shown) {
      SDL_ResetKeyboard();  // SDL saw the presses the window left to it, not their releases
    }
  }
}

bool SdlBackend::TakeWindowKey(const WindowKey& key, KeyQueue& keys) {
  if (!key.press) {
    return false;
  }
  dropKeyText_ = false;
  const bool gaveKey = TakeKeyDown({SDL_SCANCODE_UNKNOWN, key.key, key.modifiers, 0}, key.repeat,
                                   keys, key.text.c_str());
  return TakeText(key.text.c_str(), keys) || gaveKey;
}

// The text a key types, unless the program is paused or the key is the one that resumed it or a
// pause key.
bool SdlBackend::TakeText(const char* text, KeyQueue& keys) {
  return !std::exchange(dropKeyText_, false) && !clock_.Paused() &&
         keyTranslator_.TextInput(text, keys);
}

bool SdlBackend::TakeQueuedEvents(KeyQueue& keys) {
  bool gaveKey = false;
  SDL_Event event;
  while (SDL_PeepEvents(&event, 1, SDL_GETEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT) > 0) {
    gaveKey = TakeEvent(event, keys) || gaveKey;
  }
  gaveKey = keyTranslator_.EndOfEvents(keys) || gaveKey;
  return TakeRepeat(keys) || gaveKey;
}

bool SdlBackend::TakeRepeat(KeyQueue& keys) {
  if (clock_.Paused()) {
    return false;
  }
  return keyTranslator_.PushKey(gamepads_.Repeat(Now()), keys);
}

bool SdlBackend::TakeEvent(const SDL_Event& event, KeyQueue& keys) {
  switch (event.type) {
    case SDL_QUIT:
      RequestQuit();
    case SDL_WINDOWEVENT:
      TakeWindowEvent(event.window);
      return false;
    case SDL_MOUSEMOTION:
      manners_.NotePointerMotion(clock_.MachineNow());
      return false;
    case SDL_TEXTINPUT:
      return TakeText(event.text.text, keys);
    case SDL_KEYDOWN: {
      dropKeyText_ = false;  // a key's text follows its key-down, before the next key
      const bool repeat =
          x11_.TakeSdlKey(event.key.keysym.sym, true).value_or(event.key.repeat != 0);
      return TakeKeyDown(event.key.keysym, repeat, keys);
    }
    case SDL_KEYUP:
      x11_.TakeSdlKey(event.key.keysym.sym, false);
      return false;
    case SDL_CONTROLLERBUTTONDOWN:
      if (!TakePause(PauseClock::Input::kOtherKey)) {
        return false;
      }
      [[fallthrough]];
    case SDL_CONTROLLERDEVICEADDED:
    case SDL_CONTROLLERDEVICEREMOVED:
    case SDL_CONTROLLERBUTTONUP:
      return keyTranslator_.PushKey(gamepads_.TakeEvent(event, Now()), keys);
    default:
      return false;
  }
}

bool SdlBackend::TakeKeyDown(const SDL_Keysym& key, bool repeat, KeyQueue& keys, const char* text) {
  if (IsCloseKey(key)) {
    RequestQuit();
  }
  if (IsPauseKey(key.sym, key.mod, text)) {
    if (!repeat) {
      TakePause(PauseClock::Input::kPause);
    }
    dropKeyText_ = true;
    return false;
  }
  if (!IsFullscreenToggle(key.sym, key.mod)) {
    return TakePause(PauseClock::Input::kOtherKey) &&
           keyTranslator_.KeyDown(key.sym, key.mod, keys);
  }
  if (!repeat) {
    manners_.ToggleFullscreen(clock_.MachineNow());
  }
  return false;
}

bool SdlBackend::IsPauseKey(SDL_Keycode key, Uint16 modifiers, const char* text) const {
  return clock_.InputOfKey(PressedKey(key, modifiers, text)) == PauseClock::Input::kPause;
}

void SdlBackend::RequestQuit() {
  quitRequested_ = true;
  throw StopProgram();
}

void SdlBackend::TakeWindowEvent(const SDL_WindowEvent& event) {
  manners_.TakeWindowEvent(event);
  if (event.event == SDL_WINDOWEVENT_SIZE_CHANGED || event.event == SDL_WINDOWEVENT_EXPOSED) {
    Repaint();
  }
  if (event.event == SDL_WINDOWEVENT_FOCUS_LOST) {
    x11_.ForgetHeldKeys();
  }
  if (event.event == SDL_WINDOWEVENT_MINIMIZED || event.event == SDL_WINDOWEVENT_HIDDEN) {
    TakePause(PauseClock::Input::kHidden);
  }
}

// The scaler is sized from the window's size as it is now, or from the surface it paints into:
// a size-change event may tell of a size the window has already left again (a resize and a
// fullscreen toggle in quick succession).
SDL_Surface* SdlBackend::Surface(bool& fresh) {
  fresh = false;
  SDL_Surface* surface = nullptr;
  if (x11_.Shown()) {
    int width = 0, height = 0;
    SDL_GetWindowSize(window_.get(), &width, &height);
    fresh = Rescale(std::min(width, kLargestPaintedSide), std::min(height, kLargestPaintedSide));
    surface = x11_.SharedSurface(std::max(scaler_.Picture().width, 1), Screen::kHeight);
  }
  screenRows_ = surface != nullptr;
  if (surface == nullptr) {
    surface = SDL_GetWindowSurface(window_.get());
    if (surface == nullptr) {
      return nullptr;
    }
    const SDL_Rect painted = PaintedPart(surface);
    fresh = Rescale(painted.w, painted.h) || fresh;
  }
  fresh = fresh || surface != surface_;
  if (!fresh) {
    return surface;
  }
  const auto& palette = DefaultPalette();
  for (std::size_t i = 0; i < palette.size(); ++i) {
    colours_[i] = SDL_MapRGB(surface->format, palette[i].red, palette[i].green, palette[i].blue);
  }
  surface_ = surface;
  return surface;
}

bool SdlBackend::Rescale(int width, int height) {
  if (scaler_.Fits(width, height)) {
    return false;
  }
  scaler_ = PictureScaler(width, height);
  return true;
}

void SdlBackend::FillBars(SDL_Surface* surface) const {
  const WindowRect& picture = scaler_.Picture();
  const SDL_Rect area = PaintedPart(surface);
  int right = picture.x + picture.width, bottom = picture.y + picture.height;
  const SDL_Rect bars[] = {{0, 0, area.w, picture.y},
                           {0, bottom, area.w, area.h - bottom},
                           {0, picture.y, picture.x, picture.height},
                           {right, picture.y, area.w - right, picture.height}};
  SDL_FillRects(surface, bars, 4, SDL_MapRGB(surface->format, 0, 0, 0));
}

void SdlBackend::Repaint() {
  bool fresh = false;
  SDL_Surface* surface = Surface(fresh);
  if (surface == nullptr) {
    return;
  }
  const Screen::Rect all{0, 0, Screen::kWidth - 1, Screen::kHeight - 1};
  const auto& pixels = clock_.Paused() ? pausedPicture_.Pixels() : frame_;
  if (screenRows_) {
    SendScreenRows(surface, scaler_.PaintScreenRows(pixels, all, colours_, TargetOf(surface)));
    timingLog_.NoteRepaint();
    return;
  }
  FillBars(surface);
  scaler_.Paint(pixels, all, colours_, TargetOf(surface));
  const SDL_Rect whole = PaintedPart(surface);
  if (!x11_.IsShared(surface) || !x11_.Send(surface, whole, timingLog_.Active())) {
    SDL_UpdateWindowSurface(window_.get());
  }
  timingLog_.NoteRepaint();
}

void SdlBackend::Present(const Screen& screen) {
  CopyChangedPart(screen, frame_);
  bool first = surface_ == nullptr;
  bool fresh = false;
  SDL_Surface* surface = Surface(fresh);
  if (surface == nullptr) {
    return;
  }
  Screen::Rect changed = screen.Changed();
  if (first && blackBehind_) {
    changed = NonBlackPart(frame_);  // the window is still the server's black
  } else if (fresh) {
    Repaint();  // a new surface holds nothing yet
    return;
  }
  WindowRect painted = screenRows_
                           ? scaler_.PaintScreenRows(frame_, changed, colours_, TargetOf(surface))
                           : scaler_.Paint(frame_, changed, colours_, TargetOf(surface));
  if (painted.width <= 0 || painted.height <= 0) {
    return;
  }
  SDL_Rect rect{painted.x, painted.y, painted.width, painted.height};
  if (screenRows_) {
    SendScreenRows(surface, painted);
  } else if (!x11_.Shown() || !x11_.Send(surface, rect, timingLog_.Active())) {
    SDL_UpdateWindowSurfaceRects(window_.get(), &rect, 1);
  }
  timingLog_.NotePresent();
}

void SdlBackend::SendScreenRows(SDL_Surface* surface, const WindowRect& painted) {
  const WindowRect& picture = scaler_.Picture();
  if (painted.width > 0 && painted.height > 0) {
    x11_.SendRows(surface, painted.x - picture.x, painted.width, painted.x, painted.y,
                  scaler_.SourceRows().data() + (painted.y - picture.y), painted.height,
                  timingLog_.Active());
  }
}

}  // namespace stakblok
