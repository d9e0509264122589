// The desktop backend without its X11 path (STAKBLOK_X11 off, or no X11 where it is built): the
// window never reads keys or sends frames past SDL (Shown() is false), and SDL does all the work
// on every video driver, X11 included.
#include "platform/sdl/x11/x11_window.h"

namespace stakblok {

struct X11Window::Parts {};

bool X11Window::StartVideo() {
  return SDL_Init(SDL_INIT_VIDEO) == 0;
}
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
std::optional<bool> X11Window::TakeSdlKey(SDL_Keycode, bool) {
  return std::nullopt;
}
SDL_Surface* X11Window::SharedSurface(int, int) {
  return nullptr;
}
bool X11Window::IsShared(const SDL_Surface*) const {
  return false;
}
void X11Window::NoteReadable() {}
int X11Window::ConnectionFile() const {
  return -1;
}
bool X11Window::Send(SDL_Surface*, const SDL_Rect&, bool) {
  return false;
}
bool X11Window::SendRows(SDL_Surface*, int, int, int, int, const int*, int, bool) {
  return false;
}

}  // namespace stakblok
