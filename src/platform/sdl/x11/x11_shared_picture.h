#pragma once

#include <SDL.h>
#include <X11/Xlib.h>
#include <X11/extensions/XShm.h>

#include <chrono>

namespace stakblok {

// The window's picture in memory shared with the X server (MIT-SHM): the server takes a frame
// from it without its pixels going through the connection, which for a frame of a moving piece
// is most of what showing it costs the program.
class SharedPicture {
 public:
  // A picture of `width` x `height` for `window`. Surface() is null when the server cannot share
  // memory with the program: over a network, from another container, without the extension,
  // or in a pixel form other than 32 bits.
  SharedPicture(Display* display, Window window, GC context, Visual* visual, int depth, int width,
                int height);
  ~SharedPicture();
  SharedPicture(const SharedPicture&) = delete;
  SharedPicture& operator=(const SharedPicture&) = delete;

  SDL_Surface* Surface() const { return surface_; }
  // Before the picture is painted: waits for the server to have taken the frame sent last, when
  // it was sent a moment ago and no event has told since that the server is past it.
  void AwaitServer();
  // Sends `rect` of the picture to the window; with `waitForServer`, waits until the server has
  // taken it.
  void Send(const SDL_Rect& rect, bool waitForServer);
  // Sends `rows` rows of the window from (`windowX`, `windowY`) down, `width` wide: window row
  // `windowY` + i shows the picture's row `sourceRows`[i] from its column `sourceX`. A run of rows
  // that follow each other in the picture goes in one request.
  void SendRows(int sourceX, int width, int windowX, int windowY, const int* sourceRows, int rows,
                bool waitForServer);

 private:
  // Makes the segment for an image of `height` rows and has the server attach it.
  bool Attach(int height);
  // Has the requests just made go to the server: with `waitForServer`, waits until it took them.
  void Sent(bool waitForServer);

  Display* display_;
  Window window_;
  GC context_;
  XShmSegmentInfo segment_{};
  XImage* image_ = nullptr;
  bool attached_ = false;
  SDL_Surface* surface_ = nullptr;
  unsigned long lastSent_ = 0;  // the request number of the last frame sent
  std::chrono::steady_clock::time_point sentAt_;
};

}  // namespace stakblok
