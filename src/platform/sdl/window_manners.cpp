#include "platform/sdl/window_manners.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "platform/game_icon.h"
#include "platform/screen.h"
#include "platform/sdl/picture_scaler.h"

namespace stakblok {
namespace {

constexpr int kIconSize = 64;

// Whether the window's first frame is fitted to the work area: under an X11 window manager,
// which may place a new window partly off the screen. Windows places a new window itself.
bool FitsFirstFrame(const WindowState& saved) {
  const char* driver = SDL_GetCurrentVideoDriver();
  return !saved.maximised && !saved.fullscreen && driver != nullptr &&
         std::strcmp(driver, "x11") == 0;
}
// How long the mouse pointer may rest over the window before it hides.
constexpr Micros kPointerRest = 2 * kMicrosPerSecond;

bool HasFlag(SDL_Window* window, Uint32 flag) {
  return (SDL_GetWindowFlags(window) & flag) != 0;
}

void SetIcon(SDL_Window* window) {
  std::vector<IconPixel> icon = DrawGameIcon(kIconSize);
  // The surface uses the pixels in `icon` without copying them, so the vector must outlive it. A
  // row is 64 * 4 = 256 bytes.
  SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormatFrom(icon.data(), kIconSize, kIconSize, 32,
                                                            kIconSize * 4, SDL_PIXELFORMAT_RGBA32);
  if (surface != nullptr) {
    SDL_SetWindowIcon(window, surface);
    SDL_FreeSurface(surface);
  }
}

struct Borders {
  int top = 0, left = 0, bottom = 0, right = 0;
};

// The decorations the window manager gave the window (_NET_FRAME_EXTENTS on X11); none when it
// tells of none.
Borders BordersOf(SDL_Window* window) {
  Borders borders;
  if (SDL_GetWindowBordersSize(window, &borders.top, &borders.left, &borders.bottom,
                               &borders.right) != 0) {
    return {};
  }
  return borders;
}

// Where a side of `length` starting at `start` comes to lie within the span from `lowest` of
// `room`: held inside, or at its start when it is longer.
int HeldWithin(int start, int length, int lowest, int room) {
  return std::max(lowest, std::min(start, lowest + room - length));
}

}  // namespace

void WindowManners::ChooseWindowClass() {
  SDL_setenv("SDL_VIDEO_X11_WMCLASS", kWindowClass, 0);
  SDL_setenv("SDL_VIDEO_WAYLAND_WMCLASS", kWindowClass, 0);
}

void WindowManners::UseSavedSize(const WindowState& saved, const SDL_Rect& usable, int& width,
                                 int& height) {
  if (saved.width > 0 && saved.height > 0) {
    // The opening size counts as a bound too: with 1200 saved and 800 to open with, a usable width
    // of 1000 gives 1000, but one of 700 gives 800.
    width = std::min(saved.width, std::max(usable.w, width));
    height = std::min(saved.height, std::max(usable.h, height));
  }
}

WindowManners::WindowManners(SDL_Window* window, const WindowState& saved, Micros now)
    : window_(window), restored_(saved) {
  if (FitsFirstFrame(saved)) {
    toFit_ = saved;
  }
  SetIcon(window_);
  if (saved.maximised) {
    Maximise();
  }
  if (saved.fullscreen) {
    SetFullscreen(true, now);
    restored_.maximised = saved.maximised;  // the window manager may not have maximised it yet
  }
}

// SDL waits a tenth of a second for the window manager after each change of a window's size
// or place: the window changes only where it must.
void WindowManners::FitFrame(const WindowState& saved) {
  SDL_Rect usable;
  if (SDL_GetDisplayUsableBounds(0, &usable) != 0) {
    return;
  }
  const Borders borders = BordersOf(window_);
  int opened = 0, height = 0;
  SDL_GetWindowSize(window_, &opened, &height);
  int width = opened;
  FitSize(saved, usable.w - borders.left - borders.right, usable.h - borders.top - borders.bottom,
          width, height);
  const int frameWidth = width + borders.left + borders.right;
  const int frameHeight = height + borders.top + borders.bottom;
  int shownX = 0, shownY = 0;
  SDL_GetWindowPosition(window_, &shownX, &shownY);
  int x = saved.placed ? saved.x : shownX - borders.left;
  int y = saved.placed ? saved.y : shownY - borders.top;
  if (!saved.placed &&
      (width != opened || x < usable.x || y < usable.y || x + frameWidth > usable.x + usable.w ||
       y + frameHeight > usable.y + usable.h)) {
    x = usable.x + (usable.w - frameWidth) / 2;
    y = usable.y + (usable.h - frameHeight) / 2;
  }
  x = HeldWithin(x, frameWidth, usable.x, usable.w) + borders.left;
  y = HeldWithin(y, frameHeight, usable.y, usable.h) + borders.top;
  if (x != shownX || y != shownY) {
    SDL_SetWindowPosition(window_, x, y);
  }
}

// The window's size held to the room the work area leaves inside the decorations: a saved size
// no larger than the room, a first window at the largest whole scale that fits it.
void WindowManners::FitSize(const WindowState& saved, int roomWidth, int roomHeight, int& width,
                            int& height) {
  int fitWidth = width, fitHeight = height;
  if (saved.width > 0 && saved.height > 0) {
    fitWidth = std::min(saved.width, roomWidth);
    fitHeight = std::min(saved.height, roomHeight);
  } else if (width > roomWidth || height > roomHeight) {
    const int scale = WindowScaleFor(roomWidth, roomHeight);
    fitWidth = scale * Screen::kWidth;
    fitHeight = scale * kScaleOneHeight;
  }
  if (fitWidth != width || fitHeight != height) {
    SDL_SetWindowSize(window_, fitWidth, fitHeight);
    SDL_GetWindowSize(window_, &width, &height);  // no smaller than the window's least size
  }
}

void WindowManners::ShowPaused(bool paused) {
  SDL_SetWindowTitle(window_, paused ? kPausedTitle : title_.c_str());
}

void WindowManners::ShowReplaySpeed(int speed) {
  title_ = std::string(kTitle) + " (replay, x" + std::to_string(speed) + ")";
  SDL_SetWindowTitle(window_, title_.c_str());
}

void WindowManners::ShowFatalReport(const std::string& report) {
  title_ = std::string(kTitle) + ": " + report;
  SDL_SetWindowTitle(window_, title_.c_str());
}

void WindowManners::ToggleFullscreen(Micros now) {
  SetFullscreen(!HasFlag(window_, SDL_WINDOW_FULLSCREEN), now);
}

void WindowManners::SetFullscreen(bool fullscreen, Micros now) {
  if (fullscreen) {
    restored_.maximised = HasFlag(window_, SDL_WINDOW_MAXIMIZED);
    previous_ = {};
    SDL_SetWindowFullscreen(window_, SDL_WINDOW_FULLSCREEN_DESKTOP);
    SDL_ShowCursor(SDL_DISABLE);
    pointerHideAt_ = kForever;
    return;
  }
  SDL_SetWindowFullscreen(window_, 0);
  if (restored_.maximised) {
    Maximise();
  }
  ShowPointer(now);
}

// Until the window manager has maximised the window, the sizes it tells of are on the way there
// (leaving fullscreen, some give the fullscreen size, then the unmaximised one, then the
// maximised one), none of them the player's.
void WindowManners::Maximise() {
  maximising_ = !HasFlag(window_, SDL_WINDOW_MAXIMIZED);
  SDL_MaximizeWindow(window_);
}

// A window manager may tell of the new size of a window it maximises before it tells that it
// maximised it: the size before the last change is the one to keep then.
void WindowManners::TakeWindowEvent(const SDL_WindowEvent& event) {
  if (toFit_) {
    const WindowState saved = *toFit_;
    toFit_.reset();
    FitFrame(saved);
  }
  const Uint32 notRestored = SDL_WINDOW_FULLSCREEN | SDL_WINDOW_MAXIMIZED | SDL_WINDOW_MINIMIZED;
  const bool restored = !maximising_ && !HasFlag(window_, notRestored);
  if (event.event == SDL_WINDOWEVENT_SIZE_CHANGED && restored) {
    previous_ = {restored_.width, restored_.height};
    restored_.width = event.data1;
    restored_.height = event.data2;
  } else if (event.event == SDL_WINDOWEVENT_MOVED && restored) {
    const Borders borders = BordersOf(window_);
    previousPosition_ = {restored_.placed, restored_.x, restored_.y};
    restored_.placed = true;
    restored_.x = event.data1 - borders.left;
    restored_.y = event.data2 - borders.top;
  } else if (event.event == SDL_WINDOWEVENT_MAXIMIZED) {
    maximising_ = false;
    if (previous_.width > 0) {
      restored_.width = previous_.width;
      restored_.height = previous_.height;
    }
    if (previousPosition_.placed) {
      restored_.placed = true;
      restored_.x = previousPosition_.x;
      restored_.y = previousPosition_.y;
    }
    previous_ = {};
    previousPosition_ = {};
  }
}

void WindowManners::NotePointerMotion(Micros now) {
  if (!HasFlag(window_, SDL_WINDOW_FULLSCREEN)) {
    ShowPointer(now);
  }
}

void WindowManners::ShowPointer(Micros now) {
  SDL_ShowCursor(SDL_ENABLE);
  pointerHideAt_ = now + kPointerRest;
}

void WindowManners::HideRestingPointer(Micros now) {
  if (now >= pointerHideAt_) {
    SDL_ShowCursor(SDL_DISABLE);
    pointerHideAt_ = kForever;
  }
}

WindowState WindowManners::State() const {
  WindowState state = restored_;
  state.fullscreen = HasFlag(window_, SDL_WINDOW_FULLSCREEN);
  // In fullscreen the value kept in restored_ stands; in a window the flag is newer.
  if (!state.fullscreen) {
    state.maximised = HasFlag(window_, SDL_WINDOW_MAXIMIZED);
  }
  return state;
}

}  // namespace stakblok
