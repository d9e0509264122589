#pragma once

#include <X11/Xlib.h>

#include <cstdint>

namespace stakblok {

// Sends the requests that Xlib holds to the server, and reads nothing: XFlush also reads the
// connection after each write, a system call that almost always finds nothing. What the write
// itself may read (XCB takes in what has come when it writes) shows in BytesRead.
void SendRequests(Display* display);

// The bytes read off the connection so far, by Xlib and XCB alike: while it stays the same,
// all that has come in since it was last read is still on the connection's file.
std::uint64_t BytesRead(Display* display);

}  // namespace stakblok
