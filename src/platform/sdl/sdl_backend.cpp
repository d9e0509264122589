#include "platform/sdl/sdl_backend.h"

#include <algorithm>
#include <chrono>
#include <climits>
#include <ctime>
#include <string>
#include <vector>

#include "platform/game_icon.h"
#include "platform/palette.h"
#include "platform/paused_picture.h"

namespace stakblok {
namespace {

constexpr int kMinimumWidth = Screen::kWidth;
constexpr int kMinimumHeight = 240;
constexpr int kIconSize = 64;
// The class of the window, which the desktop entry names as its StartupWMClass (and Wayland
// takes as the application's id), so that docks show the installed icon and group the windows.
constexpr const char* kWindowClass = "io.github.stakblok.Stakblok";
constexpr const char* kTitle = "Stakblok";
constexpr const char* kPausedTitle = "Stakblok (paused)";
// How long the mouse pointer may rest over the window before it hides.
constexpr Micros kPointerRest = 2 * kMicrosPerSecond;

[[noreturn]] void ThrowWindowError() {
  throw WindowError(std::string("cannot open a window: ") + SDL_GetError());
}

// The video drivers that can show a window here, in SDL's order of preference; a display
// server's driver only when its variable names one, so that a missing one is not probed.
std::string ScreenDrivers() {
  std::string drivers;
  if (SDL_getenv("DISPLAY") != nullptr)
    drivers += "x11,";
  if (SDL_getenv("WAYLAND_DISPLAY") != nullptr)
    drivers += "wayland,";
  return drivers + "kmsdrm";
}

// Microseconds since local midnight, now.
Micros LocalTimeOfDay() {
  using namespace std::chrono;
  auto now = system_clock::now();
  auto seconds = floor<std::chrono::seconds>(now);
  std::time_t time = system_clock::to_time_t(seconds);
  std::tm local{};
  localtime_r(&time, &local);
  Micros secondOfDay = (local.tm_hour * 60 + local.tm_min) * 60 + std::min(local.tm_sec, 59);
  return secondOfDay * kMicrosPerSecond + duration_cast<microseconds>(now - seconds).count();
}

// The saved size when there is one, within what the desktop offers; otherwise the largest
// whole multiple of 320 x 240 that fits.
SDL_Window* OpenWindow(const WindowState& state) {
  SDL_Rect usable{0, 0, kMinimumWidth, kMinimumHeight};
  SDL_GetDisplayUsableBounds(0, &usable);
  int scale = WindowScaleFor(usable.w, usable.h);
  int width = scale * kMinimumWidth;
  int height = scale * kMinimumHeight;
  if (state.width > 0 && state.height > 0) {
    width = std::clamp(state.width, kMinimumWidth, std::max(kMinimumWidth, usable.w));
    height = std::clamp(state.height, kMinimumHeight, std::max(kMinimumHeight, usable.h));
  }
  SDL_Window* window = SDL_CreateWindow(kTitle, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                        width, height, SDL_WINDOW_RESIZABLE);
  if (window == nullptr)
    ThrowWindowError();
  SDL_SetWindowMinimumSize(window, kMinimumWidth, kMinimumHeight);
  return window;
}

void SetIcon(SDL_Window* window) {
  std::vector<IconPixel> icon = DrawGameIcon(kIconSize);
  SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormatFrom(
      icon.data(), kIconSize, kIconSize, 32, kIconSize * 4, SDL_PIXELFORMAT_RGBA32);
  if (surface != nullptr) {
    SDL_SetWindowIcon(window, surface);
    SDL_FreeSurface(surface);
  }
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
  SDL_setenv("SDL_VIDEO_X11_WMCLASS", kWindowClass, 0);
  SDL_setenv("SDL_VIDEO_WAYLAND_WMCLASS", kWindowClass, 0);
  if (SDL_Init(SDL_INIT_VIDEO) != 0)
    ThrowWindowError();
}

SdlBackend::SdlBackend(const WindowState& state)
    : startTimeOfDay_(LocalTimeOfDay()), window_(OpenWindow(state)), restored_(state) {
  SetIcon(window_.get());
  if (state.maximised)
    SDL_MaximizeWindow(window_.get());
  if (state.fullscreen)
    SetFullscreen(true);
  SDL_StartTextInput();
  Repaint();
}

WindowState SdlBackend::State() const {
  WindowState state = restored_;
  Uint32 flags = SDL_GetWindowFlags(window_.get());
  state.fullscreen = (flags & SDL_WINDOW_FULLSCREEN) != 0;
  if (!state.fullscreen)
    state.maximised = (flags & SDL_WINDOW_MAXIMIZED) != 0;
  return state;
}

void SdlBackend::WaitForEvents(Micros deadline, KeyQueue& keys) {
  if (quitRequested_) {
    throw StopProgram();  // what the program does after a quit request never waits
  }
  bool gaveKey = TakePendingEvents(keys);
  while (!gaveKey) {
    WaitWhilePaused();
    HideRestingPointer();
    Micros now = Now();
    if (audio_.CloseDue() <= now) {
      audio_.CloseIfSilent(SecondsFromMicros(now));
    }
    if (deadline <= now) {
      return;
    }
    gaveKey = SleepForEvent(
        std::min({deadline, audio_.CloseDue(), gamepads_.RepeatDue(), PointerHideDue()}), keys);
  }
  WaitWhilePaused();  // a pause that came with the keys: they wait for the program until it ends
  timingLog_.NoteKeys();
}

void SdlBackend::WaitWhilePaused() {
  KeyQueue none;  // no key reaches the program while it is paused
  while (pause_.Paused()) {
    HideRestingPointer();
    SleepForEvent(PointerHideDue(), none);
  }
}

bool SdlBackend::TakePause(PauseClock::Input input) {
  bool wasPaused = pause_.Paused();
  bool passes = pause_.Take(input, clock_.Now());
  if (pause_.Paused() == wasPaused)
    return passes;
  if (pause_.Paused()) {
    audio_.Pause();
    pausedPicture_ = PausedPicture(frame_);
    SDL_SetWindowTitle(window_.get(), kPausedTitle);
  } else {
    // The text of the key that resumed is not the program's either.
    SDL_PumpEvents();
    SDL_FlushEvent(SDL_TEXTINPUT);
    SDL_SetWindowTitle(window_.get(), kTitle);
    audio_.Resume();
  }
  Repaint();
  return passes;
}

Micros SdlBackend::PointerHideDue() {
  if (pointerHideAt_ == kForever)
    return kForever;
  return pointerHideAt_ - clock_.Now() + Now();
}

void SdlBackend::NoteMotion() {
  SDL_ShowCursor(SDL_ENABLE);
  pointerHideAt_ = clock_.Now() + kPointerRest;
}

void SdlBackend::HideRestingPointer() {
  if (clock_.Now() >= pointerHideAt_) {
    SDL_ShowCursor(SDL_DISABLE);
    pointerHideAt_ = kForever;
  }
}

bool SdlBackend::SleepForEvent(Micros wakeAt, KeyQueue& keys) {
  SDL_Event event;
  int millis = SleepMillis(Now(), wakeAt);
  bool woke = millis < 0 ? SDL_WaitEvent(&event) != 0 : SDL_WaitEventTimeout(&event, millis) != 0;
  if (!woke && pause_.Paused())
    return false;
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
      NoteMotion();
      return false;
    case SDL_TEXTINPUT:
      return !pause_.Paused() && keyTranslator_.TextInput(event.text.text, keys);
    case SDL_KEYDOWN: {
      const SDL_Keysym& key = event.key.keysym;
      if (IsCloseKey(key))
        RequestQuit();
      if (IsFullscreenToggle(key.sym, key.mod)) {
        if (event.key.repeat == 0)
          ToggleFullscreen();
        return false;
      }
      auto input = key.sym == SDLK_PAUSE ? PauseClock::Input::kPause
                                         : PauseClock::Input::kOtherKey;
      return TakePause(input) && keyTranslator_.KeyDown(key.sym, key.mod, keys);
    }
    case SDL_CONTROLLERBUTTONDOWN:
      if (pause_.Paused()) {
        TakePause(PauseClock::Input::kOtherKey);
        return false;
      }
      return keyTranslator_.PushKey(gamepads_.TakeEvent(event, Now()), keys);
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
  switch (event.event) {
    case SDL_WINDOWEVENT_SIZE_CHANGED:
      if ((SDL_GetWindowFlags(window_.get()) &
           (SDL_WINDOW_FULLSCREEN | SDL_WINDOW_MAXIMIZED | SDL_WINDOW_MINIMIZED)) == 0) {
        restored_.width = event.data1;
        restored_.height = event.data2;
      }
      Repaint();
      break;
    case SDL_WINDOWEVENT_EXPOSED:
      Repaint();
      break;
    case SDL_WINDOWEVENT_MINIMIZED:
    case SDL_WINDOWEVENT_HIDDEN:
      TakePause(PauseClock::Input::kHidden);
      break;
    default:
      break;
  }
}

void SdlBackend::ToggleFullscreen() {
  SetFullscreen((SDL_GetWindowFlags(window_.get()) & SDL_WINDOW_FULLSCREEN) == 0);
}

// Leaving fullscreen gives back the window as it was before, maximised or not.
void SdlBackend::SetFullscreen(bool fullscreen) {
  SDL_Window* window = window_.get();
  if (fullscreen) {
    restored_.maximised = (SDL_GetWindowFlags(window) & SDL_WINDOW_MAXIMIZED) != 0;
    SDL_SetWindowFullscreen(window, SDL_WINDOW_FULLSCREEN_DESKTOP);
    SDL_ShowCursor(SDL_DISABLE);
    return;
  }
  SDL_SetWindowFullscreen(window, 0);
  if (restored_.maximised)
    SDL_MaximizeWindow(window);
  SDL_ShowCursor(SDL_ENABLE);
  pointerHideAt_ = clock_.Now() + kPointerRest;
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
  scaler_.Paint(pause_.Paused() ? pausedPicture_.Pixels() : frame_,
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
