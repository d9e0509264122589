#include "platform/sdl/sdl_backend.h"

#include <algorithm>
#include <chrono>
#include <climits>
#include <ctime>
#include <string>

#include "platform/local_time.h"
#include "platform/palette.h"

namespace stakblok {
namespace {

constexpr int kMinimumWidth = Screen::kWidth;
constexpr int kMinimumHeight = 240;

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
  if (SDL_getenv("DISPLAY") != nullptr)
    drivers += "x11,";
  if (SDL_getenv("WAYLAND_DISPLAY") != nullptr)
    drivers += "wayland,";
  return drivers + "kmsdrm";
#endif
}

// Why no window could be opened when SDL found no screen: the display it was told to use.
std::string NoDisplayReason() {
  if (const char* display = SDL_getenv("DISPLAY"))
    return std::string("cannot open display ") + display;
  if (const char* display = SDL_getenv("WAYLAND_DISPLAY"))
    return std::string("cannot open Wayland display ") + display;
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
  SDL_Window* window =
      SDL_CreateWindow(WindowManners::kTitle, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width,
                       height, SDL_WINDOW_RESIZABLE);
  if (window == nullptr)
    ThrowWindowError();
  SDL_SetWindowMinimumSize(window, kMinimumWidth, kMinimumHeight);
  return window;
}

// Alt+F4 closes the window where no window manager does it (which then sends its own close).
bool IsCloseKey(const SDL_Keysym& key) {
  return key.sym == SDLK_F4 && (key.mod & KMOD_ALT) != 0;
}

// Milliseconds to sleep until `wakeAt`, rounded up; 0 when it has passed, -1 for ever.
int SleepMillis(Micros now, Micros wakeAt) {
  if (wakeAt == kForever)
    return -1;
  if (wakeAt <= now)
    return 0;
  Micros millis = (wakeAt - now + 999) / 1000;
  return static_cast<int>(std::min<Micros>(millis, INT_MAX));
}

PixelTarget TargetOf(SDL_Surface* surface) {
  return {static_cast<std::uint8_t*>(surface->pixels), surface->pitch,
          surface->format->BytesPerPixel, surface->w, surface->h};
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
  if (SDL_Init(SDL_INIT_VIDEO) != 0)
    throw WindowError(NoDisplayReason());
}

SdlBackend::SdlBackend(const WindowState& saved)
    : startTimeOfDay_(LocalTimeOfDay()),
      window_(OpenWindow(saved)),
      manners_(window_.get(), saved, clock_.MachineNow()) {
  SDL_StartTextInput();
  Repaint();
}

void SdlBackend::WaitForEvents(Micros deadline, KeyQueue& keys) {
  if (quitRequested_) {
    throw StopProgram();  // what the program does after a quit request never waits
  }
  bool gaveKey = TakePendingEvents(keys);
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
        std::min({deadline, audio_.CloseDue(), gamepads_.RepeatDue(), PointerHideDue()}), keys);
    gaveKey = WaitWhilePaused(keys) || gaveKey;
  }
  timingLog_.NoteKeys();
}

bool SdlBackend::SleepForEvent(Micros wakeAt, KeyQueue& keys) {
  SDL_Event event;
  int millis = SleepMillis(Now(), wakeAt);
  bool woke = millis < 0 ? SDL_WaitEvent(&event) != 0 : SDL_WaitEventTimeout(&event, millis) != 0;
  if (!woke) {
    return TakeRepeat(keys);  // the wait has just looked: nothing is pending
  }
  bool gaveKey = TakeEvent(event, keys);
  return TakePendingEvents(keys) || gaveKey;
}

// One look at the display connection and the controllers, then every event they queued
// (SDL_PollEvent would look again for each event).
bool SdlBackend::TakePendingEvents(KeyQueue& keys) {
  SDL_PumpEvents();
  gamepads_.Update();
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
      return !clock_.Paused() && keyTranslator_.TextInput(event.text.text, keys);
    case SDL_KEYDOWN: {
      const SDL_Keysym& key = event.key.keysym;
      if (IsCloseKey(key))
        RequestQuit();
      if (key.sym == SDLK_PAUSE) {
        if (event.key.repeat == 0)
          TakePause(PauseClock::Input::kPause);
        return false;
      }
      if (!IsFullscreenToggle(key.sym, key.mod))
        return TakePause(PauseClock::Input::kOtherKey) &&
               keyTranslator_.KeyDown(key.sym, key.mod, keys);
      if (event.key.repeat == 0)
        manners_.ToggleFullscreen(clock_.MachineNow());
      return false;
    }
    case SDL_CONTROLLERBUTTONDOWN:
      if (!TakePause(PauseClock::Input::kOtherKey))
        return false;
      [[fallthrough]];
    case SDL_CONTROLLERDEVICEADDED:
    case SDL_CONTROLLERDEVICEREMOVED:
    case SDL_CONTROLLERBUTTONUP:
      return keyTranslator_.PushKey(gamepads_.TakeEvent(event, Now()), keys);
    default:
      return false;
  }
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
  if (event.event == SDL_WINDOWEVENT_MINIMIZED || event.event == SDL_WINDOWEVENT_HIDDEN) {
    TakePause(PauseClock::Input::kHidden);
  }
}

// The scaler is sized from the surface it paints into: a size-change event may tell of a size
// the window has already left again (a resize and a fullscreen toggle in quick succession).
SDL_Surface* SdlBackend::Surface(bool& fresh) {
  SDL_Surface* surface = SDL_GetWindowSurface(window_.get());
  fresh = surface != nullptr && (surface != surface_ || !scaler_.Fits(surface->w, surface->h));
  if (!fresh) {
    return surface;
  }
  scaler_ = PictureScaler(surface->w, surface->h);
  const auto& palette = DefaultPalette();
  for (std::size_t i = 0; i < palette.size(); ++i) {
    colours_[i] = SDL_MapRGB(surface->format, palette[i].red, palette[i].green, palette[i].blue);
  }
  surface_ = surface;
  return surface;
}

void SdlBackend::Repaint() {
  bool fresh = false;
  SDL_Surface* surface = Surface(fresh);
  if (surface == nullptr)
    return;
  SDL_FillRect(surface, nullptr, SDL_MapRGB(surface->format, 0, 0, 0));
  scaler_.Paint(clock_.Paused() ? pausedPicture_.Pixels() : frame_,
                {0, 0, Screen::kWidth - 1, Screen::kHeight - 1}, colours_, TargetOf(surface));
  SDL_UpdateWindowSurface(window_.get());
  timingLog_.NoteRepaint();
}

void SdlBackend::Present(const Screen& screen) {
  frame_ = screen.Pixels();
  bool fresh = false;
  SDL_Surface* surface = Surface(fresh);
  if (surface == nullptr)
    return;
  if (fresh) {
    Repaint();  // a new surface holds nothing yet
    return;
  }
  WindowRect painted = scaler_.Paint(frame_, screen.Changed(), colours_, TargetOf(surface));
  if (painted.width <= 0 || painted.height <= 0)
    return;
  SDL_Rect rect{painted.x, painted.y, painted.width, painted.height};
  SDL_UpdateWindowSurfaceRects(window_.get(), &rect, 1);
  timingLog_.NotePresent();
}

}  // namespace stakblok
