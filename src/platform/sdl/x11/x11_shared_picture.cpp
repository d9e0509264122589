#include "platform/sdl/x11/x11_shared_picture.h"

#include <X11/Xlib-xcb.h>
#include <X11/Xutil.h>
#include <sys/ipc.h>
#include <sys/shm.h>
#include <xcb/shm.h>

#include <cstdlib>

#include "platform/sdl/x11/x11_connection.h"

namespace stakblok {
namespace {

// A frame sent longer ago than this has been taken: a server that answers events is never that
// far behind the requests before them. Sooner, the picture waits for the server before it is
// painted again (a round trip).
constexpr std::chrono::milliseconds kTakenAfter{20};

// Has the server attach the segment, and tells whether it could: the check comes back as a
// reply, where Xlib would report a refusal to its error handler.
bool AttachSegment(Display* display, XShmSegmentInfo& segment) {
  xcb_connection_t* connection = XGetXCBConnection(display);
  segment.shmseg = xcb_generate_id(connection);
  xcb_generic_error_t* error = xcb_request_check(
      connection, xcb_shm_attach_checked(connection, static_cast<xcb_shm_seg_t>(segment.shmseg),
                                         static_cast<std::uint32_t>(segment.shmid), 0));
  std::free(error);
  return error == nullptr;
}

}  // namespace

SharedPicture::SharedPicture(Display* display, Window window, GC context, Visual* visual, int depth,
                             int width, int height)
    : display_(display), window_(window), context_(context) {
  if (XShmQueryExtension(display) == False) {
    return;
  }
  image_ = XShmCreateImage(display, visual, static_cast<unsigned>(depth), ZPixmap, nullptr,
                           &segment_, static_cast<unsigned>(width), static_cast<unsigned>(height));
  if (image_ == nullptr || image_->bits_per_pixel != 32 || !Attach(height)) {
    return;
  }
  surface_ = SDL_CreateRGBSurfaceFrom(image_->data, width, height, 32, image_->bytes_per_line,
                                      static_cast<Uint32>(visual->red_mask),
                                      static_cast<Uint32>(visual->green_mask),
                                      static_cast<Uint32>(visual->blue_mask), 0);
}

bool SharedPicture::Attach(int height) {
  const auto size =
      static_cast<std::size_t>(image_->bytes_per_line) * static_cast<std::size_t>(height);
  segment_.shmid = shmget(IPC_PRIVATE, size, IPC_CREAT | 0600);
  if (segment_.shmid < 0) {
    return false;
  }
  void* memory = shmat(segment_.shmid, nullptr, 0);
  if (memory != reinterpret_cast<void*>(-1)) {
    segment_.shmaddr = static_cast<char*>(memory);
    attached_ = AttachSegment(display_, segment_);
  }
  // The segment goes once both sides have let go of it, even when the program ends at once.
  shmctl(segment_.shmid, IPC_RMID, nullptr);
  if (!attached_) {
    if (memory != reinterpret_cast<void*>(-1)) {
      shmdt(memory);
    }
    return false;
  }
  image_->data = segment_.shmaddr;
  return true;
}

SharedPicture::~SharedPicture() {
  SDL_FreeSurface(surface_);
  if (attached_) {
    XShmDetach(display_, &segment_);  // after the frames sent from it
    shmdt(segment_.shmaddr);
  }
  if (image_ != nullptr) {
    image_->data = nullptr;
    XDestroyImage(image_);
  }
}

void SharedPicture::AwaitServer() {
  if (LastKnownRequestProcessed(display_) < lastSent_ &&
      std::chrono::steady_clock::now() - sentAt_ < kTakenAfter) {
    XSync(display_, False);
  }
}

void SharedPicture::Send(const SDL_Rect& rect, bool waitForServer) {
  XShmPutImage(display_, window_, context_, image_, rect.x, rect.y, rect.x, rect.y,
               static_cast<unsigned>(rect.w), static_cast<unsigned>(rect.h), False);
  Sent(waitForServer);
}

void SharedPicture::SendRows(int sourceX, int width, int windowX, int windowY,
                             const int* sourceRows, int rows, bool waitForServer) {
  for (int i = 0; i < rows;) {
    int run = 1;
    while (i + run < rows && sourceRows[i + run] == sourceRows[i] + run) {
      ++run;
    }
    XShmPutImage(display_, window_, context_, image_, sourceX, sourceRows[i], windowX, windowY + i,
                 static_cast<unsigned>(width), static_cast<unsigned>(run), False);
    i += run;
  }
  Sent(waitForServer);
}

void SharedPicture::Sent(bool waitForServer) {
  lastSent_ = NextRequest(display_) - 1;
  sentAt_ = std::chrono::steady_clock::now();
  if (waitForServer) {
    XSync(display_, False);
  } else {
    SendRequests(display_);
  }
}

}  // namespace stakblok
