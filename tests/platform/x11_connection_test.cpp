// gtest before Xlib, whose macros (None, Bool) would change gtest's own names.
#include <gtest/gtest.h>
#include <poll.h>

#include "virtual_display.h"

#include <X11/Xatom.h>

#include "platform/sdl/x11/x11_connection.h"

namespace stakblok {
namespace {

// Whether the connection's file turns readable within 5 s (the wait only guards against a hang).
bool TurnsReadable(Display* display) {
  pollfd file{ConnectionNumber(display), POLLIN, 0};
  return poll(&file, 1, 5000) == 1;
}

// A request is sent and nothing is taken in: the event it brings back waits on the connection's
// file, where poll() sees it, and stays out of Xlib's queue when the next request is sent
// (XFlush would take it in). What is read counts: two events and the reply to XSync, 32 bytes
// each.
TEST(X11ConnectionTest, SendsWithoutTakingEventsInAndCountsWhatIsRead) {
  VirtualDisplay server;
  if (!server.Available()) {
    GTEST_SKIP() << "needs Xvfb and xdotool";
  }
  Display* display = XOpenDisplay(nullptr);
  ASSERT_NE(display, nullptr);
  Window window = XCreateSimpleWindow(display, DefaultRootWindow(display), 0, 0, 10, 10, 0, 0, 0);
  XSelectInput(display, window, PropertyChangeMask);
  XSync(display, False);
  const std::uint64_t before = BytesRead(display);
  const unsigned char value = 1;
  const auto changeProperty = [&] {
    XChangeProperty(display, window, XA_WM_NAME, XA_STRING, 8, PropModeReplace, &value, 1);
  };

  changeProperty();
  SendRequests(display);
  ASSERT_TRUE(TurnsReadable(display));
  EXPECT_EQ(BytesRead(display), before);
  changeProperty();
  SendRequests(display);
  EXPECT_EQ(XQLength(display), 0);

  XSync(display, False);
  EXPECT_EQ(XQLength(display), 2);
  EXPECT_EQ(BytesRead(display), before + 3 * 32);
  XCloseDisplay(display);
}

}  // namespace
}  // namespace stakblok
