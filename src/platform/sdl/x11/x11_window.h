#pragma once

#include <SDL.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>

union _XEvent;  // Xlib's XEvent

namespace stakblok {

// A key event that the window read itself, past SDL.
struct WindowKey {
  bool press = false;
  bool repeat = false;             // a press of a key already held: the system's key repeat
  SDL_Keycode key = SDLK_UNKNOWN;  // as SDL names it, for the keys the desktop gives a meaning
  Uint16 modifiers = 0;            // Alt and Num Lock, as SDL gives them
  std::string text;                // what a press types (UTF-8)
};

// What the desktop backend does past SDL on a window that SDL shows through X11: each costs
// less than SDL's own way. On any other video driver the window has none of it (Shown() is
// false) and SDL does the work.
class X11Window {
 public:
  // Starts SDL's video; true when it could. Under X, SDL's own input method then reads no
  // compose table.
  static bool StartVideo();

  explicit X11Window(SDL_Window* window);
  ~X11Window();
  X11Window(const X11Window&) = delete;
  X11Window& operator=(const X11Window&) = delete;

  bool Shown() const { return parts_ != nullptr; }
  // Has the server paint the window black wherever the program has not painted it (SDL gives
  // its windows no background, so they would show what lies under them).
  void PaintBlackBehind();
  // Sends the requests made so far and reads what the server sent; true when an event is
  // waiting for SDL to take it. Between two calls, the connection's file turns readable
  // when one comes in.
  bool EventWaiting();
  int ConnectionFile() const;
  // Tells that the connection's file has turned readable (a poll() on it said so).
  void NoteReadable();
  // Takes the first key press or release in the window among the events read; nothing when there
  // is none, and the other events stay for SDL. A release, or a key of a compose sequence that
  // gives no key, is no press. Outside text entry a press that only an input method can turn into
  // text is left to SDL's (nothing); in text entry every key goes through the window's own input
  // method, which composes accented letters (when Xlib could not open one, keys are read as
  // outside). SDL's own way with a key costs a dozen system calls more: it looks at the display
  // again for each event, runs it through the input method, and writes the time of each press to
  // the window (a property change that the server then tells of).
  std::optional<WindowKey> TakeKey();
  // Follows a key press or release that SDL took while the window reads the keys itself (an
  // event of another kind came before it). For a press of a key whose repeat the window tells
  // apart, whether it repeats a held key: SDL, which misses the releases the window took, cannot
  // tell; nothing for the other keys.
  std::optional<bool> TakeSdlKey(SDL_Keycode key, bool press);
  // Tells apart the repeat of the key presses that `follows` picks (the pause keys) too, besides
  // that of Pause and of the fullscreen keys.
  void FollowKeys(std::function<bool(const WindowKey&)> follows) { follows_ = std::move(follows); }
  // Keys held are forgotten when the window loses the keyboard (their releases go elsewhere).
  void ForgetHeldKeys();
  // While the program reads a line of text, the window's input method (opened the first time)
  // has the focus and the server sends every release; otherwise only the releases the window
  // follows.
  void ShowTextEntry(bool shown);
  // The window's picture, `width` x `height`, in memory shared with the server, ready to be
  // painted: the server has taken the frame sent from it before. Made anew for a new size.
  // Null when the server cannot share memory with the program: SDL's window surface is then
  // the picture.
  SDL_Surface* SharedSurface(int width, int height);
  bool IsShared(const SDL_Surface* surface) const;
  // Sends `rect` of `surface` (the shared picture, or the window's surface from SDL) to the
  // window: from the shared picture, only the request goes through the connection. Unless
  // `waitForServer`, it does not wait for the server to take it, as SDL does after each update
  // (a round trip: one more wake-up of the program for each frame). False when the surface is
  // of a form the window cannot take.
  bool Send(SDL_Surface* surface, const SDL_Rect& rect, bool waitForServer);
  // Sends window rows stretched down from the shared picture `surface` (SharedPicture::SendRows);
  // false when it is not the shared picture.
  bool SendRows(SDL_Surface* surface, int sourceX, int width, int windowX, int windowY,
                const int* sourceRows, int rows, bool waitForServer);

 private:
  struct Parts;
  // Takes the next key event of the window into `event`; false when there is none.
  bool TakeKeyEvent(_XEvent& event);
  // Whether the window tells the repeat of `key` apart: Pause's, the fullscreen keys' and those
  // FollowKeys picks.
  bool Follows(const WindowKey& key) const;
  // Follows a press of a followed key at the server's `time` (0 when not known); true when it
  // repeats a held key.
  bool TakePress(unsigned keycode, unsigned long time);
  void TakeRelease(unsigned keycode);
  void SelectReleases(bool selected);

  std::unique_ptr<Parts> parts_;  // null when the window is not shown through X11
  std::function<bool(const WindowKey&)> follows_;
};

}  // namespace stakblok
