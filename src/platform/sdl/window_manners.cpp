#include "platform/sdl/window_manners.h"

#include <algorithm>
#include <vector>

#include "platform/game_icon.h"

namespace stakblok {
namespace {

constexpr int kIconSize = 64;
// How long the mouse pointer may rest over the window before it hides.
constexpr Micros kPointerRest = 2 * kMicrosPerSecond;

bool HasFlag(SDL_Window* window, Uint32 flag) {
  return (SDL_GetWindowFlags(window) & flag) != 0;
}

void SetIcon(SDL_Window* window) {
  std::vector<IconPixel> icon = DrawGameIcon(kIconSize);
  SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormatFrom(icon.data(), kIconSize, kIconSize, 32,
                                                            kIconSize * 4, SDL_PIXELFORMAT_RGBA32);
  if (surface != nullptr) {
    SDL_SetWindowIcon(window, surface);
    SDL_FreeSurface(surface);
  }
}

}  // namespace

void WindowManners::ChooseWindowClass() {
  SDL_setenv("SDL_VIDEO_X11_WMCLASS", kWindowClass, 0);
  SDL_setenv("SDL_VIDEO_WAYLAND_WMCLASS", kWindowClass, 0);
}

void WindowManners::UseSavedSize(const WindowState& saved, const SDL_Rect& usable, int& width,
                                 int& height) {
  if (saved.width > 0 && saved.height > 0) {
    width = std::min(saved.width, std::max(usable.w, width));
    height = std::min(saved.height, std::max(usable.h, height));
  }
}

WindowManners::WindowManners(SDL_Window* window, const WindowState& saved, Micros now)
    : window_(window), restored_(saved) {
  SetIcon(window_);
  if (saved.maximised) {
    SDL_MaximizeWindow(window_);
  }
  if (saved.fullscreen) {
    SetFullscreen(true, now);
    restored_.maximised = saved.maximised;  // the window manager may not have maximised it yet
  }
}

void WindowManners::ShowPaused(bool paused) {
  SDL_SetWindowTitle(window_, paused ? (title_ + " (paused)").c_str() : title_.c_str());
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
    SDL_MaximizeWindow(window_);
  }
  ShowPointer(now);
}

// A window manager may tell of the new size of a window it maximises before it tells that it
// maximised it: the size before the last change is the one to keep then.
void WindowManners::TakeWindowEvent(const SDL_WindowEvent& event) {
  const Uint32 notRestored = SDL_WINDOW_FULLSCREEN | SDL_WINDOW_MAXIMIZED | SDL_WINDOW_MINIMIZED;
  if (event.event == SDL_WINDOWEVENT_SIZE_CHANGED && !HasFlag(window_, notRestored)) {
    previous_ = {restored_.width, restored_.height};
    restored_.width = event.data1;
    restored_.height = event.data2;
  } else if (event.event == SDL_WINDOWEVENT_MAXIMIZED && previous_.width > 0) {
    restored_.width = previous_.width;
    restored_.height = previous_.height;
    previous_ = {};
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
  if (!state.fullscreen) {
    state.maximised = HasFlag(window_, SDL_WINDOW_MAXIMIZED);
  }
  return state;
}

}  // namespace stakblok
